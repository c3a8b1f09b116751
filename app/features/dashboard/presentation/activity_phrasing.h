#pragma once

#include "app/features/dashboard/domain/dashboard_summaries.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

class DocumentDatabase;

// How a person reads the records an activity names: a student by name and admission number, a route by
// its name; none for a record that is gone (or cannot be read).
struct ActivityNames {
    std::function<std::optional<QString>(const QString& studentId)> student;
    std::function<std::optional<QString>(const QString& routeId)> route;
};

// The names of the records of `documents`, each read when an activity names it.
ActivityNames activityNamesOf(DocumentDatabase& documents);

// The activity as a sentence a person reads. A transport assignment (action "transport.assign", details
// "<assignment id> student=<id> route=<id> fee=<rupees>") reads "Transport assigned" over "Meena Iyer
// (ADM-7) to Route 3, ₹400.00 a month", each record by its name, by its id only when it is gone. Other
// activities stay as they are.
ActivityItem phrasedActivity(ActivityItem item, const ActivityNames& names);

} // namespace morvik
