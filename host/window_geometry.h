#pragma once

#include <QtCore/QRect>

namespace morvik {

// The main window's place in logical (96 DPI) units.
struct HostWindowPlacement {
    static constexpr int originX = 10;
    static constexpr int originY = 10;
    static constexpr int width = 1280;
    static constexpr int height = 720;
    static QRect logical() { return {originX, originY, width, height}; }
};

// A logical length on a monitor of `dpi`: multiplied by dpi / 96 and truncated toward zero.
int scaleForDpi(int logical, double dpi);
QRect scaleForDpi(const QRect& logical, double dpi);

} // namespace morvik
