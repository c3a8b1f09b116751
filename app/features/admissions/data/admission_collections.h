#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString admissions = QStringLiteral("admissions");
// The last admission number each school has taken, under the school's id.
inline const QString admissionNumbers = QStringLiteral("admission_numbers");
} // namespace collections

// The admissions and the schools' admission numbers.
CollectionSpecs admissionCollections();

} // namespace morvik
