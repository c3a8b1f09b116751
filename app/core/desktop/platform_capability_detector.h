#pragma once

#include "app/core/offline/platform_capabilities.h"

namespace morvik {

// What the running desktop offers the desktop services. Each flag is true where Qt provides the
// service on this kind of platform; only the window, file-system and clipboard flags are consulted.
struct PlatformCapabilityDetector {
    AppPlatformKind platform = AppPlatformKind::other;
    bool windowManagement = false;
    bool systemTray = false;
    bool fileSystem = false;
    bool clipboard = false;
    bool notifications = false;
    bool printing = false;

    // The running platform's capabilities.
    static PlatformCapabilityDetector detect();
    static PlatformCapabilityDetector forPlatform(AppPlatformKind platform);

    bool operator==(const PlatformCapabilityDetector&) const = default;
};

} // namespace morvik
