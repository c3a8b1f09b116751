/*
 * Paints a row of a communication list from the roles its model answers, and turns a left click
 * into a tap or a menu request. Painting reads the roles afresh from the index, so the delegate
 * itself keeps just the row height. The right-hand column is measured first, because the width
 * left over decides where the title and subtitle are elided; the text then flows down from a
 * running top. The menu button's rectangle comes from one function for both drawing and hit
 * testing, so the two stay together.
 */
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

#include "app/core/presentation/elided_text.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractItemView>

namespace morvik {

namespace {

constexpr int tileSideGap = 16;
constexpr int tileLeadingSize = 40;
constexpr int tileMenuSize = 32;
constexpr int tileTrailingWidth = 48;

QFont tileFont(const QFont& base, int pixelSize) {
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

// Draws the chip text in a small rounded box from `left` and answers where the box ends.
double paintTileChip(QPainter& painter, double left, double top, const QString& text, const QFont& font) {
    const AppThemeData& theme = ActiveTheme::data();
    const QFontMetricsF metrics(font);
    // The 12 and 4 leave 6 pixels at each side and 2 above and below: a text 40 wide gets a box 52
    // wide.
    const QRectF box(left, top, metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    QColor fill = theme.colors.primary;
    fill.setAlphaF(0.12);
    painter.fillPath(path, fill);
    painter.setFont(font);
    painter.setPen(theme.colors.primary);
    painter.drawText(box, Qt::AlignCenter, text);
    return box.right();
}

} // namespace

CommunicationTileDelegate::CommunicationTileDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight) {}

QSize CommunicationTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The option may come without a width; 400 then stands in for it, while the height stays
    // fixed.
    return {option.rect.width() > 0 ? option.rect.width() : 400, rowHeight_};
}

QRect CommunicationTileDelegate::menuButtonRect(const QRect& row) {
    // QRect::right() is left + width - 1, hence the + 1: in a row 400 wide starting at 0 the
    // button covers 352 to 383, which leaves the 16 pixel gap.
    return {row.right() - tileSideGap - tileMenuSize + 1, row.center().y() - tileMenuSize / 2, tileMenuSize,
            tileMenuSize};
}

void CommunicationTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const AppThemeData& theme = ActiveTheme::data();
    const QRect row = option.rect;
    // Paired with the restore at the end, so that the hints, pens and fonts set here don't leak
    // into whatever the view paints next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (option.state & QStyle::State_MouseOver) {
        QColor hover = theme.colors.onSurface;
        hover.setAlphaF(0.04);
        painter->fillRect(row, hover);
    }

    const QRectF leading(row.left() + tileSideGap, row.top() + 12, tileLeadingSize, tileLeadingSize);
    const QColor background = index.data(tileLeadingBackgroundRole).value<QColor>();
    QColor iconColor = index.data(tileLeadingColorRole).value<QColor>();
    if (!iconColor.isValid()) iconColor = theme.mutedText();
    if (background.isValid()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawEllipse(leading);
    }
    MaterialIcons::paint(*painter, leading, index.data(tileLeadingIconRole).toString(), background.isValid() ? 22 : 26,
                         iconColor);

    const bool hasMenu = index.data(tileHasMenuRole).toBool();
    const QStringList marks = index.data(tileTrailingIconsRole).toStringList();
    const QString markText = index.data(tileTrailingTextRole).toString();
    // A menu button takes the place of the marks, and a row with neither gives its text the whole
    // width. In a row 400 wide from 0 the text starts at 72; with a menu it gets 399 - 16 - 40 -
    // 72 = 271 pixels and ends at 343, short of the button at 352.
    const int trailing = hasMenu ? tileMenuSize + 8 : (marks.isEmpty() && markText.isEmpty() ? 0 : tileTrailingWidth);
    const double left = leading.right() + tileSideGap;
    const double width = std::max(40.0, row.right() - tileSideGap - trailing - left);
    double top = row.top() + 10;

    // A font from the model is used as it is, size included; the 15 pixels apply just to models
    // that answer none.
    const QFont title = index.data(Qt::FontRole).canConvert<QFont>() ? index.data(Qt::FontRole).value<QFont>()
                                                                     : tileFont(option.font, 15);
    const QFontMetricsF titleMetrics(title);
    painter->setFont(title);
    painter->setPen(theme.textColor);
    painter->drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    top += titleMetrics.height() + 2;

    const QFont small = tileFont(option.font, 13);
    const double lineHeight = QFontMetricsF(small).lineSpacing();
    int lines = index.data(tileSubtitleLinesRole).isValid() ? index.data(tileSubtitleLinesRole).toInt() : 2;
    // The paragraphs share one budget of lines: with 3, a first paragraph of one line leaves 2 for
    // the next. An empty paragraph still costs a line, and splitting an empty subtitle gives one
    // such paragraph, so the chip keeps its distance from the title.
    for (const QString& paragraph : index.data(tileSubtitleRole).toString().split(QLatin1Char('\n'))) {
        if (lines <= 0) break;
        const QStringList shown = elidedLines(paragraph, small, width, lines);
        paintElidedText(*painter, QRectF(left, top, width, lineHeight * shown.size()), paragraph, small,
                        theme.mutedText(), lines, Qt::AlignLeft);
        lines -= std::max<int>(1, shown.size());
        top += lineHeight * std::max<int>(1, shown.size());
    }

    const QString chip = index.data(tileChipRole).toString();
    const QString meta = index.data(tileMetaRole).toString();
    if (!chip.isEmpty() || !meta.isEmpty()) {
        const QFont tiny = tileFont(option.font, 11);
        double at = left;
        top += 4;
        if (!chip.isEmpty()) at = paintTileChip(*painter, at, top, chip, tiny) + 8;
        // The chip leaves its own pen in the painter, so the meta text sets font and pen again.
        painter->setFont(tiny);
        painter->setPen(theme.mutedText());
        painter->drawText(QRectF(at, top, std::max(0.0, left + width - at), QFontMetricsF(tiny).height() + 4),
                          Qt::AlignLeft | Qt::AlignVCenter, meta);
    }

    if (hasMenu) {
        MaterialIcons::paint(*painter, menuButtonRect(row), QStringLiteral("more_vert"), 22, theme.mutedText());
    } else {
        // Marks step down by 20 pixels and the text follows the last one: after two marks, at 12
        // and 32, it starts at 52.
        double markTop = row.top() + 12;
        const double markLeft = row.right() - tileSideGap - tileTrailingWidth + 1;
        for (const QString& mark : marks) {
            MaterialIcons::paint(*painter, QRectF(markLeft, markTop, tileTrailingWidth, 18), mark, 18,
                                 mark == QLatin1String("priority_high") ? theme.colors.error : theme.mutedText());
            markTop += 20;
        }
        if (!markText.isEmpty()) {
            painter->setFont(small);
            painter->setPen(theme.mutedText());
            painter->drawText(QRectF(markLeft, markTop, tileTrailingWidth, lineHeight), Qt::AlignCenter, markText);
        }
    }

    painter->setPen(QPen(theme.divider.color, 1));
    // The half pixel centres the line on the row's last pixel line, so antialiasing doesn't smear
    // it over two.
    painter->drawLine(QPointF(row.left() + tileSideGap, row.bottom() + 0.5), QPointF(row.right(), row.bottom() + 0.5));
    painter->restore();
}

bool CommunicationTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // The role is checked before the position, so in a row without a menu the same spot counts as
    // a tap.
    if (index.data(tileHasMenuRole).toBool() && menuButtonRect(option.rect).contains(mouse->position().toPoint()))
        Q_EMIT menuRequested(index, mouse->globalPosition().toPoint());
    else
        Q_EMIT tapped(index);
    return true;
}

} // namespace morvik
