/*
 * Shows records as a searchable list of painted cards and rebuilds that list whenever the rows or
 * the search text change. Both changes end in showRows, which reads the stored async value and
 * puts one widget in the body slot: a busy indicator, a message or a new list view. The rows that
 * pass the search are copied into a model, and a delegate paints each of them, so no widget is
 * made per row. The search field and the body must exist before showRows runs, since it reads the
 * one and fills the other.
 */
#include "app/core/presentation/widgets/record_row_list_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int recordListIconSize = 24;
constexpr int recordListPadding = 16;
constexpr int recordListMargin = 24;
// The first role above Qt::UserRole, a range Qt leaves to applications, so it can't clash with the
// roles the view itself asks for.
constexpr int recordListSubtitleRole = Qt::UserRole + 1;

// The shown rows as a list model: the title as the display text, the subtitle beside it.
class RecordListModel final : public QAbstractListModel {
public:
    // Copies the rows, so a list still on show keeps its own data when showRows clears shownRows_
    // for the next pass.
    RecordListModel(const std::vector<RecordRowListRow>& rows, QObject* parent)
        : QAbstractListModel(parent), rows_(rows) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: only the invisible root has children, so a valid parent reports none.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const RecordRowListRow& row = rows_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) return row.title;
        if (role == recordListSubtitleRole) return row.subtitle;
        return {};
    }

private:
    std::vector<RecordRowListRow> rows_;
};

// A card per row: the icon, the bold title over the muted subtitle (each cut to the card's width) and a
// chevron, in a rounded box of the theme's card colours.
class RecordCardDelegate final : public QStyledItemDelegate {
public:
    RecordCardDelegate(QString icon, QObject* parent) : QStyledItemDelegate(parent), icon_(std::move(icon)) {}

    // The gap between cards is part of each row's height: 68 + 8 gives 76, and paint leaves the
    // lowest 8 empty. The hint is the same for every index, which the view's uniform item sizes
    // rely on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), RecordRowListScreen::cardHeight + RecordRowListScreen::cardSpacing};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppThemeData& theme = ActiveTheme::data();
        // The view hands one painter to row after row, so the pen, font and render hint set here
        // must be undone at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel border on pixel centres, which keeps it sharp
        // under antialiasing. A row 76 high that starts at 0 gets a card from 0.5 to 67.5, with
        // its middle at 34.
        const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -RecordRowListScreen::cardSpacing - 0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 12, 12);
        painter->fillPath(shape, theme.card.color);
        painter->setPen(QPen(theme.card.border, 1));
        painter->drawPath(shape);
        const int middle = static_cast<int>(card.center().y());
        const QRectF iconBox(card.left() + recordListPadding, middle - recordListIconSize / 2, recordListIconSize,
                             recordListIconSize);
        MaterialIcons::paint(*painter, iconBox, icon_, recordListIconSize, theme.colors.primary);
        const QRectF chevron(card.right() - recordListPadding - recordListIconSize, middle - recordListIconSize / 2,
                             recordListIconSize, recordListIconSize);
        MaterialIcons::paint(*painter, chevron, QStringLiteral("chevron_right"), recordListIconSize, theme.mutedText());
        const qreal textLeft = iconBox.right() + recordListPadding;
        // The text gets what lies between the two icons, less the padding. In a row 400 wide it
        // starts at 56.5, the chevron at 359.5, and 287 is left for the text.
        const qreal textWidth = chevron.left() - recordListPadding - textLeft;
        QFont titleFont = theme.font(TextRole::titleMedium);
        titleFont.setBold(true);
        const QFont subtitleFont = theme.font(TextRole::bodyMedium);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF subtitleMetrics(subtitleFont);
        // Centres the two lines as one block. With line heights of 24 and 20 around a middle of
        // 34, the title starts at 12 and the subtitle at 36.
        const qreal top = middle - (titleMetrics.height() + subtitleMetrics.height()) / 2;
        painter->setFont(titleFont);
        painter->setPen(theme.colors.onSurface);
        painter->drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
        painter->setFont(subtitleFont);
        painter->setPen(theme.mutedText());
        painter->drawText(
            QRectF(textLeft, top + titleMetrics.height(), textWidth, subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            subtitleMetrics.elidedText(index.data(recordListSubtitleRole).toString(), Qt::ElideRight, textWidth));
        painter->restore();
    }

private:
    QString icon_;
};

} // namespace

RecordRowListScreen::RecordRowListScreen(RecordRowListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    // With no bottom margin the list scrolls right to the lower edge of the screen.
    column->setContentsMargins(recordListMargin, recordListMargin, recordListMargin, 0);
    auto* top = new QHBoxLayout;
    // The callback reaches body_ through showRows, and body_ is set further down, so it must not
    // fire before the constructor gets there.
    search_ = new MorvikTextField({.label = options_.searchLabel,
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString&) { showRows(); }});
    search_->setObjectName(QStringLiteral("recordListSearch"));
    add_ = new FilledIconButton(QStringLiteral("add"), options_.addLabel, [this] {
        // Checked at each click: without an onAdd the button stays visible and a click does
        // nothing.
        if (options_.onAdd) options_.onAdd();
    });
    add_->setObjectName(QStringLiteral("recordListAdd"));
    top->addWidget(search_, 1);
    top->addWidget(add_);
    column->addLayout(top);
    body_ = new ContentSlot;
    column->addWidget(body_, 1);
    // rows_ starts as loading, so this first pass shows the busy indicator until setRows brings
    // something else.
    showRows();
}

// The search text is left as it is, so new rows are filtered by it at once.
void RecordRowListScreen::setRows(AsyncValue<std::vector<RecordRowListRow>> rows) {
    rows_ = std::move(rows);
    showRows();
}

QListView* RecordRowListScreen::list() const {
    // The body's content is told apart by its type, so no second pointer has to be kept in step.
    // Each showRows puts in another widget, so ask again instead of holding on to the result.
    return qobject_cast<QListView*>(body_->content());
}

void RecordRowListScreen::showRows() {
    // Cleared before the state is looked at, so that loading and failure leave no rows from an
    // earlier pass in shownRows().
    shownRows_.clear();
    rows_.when([this] { body_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   body_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
               },
               [this](const std::vector<RecordRowListRow>& rows) {
                   // Spaces around the search text don't count: " ann " finds "Joanna", and a text
                   // of spaces alone keeps every row.
                   const QString needle = search_->text().trimmed();
                   for (const RecordRowListRow& row : rows)
                       if (needle.isEmpty() || row.title.contains(needle, Qt::CaseInsensitive) ||
                           row.subtitle.contains(needle, Qt::CaseInsensitive))
                           shownRows_.push_back(row);
                   // The same text serves a list without rows and a search without a match.
                   if (shownRows_.empty()) {
                       body_->setContent(centredMessage(options_.emptyText));
                       return;
                   }
                   auto* list = new QListView;
                   list->setObjectName(QStringLiteral("recordListRows"));
                   list->setFrameShape(QFrame::NoFrame);
                   list->setUniformItemSizes(true);
                   list->setSelectionMode(QAbstractItemView::NoSelection);
                   // Scrolls smoothly through the tall cards instead of jumping a whole card at a
                   // time.
                   list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
                   list->viewport()->setAutoFillBackground(false);
                   // A Qt view owns neither its model nor its delegate; the list as their parent
                   // makes both go when it goes.
                   list->setModel(new RecordListModel(shownRows_, list));
                   list->setItemDelegate(new RecordCardDelegate(options_.icon, list));
                   body_->setContent(list);
               });
}

} // namespace morvik
