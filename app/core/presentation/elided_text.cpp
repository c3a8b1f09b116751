/*
 * Breaks a text into lines with QTextLayout and derives both the height and the painting from that
 * one list. A measured height therefore matches what is drawn, provided font, width and line limit
 * are the same.
 */
#include "app/core/presentation/elided_text.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>

namespace morvik {

QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    // Without text, room or permitted lines the list is empty, so the height is 0 and nothing is
    // painted.
    if (text.isEmpty() || maxLines < 1 || width <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const bool last = lines.size() == maxLines - 1;
        const QString rest = text.mid(line.textStart());
        // The whole remainder goes to elidedText, not just this line's share, so the last line is
        // filled up to the ellipsis. simplified() first turns line breaks into spaces.
        if (last && line.textStart() + line.textLength() < text.size()) {
            lines << QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

double elidedTextHeight(const QString& text, const QFont& font, double width, int maxLines) {
    return elidedLines(text, font, width, maxLines).size() * QFontMetricsF(font).lineSpacing();
}

void paintElidedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                     int maxLines, Qt::Alignment alignment) {
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    double top = rect.top();
    for (const QString& line : elidedLines(text, font, rect.width(), maxLines)) {
        // Just the horizontal part of the alignment counts; each line is centred vertically in its
        // own strip.
        painter.drawText(QRectF(rect.left(), top, rect.width(), metrics.lineSpacing()),
                         static_cast<int>((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), line);
        top += metrics.lineSpacing();
    }
    painter.restore();
}

} // namespace morvik
