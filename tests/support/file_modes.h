#pragma once

#include <QtCore/QString>

namespace morvik::testing {

// Whether this platform has POSIX permission bits; mode assertions are skipped where it has none.
#if defined(Q_OS_UNIX)
inline constexpr bool hasPosixModes = true;
#else
inline constexpr bool hasPosixModes = false;
#endif

// The permission bits of `path` itself (a link is not followed), 0 when it is missing or the platform
// has no POSIX modes.
unsigned posixMode(const QString& path);

} // namespace morvik::testing
