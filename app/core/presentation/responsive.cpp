/*
 * Judges a widget by the width of its whole window.
 */
#include "app/core/presentation/responsive.h"

#include <QtWidgets/QWidget>

namespace morvik {

bool Responsive::isMobile(const QWidget& widget) {
    return isMobileWidth(widget.window()->width());
}

} // namespace morvik
