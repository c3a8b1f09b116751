/*
 * Lays out an icon and its title as one block, centred in the given area, and paints both.
 */
#include "app/core/presentation/icon_title_block.h"

#include "app/core/presentation/elided_text.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>

namespace morvik {

void paintIconTitleBlock(QPainter& painter, const QRectF& area, const IconTitleBlock& block) {
    const QStringList lines = elidedLines(block.title, block.titleFont, area.width(), block.maxTitleLines);
    const double titleHeight = lines.size() * QFontMetricsF(block.titleFont).lineSpacing();
    // An empty title drops the gap too, so the icon alone is centred. With a 36 icon, a gap of 8
    // and two lines of 20, the height is 84, which in an area 96 high starts 6 below its top.
    const double height = block.iconSize + (lines.isEmpty() ? 0 : block.gap + titleHeight);
    // A block taller than the area starts at its top edge and runs over below, instead of rising
    // above it.
    const double top = area.top() + std::max(0.0, (area.height() - height) / 2);
    MaterialIcons::paint(painter, QRectF(area.center().x() - block.iconSize / 2.0, top, block.iconSize, block.iconSize),
                         block.icon, block.iconSize, block.iconColor);
    paintElidedText(painter, QRectF(area.left(), top + block.iconSize + block.gap, area.width(), titleHeight),
                    block.title, block.titleFont, block.titleColor, block.maxTitleLines, Qt::AlignHCenter);
}

} // namespace morvik
