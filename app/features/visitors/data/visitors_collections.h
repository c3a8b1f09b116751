#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString visitorEntries = QStringLiteral("visitor_entries");
inline const QString visitorGatePasses = QStringLiteral("visitor_gatepasses");
inline const QString visitorStaffExits = QStringLiteral("visitor_staffexits");
} // namespace collections

// The gate registers of the visitor desk.
CollectionSpecs visitorsCollections();

} // namespace morvik
