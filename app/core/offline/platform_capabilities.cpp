/*
 * Decides the platform kind at compile time from Qt's operating system macros, falling back to
 * other, and fills the capabilities from the native flag.
 */
#include "app/core/offline/platform_capabilities.h"

#include <QtCore/QtGlobal>

namespace morvik {

AppPlatformKind AppPlatform::kind() {
#if defined(Q_OS_WIN)
    return AppPlatformKind::windows;
#elif defined(Q_OS_MACOS)
    return AppPlatformKind::macos;
#elif defined(Q_OS_LINUX)
    return AppPlatformKind::linux;
#else
    return AppPlatformKind::other;
#endif
}

PlatformCapabilities PlatformCapabilities::detect() {
    return {.nativeDb = AppPlatform::isNative()};
}

} // namespace morvik
