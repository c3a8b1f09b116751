/*
 * Changes the WindowText colour in a copy of the label's own palette, so its other colour roles
 * survive.
 */
#include "app/core/presentation/label_style.h"

#include <QtWidgets/QLabel>

namespace morvik {

void applyLabelStyle(QLabel& label, const QFont& font, const QColor& color) {
    label.setFont(font);
    QPalette colors = label.palette();
    colors.setColor(QPalette::WindowText, color);
    label.setPalette(colors);
}

} // namespace morvik
