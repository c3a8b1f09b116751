/*
 * Draws one catalogue row straight onto the view's painter, from the card's background inwards to
 * the icons and the two lines of text. The title comes from the display role and the second line
 * from subtitleRole, so the model must answer both. Colours are read from the active theme at each
 * paint, so a repaint is enough to show a new theme.
 */
#include "app/features/library/presentation/library_book_card_delegate.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

void LibraryBookCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const AppThemeData& theme = ActiveTheme::data();
    // The view uses one painter for many rows, so the pen, font and render hint set here are
    // undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(1, 4, -1, -4);
    QPainterPath shape;
    shape.addRoundedRect(card, theme.card.radius, theme.card.radius);
    painter->fillPath(shape, theme.card.color);
    painter->setPen(QPen(theme.card.border, theme.card.borderWidth));
    painter->drawPath(shape);

    const int iconSize = 28;
    const QRect content = card.toRect().adjusted(16, 0, -16, 0);
    // Icons are requested at the device's pixel ratio to stay sharp on dense screens; 1.0 stands
    // in when the painter has no device.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(QRect(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize),
                        MaterialIcons::pixmap(QStringLiteral("book"), iconSize, theme.mutedText(), ratio));
    painter->drawPixmap(QRect(content.right() - 24, content.center().y() - 12, 24, 24),
                        MaterialIcons::pixmap(QStringLiteral("chevron_right"), 24, theme.mutedText(), ratio));

    // The left inset is the 28-pixel icon plus a gap of 16, and the right inset of 40 clears the
    // 24-pixel chevron. A row 400 wide gives a card of 398, content of 366 and 282 for text.
    const QRect text = content.adjusted(iconSize + 16, 12, -40, -12);
    QFont titleFont = option.font;
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    painter->setFont(titleFont);
    painter->setPen(theme.colors.onSurface);
    const QFontMetrics titleMetrics(titleFont);
    const QRect titleRect(text.left(), text.top(), text.width(), titleMetrics.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    QFont subtitleFont = option.font;
    subtitleFont.setPixelSize(14);
    painter->setFont(subtitleFont);
    painter->setPen(theme.mutedText());
    const QFontMetrics subtitleMetrics(subtitleFont);
    painter->drawText(QRect(text.left(), titleRect.bottom() + 6, text.width(), subtitleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      subtitleMetrics.elidedText(index.data(subtitleRole).toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

// The width of 0 asks for no room sideways, since the vertical list stretches its rows to its own
// width; paint elides what does not fit.
QSize LibraryBookCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, rowHeight};
}

} // namespace morvik
