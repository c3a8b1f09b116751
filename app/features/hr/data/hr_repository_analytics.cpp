#include "app/features/hr/data/hr_repository.h"

#include "app/core/session/require_permission.h"
#include "app/features/hr/domain/hr_access.h"
#include "app/features/hr/domain/hr_employee.h"

#include "app/features/hr/data/hr_collections.h"

namespace morvik {

namespace {

// The areas the figures count over, each school-wide.
constexpr HrArea hrAnalyticsAreas[] = {HrArea::employees, HrArea::leaveRequests, HrArea::crmLeads};

// The exact number of the school's documents of `collection`, of those with `status` when given.
FailureOr<qint64> countHrDocuments(const DocumentDatabase& database, const QString& collection, const QString& school,
                                   const QString& status = {}) {
    Query query = database.collection(collection).whereEqualTo(QStringLiteral("schoolId"), school);
    if (!status.isEmpty()) query = query.whereEqualTo(QStringLiteral("status"), status);
    const PlatformResult<qint64> counted = query.count();
    if (!counted) return ServerFailure(counted.error().message());
    return *counted;
}

} // namespace

double HrFigures::conversionRate() const {
    return leads == 0 ? 0.0 : static_cast<double>(convertedLeads) / static_cast<double>(leads) * 100.0;
}

FailureOr<HrFigures> HrRepository::analytics() const {
    const std::optional<AppUser> user = options_.access.signedInUser();
    for (HrArea area : hrAnalyticsAreas)
        if (hrListReach(user, area) != HrListReach::schoolWide)
            if (auto allowed = requirePermission(user, hrAreaAccess(area).read.front()); !allowed)
                return allowed.failure();
    const FailureOr<QString> school = this->school();
    // Without a school there is nothing to count.
    if (!school) return HrFigures{};
    struct Count {
        qint64 HrFigures::*figure;
        const QString& collection;
        QString status;
    };
    const Count counts[] = {
        {&HrFigures::employees, collections::hrEmployees, {}},
        {&HrFigures::pendingLeaves, collections::hrLeaveRequests, QStringLiteral("pending")},
        {&HrFigures::leads, collections::hrCrmLeads, {}},
        {&HrFigures::convertedLeads, collections::hrCrmLeads, QStringLiteral("converted")},
    };
    HrFigures figures;
    for (const Count& count : counts) {
        const FailureOr<qint64> counted = countHrDocuments(database_, count.collection, *school, count.status);
        if (!counted) return counted.failure();
        figures.*count.figure = *counted;
    }
    // Active as the employee list reads a status: every employee whose status is none of the others
    // (none stored, or a text the program does not know, reads as active).
    figures.activeEmployees = figures.employees;
    for (const EmployeeStatus other : {EmployeeStatus::probation, EmployeeStatus::resigned, EmployeeStatus::terminated,
                                       EmployeeStatus::transferred, EmployeeStatus::onLeave}) {
        const FailureOr<qint64> counted =
            countHrDocuments(database_, collections::hrEmployees, *school, EmployeeStatusX::name(other));
        if (!counted) return counted.failure();
        figures.activeEmployees -= *counted;
    }
    return figures;
}

} // namespace morvik
