#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString transportRoutes = QStringLiteral("transport_routes");
inline const QString transportVehicles = QStringLiteral("transport_vehicles");
inline const QString transportDrivers = QStringLiteral("transport_drivers");
inline const QString transportAssignments = QStringLiteral("transport_assignments");
inline const QString transportAssignmentHistory = QStringLiteral("transport_assignment_history");
inline const QString transportTripLogs = QStringLiteral("transport_trip_logs");
} // namespace collections

// The school's routes, vehicles, drivers, assignments, assignment history and trip logs.
CollectionSpecs transportCollections();

} // namespace morvik
