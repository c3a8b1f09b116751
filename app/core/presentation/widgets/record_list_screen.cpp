#include "app/core/presentation/widgets/record_list_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const char* const cardName = "recordCard";

} // namespace

RecordListScreen::RecordListScreen(ProviderContainer& container, RecordListContent content, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), content_(std::move(content)), slot_(new ContentSlot),
      refresh_(new ListRefresh(*this, content_.reload)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    if (content_.search) {
        search_ = new MorvikTextField({.hint = content_.searchHint,
                                       .onSubmitted = [this](const QString& text) { content_.search(text); },
                                       .prefixIcon = QStringLiteral("search")});
        search_->setObjectName(QStringLiteral("recordSearch"));
        top->addWidget(search_, 1);
    } else {
        top->addStretch();
    }
    top->addWidget(refresh_->makeButton());
    scaffold->column()->addLayout(top);
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(slot_, 1);
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);
}

std::vector<QWidget*> RecordListScreen::cards() const {
    std::vector<QWidget*> found;
    if (!slot_->content()) return found;
    for (QWidget* card : slot_->content()->findChildren<QWidget*>(QString::fromLatin1(cardName)))
        found.push_back(card);
    return found;
}

QAbstractButton* RecordListScreen::editButtonOf(QWidget& card) {
    return card.findChild<QAbstractButton*>(QStringLiteral("editButton"));
}

QAbstractButton* RecordListScreen::deleteButtonOf(QWidget& card) {
    return card.findChild<QAbstractButton*>(QStringLiteral("deleteButton"));
}

QWidget* RecordListScreen::cardsOf(const std::vector<RecordCard>& cards) {
    if (cards.empty()) return centredMessage(content_.emptyText);
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const ColorScheme& colors = ActiveTheme::data().colors;
    for (const RecordCard& card : cards) {
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        QToolButton* edit =
            iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("editButton"));
        row->addWidget(edit);
        connect(edit, &QToolButton::clicked, this,
                [this, route = card.editRoute] { container_.read(appRouterProvider)->go(route); });
        if (content_.onDelete) {
            QToolButton* remove = iconToolButton(QStringLiteral("delete_outline"), QStringLiteral("Delete"),
                                                 QStringLiteral("deleteButton"), colors.error);
            row->addWidget(remove);
            connect(remove, &QToolButton::clicked, this, [this, id = card.id] { content_.onDelete(id); });
        }
        auto* tile = new ListTile({.title = card.title, .subtitle = card.subtitle, .trailing = buttons});
        tile->setObjectName(QString::fromLatin1(cardName));
        column->addWidget(tile);
    }
    column->addStretch();
    return rows;
}

} // namespace morvik
