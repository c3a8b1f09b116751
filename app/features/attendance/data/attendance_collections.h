#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString attendance = QStringLiteral("attendance");
} // namespace collections

// The attendance records.
CollectionSpecs attendanceCollections();

} // namespace morvik
