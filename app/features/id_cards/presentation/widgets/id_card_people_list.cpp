/*
 * Shows people as painted rows with a button in each, without creating widgets per row. The model
 * holds the people and hands out name and number by role; the delegate paints them and turns a
 * release on the button into a signal carrying the row's index. Painting, clicks and tips share
 * one calculation of the button's rectangle, so what is drawn and what reacts stay in step. The
 * last function joins model and delegate to a list view, which becomes the owner of both.
 */
#include "app/features/id_cards/presentation/widgets/id_card_people_list.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolTip>

namespace morvik {

namespace {

// Used both as the inset from the row's edges and as the space between avatar, text and button.
constexpr int idCardRowGap = 16;
constexpr int idCardAvatarSize = 40;
constexpr int idCardButtonWidth = 136;
// Also the button's width in a compact row, which makes the button square there.
constexpr int idCardButtonHeight = 34;
// Rows narrower than this show the button as its icon alone, leaving the name room.
constexpr int idCardCompactRowWidth = 360;

QFont idCardRowFont(const QFont& base, int pixelSize, bool bold = false) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

// Replaces the list inside a model reset, so attached views drop their old indexes and selection.
// An index kept from before must not be used afterwards.
void IdCardPeopleModel::setPeople(std::vector<IdCardPerson> people) {
    beginResetModel();
    people_ = std::move(people);
    endResetModel();
}

int IdCardPeopleModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no children, so a valid parent has to report zero rows.
    return parent.isValid() ? 0 : static_cast<int>(people_.size());
}

QVariant IdCardPeopleModel::data(const QModelIndex& index, int role) const {
    // The row check comes before the vector access, which has no bounds check of its own.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const IdCardPerson& person = people_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return person.name;
    if (role == subtitleRole) return QStringLiteral("ID: ") + person.idNumber;
    return {};
}

QSize IdCardPersonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Falls back to a width of 400 when the view passes no rectangle yet; the height is the same
    // for every row, as the view's uniform sizes require.
    return {option.rect.width() > 0 ? option.rect.width() : 400, rowHeight};
}

// Places the button against the right edge. QRect's right() is the last pixel inside, hence the +
// 1: a row from 0 with width 400 has right() 399, so the button starts at 248, ends at 383 and
// leaves 16 pixels free.
QRect IdCardPersonDelegate::generateButtonRect(const QRect& row) {
    const int width = row.width() < idCardCompactRowWidth ? idCardButtonHeight : idCardButtonWidth;
    return {row.right() - idCardRowGap - width + 1, row.center().y() - idCardButtonHeight / 2, width,
            idCardButtonHeight};
}

void IdCardPersonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const AppThemeData& theme = ActiveTheme::data();
    const QRect row = option.rect;
    // The view goes on using this painter for other rows, so pen, brush, font and hints are put
    // back at the end.
    painter->save();
    if (option.state & QStyle::State_Selected) painter->fillRect(row, theme.colors.primaryContainer);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QRectF avatar(row.left() + idCardRowGap, row.center().y() - idCardAvatarSize / 2.0, idCardAvatarSize,
                        idCardAvatarSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.colors.primaryContainer);
    painter->drawEllipse(avatar);
    MaterialIcons::paint(*painter, avatar, QStringLiteral("person"), 24, theme.colors.onPrimaryContainer);

    const QRect button = generateButtonRect(row);
    const double left = avatar.right() + idCardRowGap;
    // The text gets what lies between avatar and button: in a 400 wide row from 0 it starts at 72
    // and is 248 - 16 - 72 = 160 wide. The floor of 40 keeps the width positive in a very narrow
    // row.
    const double width = std::max(40.0, button.left() - idCardRowGap - left);
    const QFont title = idCardRowFont(option.font, 15, true);
    const QFont subtitle = idCardRowFont(option.font, 13);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF subtitleMetrics(subtitle);
    // Centres both lines and their 2 pixel gap as one block. With heights 18 and 15 the block is
    // 35 high and starts 17.5 above the row's centre.
    const double top = row.center().y() - (titleMetrics.height() + subtitleMetrics.height() + 2) / 2;
    painter->setFont(title);
    painter->setPen(theme.textColor);
    painter->drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(subtitle);
    painter->setPen(theme.mutedText());
    painter->drawText(
        QRectF(left, top + titleMetrics.height() + 2, width, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subtitleMetrics.elidedText(index.data(IdCardPeopleModel::subtitleRole).toString(), Qt::ElideRight, width));

    QPainterPath outline;
    // The half pixel inset puts the one pixel pen on whole pixels. A radius of half the height
    // gives round ends, and a circle when the button is square.
    outline.addRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), idCardButtonHeight / 2.0,
                           idCardButtonHeight / 2.0);
    painter->setPen(QPen(theme.colors.primary, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
    // The square width marks the compact form, so the row width limit is tested in one place only.
    if (button.width() == idCardButtonHeight) {
        MaterialIcons::paint(*painter, button, QStringLiteral("print"), 18, theme.colors.primary);
    } else {
        painter->setFont(idCardRowFont(option.font, 13, true));
        painter->setPen(theme.colors.primary);
        painter->drawText(button, Qt::AlignCenter, generateText);
    }

    painter->setPen(QPen(theme.divider.color, 1));
    painter->drawLine(QPointF(row.left() + idCardRowGap, row.bottom() + 0.5), QPointF(row.right(), row.bottom() + 0.5));
    painter->restore();
}

bool IdCardPersonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
    // Everything but a release goes to the base class; the button acts when the mouse is let go.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A release elsewhere in the row, or of another button, is reported as not handled here.
    if (mouse->button() != Qt::LeftButton || !generateButtonRect(option.rect).contains(mouse->position().toPoint()))
        return false;
    Q_EMIT generateRequested(index);
    return true;
}

bool IdCardPersonDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // Over the button its text becomes the tip; other help requests keep the default handling.
    if (event->type() == QEvent::ToolTip && generateButtonRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), generateText, view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QListView* idCardPeopleListView(IdCardPeopleModel* model, IdCardPersonDelegate* delegate) {
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("idCardPeople"));
    // A view does not take ownership of its model or delegate, so parenting them to the list makes
    // them go with it. Callers must not delete them or share them with a longer-lived view.
    model->setParent(list);
    delegate->setParent(list);
    list->setModel(model);
    list->setItemDelegate(delegate);
    // Rows of one height let the view lay out a whole school without asking each.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Rows read the theme's colours on each painting, so a repaint is enough. The list as context
    // ends the connection when it is destroyed.
    QObject::connect(&ActiveTheme::instance(), &ActiveTheme::changed, list, [list] { list->viewport()->update(); });
    return list;
}

} // namespace morvik
