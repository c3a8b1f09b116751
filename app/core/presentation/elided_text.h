#pragma once

#include <QtCore/QStringList>
#include <QtGui/QFont>

class QPainter;
class QRectF;
class QColor;

namespace morvik {

// Text wrapped at word boundaries into at most `maxLines` lines of `width`; when it does not fit, the
// last line ends with an ellipsis.
QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines);

// The height those lines take.
double elidedTextHeight(const QString& text, const QFont& font, double width, int maxLines);

// Draws the lines from the top of `rect`, each aligned horizontally as `alignment` says.
void paintElidedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
                     int maxLines, Qt::Alignment alignment);

} // namespace morvik
