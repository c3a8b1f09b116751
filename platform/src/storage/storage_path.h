#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The segments of a storage path, or "invalid-argument" for a path that could reach outside the
// storage root or name something other than one object below it: empty, absolute, with a backslash,
// an empty, "." or ".." segment, a control character, (on Windows) a ":", or more than 1,024 bytes.
PlatformResult<QStringList> storagePathSegments(const QString& path);

} // namespace morvik
