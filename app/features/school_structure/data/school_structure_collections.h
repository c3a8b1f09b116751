#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString academicYears = QStringLiteral("academic_years");
inline const QString classes = QStringLiteral("classes");
inline const QString sections = QStringLiteral("sections");
inline const QString subjects = QStringLiteral("subjects");
// A class's, section's or subject's hold on its name within its year, class or school, and the guard
// of a school's academic years.
inline const QString structureNameClaims = QStringLiteral("structure_name_claims");
} // namespace collections

// The schools' own records, which sign-in looks up by the school code.
CollectionSpecs schoolCollections();
// The school's structure: its academic years, classes, sections and subjects.
CollectionSpecs schoolStructureCollections();

} // namespace morvik
