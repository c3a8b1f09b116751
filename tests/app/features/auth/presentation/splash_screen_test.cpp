/*
 * Checks the splash page's boot trace, once per layout with the size, and its plain look.
 */
#include "app/features/auth/presentation/splash_screen.h"

#include "app/core/presentation/progress_ring.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::ConsoleCapture;

TEST(SplashScreenTest, TracesABootLineWithItsSizeEachTimeItIsLaidOut) {
    // Capturing starts before the page exists, so no line is missed.
    ConsoleCapture console;
    QWidget window;
    window.resize(1400, 900);
    auto* splash = new SplashScreen(&window);
    // Set while still hidden, which traces nothing by itself: the two expected lines come from the
    // show and from the later resize.
    splash->setGeometry(0, 0, 1280, 720);
    window.show();
    splash->resize(600, 800);

    const QString line = QStringLiteral("SplashScreen.build() bg=AppColors.primary(gold) size=");
    ASSERT_EQ(console.matching(line).size(), 2);
    EXPECT_TRUE(console.matching(line)[0].startsWith(QStringLiteral("[BOOT ")));
    // What stands between "[BOOT " and "] " is not compared; only the two ends of the line are.
    EXPECT_TRUE(
        console.matching(line)[0].endsWith(QStringLiteral("] ") + line + QStringLiteral("Size(1280.0, 720.0)")));
    EXPECT_TRUE(console.matching(line)[1].endsWith(line + QStringLiteral("Size(600.0, 800.0)")));
}

TEST(SplashScreenTest, IsAGoldPageWithAWhiteRingAndNoControls) {
    const SplashScreen splash;
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor::fromRgba(0xFFD4AF37));
    const auto* ring = splash.findChild<ProgressRing*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->color(), QColor(Qt::white));
    EXPECT_TRUE(splash.findChildren<QPushButton*>().isEmpty());
}

} // namespace
} // namespace morvik
