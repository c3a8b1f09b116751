#pragma once

#include <QtCore/QString>

namespace morvik {

enum class AppPlatformKind { windows, linux, macos, other };

// What the running platform is; the program always runs natively, never inside a web page.
class AppPlatform {
public:
    static AppPlatformKind kind();
    static bool isNative() { return true; }
};

// What the platform offers the offline stack.
struct PlatformCapabilities {
    bool nativeDb = true;

    static PlatformCapabilities detect();
    bool operator==(const PlatformCapabilities&) const = default;
};

} // namespace morvik
