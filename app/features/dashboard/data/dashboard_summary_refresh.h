#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/utils/json.h"

#include <QtCore/QFuture>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class AuditLogger;
class Clock;
class DocumentDatabase;

// What a refresh reads and writes through, all as the signed-in user.
struct DashboardRefreshSources {
    std::shared_ptr<DocumentDatabase> documents;
    const Clock* clock = nullptr;
    // The tenants' figures ("totalTenants", "activeTenants", "suspendedTenants", "deletedTenants").
    std::function<FailureOr<Json>()> platformAnalytics;
    std::shared_ptr<const AuditLogger> audit;
};

// Writes the dashboards' summaries from the records they sum up, one read or write per turn of the event
// loop (lists paged 500 at a time):
// - for a holder of dashboardAdminView with a school in effect, "school_stats/<school id>" (students and
//   teachers counted, today's attendance rate, the fee collection rate of the school's ledgers) and the
//   school's newest audit entries as "activities";
// - for a holder of platformManage, "platform_stats/summary", each school's counts merged into its
//   "school_stats" document and the newest audit entries of the platform as "platform_activities".
// An activity is kept under the id of its audit entry, so a second run adds no copy. A part whose read or
// write fails stops there with a warning; the other part still runs. Answers the first failure.
class DashboardSummaryRefresh {
public:
    static constexpr qint64 pageSize = 500;
    static constexpr qint64 activityCount = 10;

    static QFuture<FailureOr<void>> run(DashboardRefreshSources sources, AppUser user, std::optional<QString> schoolId);
};

// The icon code point an activity of an audit module shows (0xE000, a plain dot, for one it does not know).
qint64 activityIconForModule(const QString& module);

} // namespace morvik
