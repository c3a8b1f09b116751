#pragma once

#include <QtCore/QString>

namespace morvik {

// The names of the collections the platform itself reads and writes; each feature (and core) names its own.
namespace collections {
inline const QString users = QStringLiteral("users");
} // namespace collections

} // namespace morvik
