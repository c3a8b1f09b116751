#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// Vehicle maintenance, which the executive analytics reads and nothing of this system writes.
inline const QString transportMaintenance = QStringLiteral("transport_maintenance");
// The dashboards' summaries: each school's figures under its id, the platform's under "summary", and the
// latest events of the schools and of the platform.
inline const QString schoolStats = QStringLiteral("school_stats");
inline const QString platformStats = QStringLiteral("platform_stats");
inline const QString activities = QStringLiteral("activities");
inline const QString platformActivities = QStringLiteral("platform_activities");
} // namespace collections

// The dashboards' summaries (each school's figures and events, the platform's figures and events) and the
// transport maintenance that the executive analytics reads.
CollectionSpecs dashboardCollections();

} // namespace morvik
