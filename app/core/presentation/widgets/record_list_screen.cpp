#include "app/core/presentation/widgets/record_list_screen.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int recordListRowSpacing = 8;
constexpr int recordListIconSize = 24;
} // namespace

RecordListScreen::RecordListScreen(RecordListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new ScreenScaffold;
    auto* top = new QHBoxLayout;
    search_ = new MorvikTextField({.label = options_.searchLabel,
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString&) { showRows(); }});
    search_->setObjectName(QStringLiteral("recordListSearch"));
    add_ = new FilledIconButton(QStringLiteral("add"), options_.addLabel, [this] {
        if (options_.onAdd) options_.onAdd();
    });
    add_->setObjectName(QStringLiteral("recordListAdd"));
    top->addWidget(search_, 1);
    top->addWidget(add_);
    scaffold->column()->addLayout(top);
    body_ = new ContentSlot;
    scaffold->column()->addWidget(body_, 1);
    outer->addWidget(scaffold);
    showRows();
}

void RecordListScreen::setRows(AsyncValue<std::vector<RecordListRow>> rows) {
    rows_ = std::move(rows);
    showRows();
}

std::vector<RecordListRow> RecordListScreen::shownRows() const {
    return shownRows_;
}

void RecordListScreen::showRows() {
    ++generation_;
    shownRows_.clear();
    laidOut_ = 0;
    rows_.when([this] { body_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   body_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
               },
               [this](const std::vector<RecordListRow>& rows) {
                   const QString needle = search_->text().trimmed();
                   for (const RecordListRow& row : rows)
                       if (needle.isEmpty() || row.title.contains(needle, Qt::CaseInsensitive) ||
                           row.subtitle.contains(needle, Qt::CaseInsensitive))
                           shownRows_.push_back(row);
                   if (shownRows_.empty()) {
                       body_->setContent(centredMessage(options_.emptyText));
                       return;
                   }
                   auto* list = new QWidget;
                   list->setObjectName(QStringLiteral("recordListRows"));
                   auto* column = new QVBoxLayout(list);
                   column->setContentsMargins(0, 0, 0, 0);
                   column->setSpacing(recordListRowSpacing);
                   column->addStretch();
                   body_->setContent(list);
                   const quint64 generation = generation_;
                   if (layOutBatch(column, generation)) return;
                   runStepPerTurn(
                       list, [this, column, generation] { return layOutBatch(column, generation); }, [] {});
               });
}

// The next cards of the shown rows; true once every row has its card (or the rows changed meanwhile).
bool RecordListScreen::layOutBatch(QVBoxLayout* column, quint64 generation) {
    if (generation != generation_) return true;
    const QColor iconColour = ActiveTheme::data().colors.primary;
    const std::size_t end = std::min(shownRows_.size(), laidOut_ + rowsPerTurn);
    for (; laidOut_ < end; ++laidOut_) {
        const RecordListRow& row = shownRows_[laidOut_];
        column->insertWidget(
            column->count() - 1,
            new ListTile({.leading = iconLabel(options_.icon, recordListIconSize, iconColour),
                          .title = row.title,
                          .subtitle = row.subtitle,
                          .trailing = iconLabel(QStringLiteral("chevron_right"), recordListIconSize)}));
    }
    return laidOut();
}

} // namespace morvik
