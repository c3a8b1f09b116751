/*
 * Checks that the three desktop platforms offer all six services and any other platform none, and
 * that detection reports the running platform.
 */
#include "app/core/desktop/platform_capability_detector.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(PlatformCapabilityDetectorTest, DesktopPlatformsOfferEveryServiceAndOthersNone) {
    for (const AppPlatformKind kind : {AppPlatformKind::windows, AppPlatformKind::linux, AppPlatformKind::macos}) {
        const auto detector = PlatformCapabilityDetector::forPlatform(kind);
        EXPECT_EQ(detector.platform, kind);
        // Joined with "and" here and with "or" below, so a single service that differs fails the
        // check in either direction.
        EXPECT_TRUE(detector.windowManagement && detector.systemTray && detector.fileSystem && detector.clipboard &&
                    detector.notifications && detector.printing);
    }
    const auto other = PlatformCapabilityDetector::forPlatform(AppPlatformKind::other);
    EXPECT_FALSE(other.windowManagement || other.systemTray || other.fileSystem || other.clipboard ||
                 other.notifications || other.printing);
    EXPECT_EQ(PlatformCapabilityDetector::detect().platform, AppPlatform::kind());
}

} // namespace
} // namespace morvik
