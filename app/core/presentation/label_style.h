#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>

class QLabel;

namespace morvik {

// Sets a label's font and text colour (the colour through its palette, so style sheets stay out of it).
void applyLabelStyle(QLabel& label, const QFont& font, const QColor& color);

} // namespace morvik
