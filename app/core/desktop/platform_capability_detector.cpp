#include "app/core/desktop/platform_capability_detector.h"

namespace morvik {

PlatformCapabilityDetector PlatformCapabilityDetector::detect() {
    return forPlatform(AppPlatform::kind());
}

PlatformCapabilityDetector PlatformCapabilityDetector::forPlatform(AppPlatformKind platform) {
    // Qt's window, tray, clipboard, file, notification and printing services exist on every desktop
    // platform it targets; anywhere else the desktop services stay in their degraded mode.
    const bool desktop = platform == AppPlatformKind::windows || platform == AppPlatformKind::linux ||
                         platform == AppPlatformKind::macos;
    return {.platform = platform,
            .windowManagement = desktop,
            .systemTray = desktop,
            .fileSystem = desktop,
            .clipboard = desktop,
            .notifications = desktop,
            .printing = desktop};
}

} // namespace morvik
