#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString hostelRooms = QStringLiteral("hostel_rooms");
inline const QString visitorLogs = QStringLiteral("visitor_logs");
} // namespace collections

// The transport routes, hostel rooms and visitor log of the facilities lists.
CollectionSpecs facilityCollections();

} // namespace morvik
