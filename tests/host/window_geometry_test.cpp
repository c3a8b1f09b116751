#include "host/window_geometry.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct DpiCase {
    double dpi;
    QRect device;
    friend void PrintTo(const DpiCase& c, std::ostream* os) { *os << c.dpi << " DPI"; }
};

class MainWindowOnMonitor : public ::testing::TestWithParam<DpiCase> {};

TEST_P(MainWindowOnMonitor, ScalesOriginAndSizeByDpiOver96Truncated) {
    EXPECT_EQ(scaleForDpi(HostWindowPlacement::logical(), GetParam().dpi), GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(Monitors, MainWindowOnMonitor,
                         ::testing::Values(DpiCase{96, QRect(10, 10, 1280, 720)},
                                           DpiCase{120, QRect(12, 12, 1600, 900)},
                                           DpiCase{144, QRect(15, 15, 1920, 1080)}));

TEST(ScaleForDpi, TruncatesTowardZero) {
    EXPECT_EQ(scaleForDpi(10, 120), 12);   // 12.5
    EXPECT_EQ(scaleForDpi(7, 110), 8);     // 8.02
    EXPECT_EQ(scaleForDpi(-10, 120), -12); // toward zero, not down
}

} // namespace
} // namespace morvik
