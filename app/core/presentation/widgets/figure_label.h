#pragma once

#include <QtCore/QString>

class QColor;
class QLabel;

namespace morvik {

// A dashboard's figure (an amount, a count): `text` in bold type of `pixelSize` in `colour`.
QLabel* figureLabel(const QString& text, const QColor& colour, int pixelSize = 24);
// A figure's caption in the theme's muted text colour.
QLabel* mutedCaption(const QString& text);

} // namespace morvik
