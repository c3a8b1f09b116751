#pragma once

class QWidget;

namespace morvik {

// The width rule of the forms and layouts: below 650 logical pixels a window counts as mobile.
class Responsive {
public:
    static constexpr double mobileBelow = 650;

    // A width that is not a number counts as not mobile.
    static bool isMobileWidth(double width) { return width < mobileBelow; }
    // By the width of the window that holds `widget`.
    static bool isMobile(const QWidget& widget);
};

} // namespace morvik
