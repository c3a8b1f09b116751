/*
 * Scales lengths and rectangles from 96 DPI to a monitor's: at 120 DPI, 10 becomes 12.5 and
 * truncates to 12.
 */
#include "host/window_geometry.h"

namespace morvik {

int scaleForDpi(int logical, double dpi) {
    return static_cast<int>(logical * (dpi / 96.0));
}

QRect scaleForDpi(const QRect& logical, double dpi) {
    return {scaleForDpi(logical.x(), dpi), scaleForDpi(logical.y(), dpi), scaleForDpi(logical.width(), dpi),
            scaleForDpi(logical.height(), dpi)};
}

} // namespace morvik
