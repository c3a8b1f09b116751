/*
 * Connects the salary repository to the session. Both load providers first ask salaryReaderOf for
 * the user, school and repository, and return its ready answer if there is one. They then check
 * the permission, and only after that read the records. Since these inputs are watched, signing
 * in, changing school or opening the database runs the loads again.
 */
#include "app/features/salary/presentation/salary_providers.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/salary/data/salary_repository_hr_adapter.h"

#include "morvik/platform/clock.h"

namespace morvik {

namespace {

using SalaryLoad = QFuture<FailureOr<std::vector<SalaryRecord>>>;

SalaryLoad salaryReady(FailureOr<std::vector<SalaryRecord>> result) {
    return QtFuture::makeReadyFuture(std::move(result));
}

// The reader and school of a load, or what the load gives without a read.
struct SalaryReader {
    // When this is set, the other members are empty and must not be used; callers test it first.
    std::optional<SalaryLoad> instead;
    std::shared_ptr<SalaryRepository> repository;
    AppUser user;
    QString school;
};

// All three values are watched before any test, so an early answer still depends on each of them.
// A missing user or school is tested first and gives an empty list, even while the database is
// closed; only then does a missing repository give a failure.
SalaryReader salaryReaderOf(Ref& ref) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
    std::shared_ptr<SalaryRepository> repository = ref.watch(salaryRepositoryProvider);
    if (!user || !school || school->isEmpty()) return {salaryReady(std::vector<SalaryRecord>()), nullptr, {}, {}};
    if (!repository) return {salaryReady(documentDatabaseUnavailable()), nullptr, {}, {}};
    return {std::nullopt, std::move(repository), *user, *school};
}

} // namespace

const Provider<std::shared_ptr<SalaryRepository>> salaryRepositoryProvider =
    Provider<std::shared_ptr<SalaryRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<SalaryRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            // The adapter keeps just a reference to the clock, so the clock must live as long as
            // the adapter does.
            return std::make_shared<SalaryRepositoryHrAdapter>(
                *documents, watchRegisterAccess(ref), std::make_shared<QtDelayScheduler>(), *ref.watch(clockProvider));
        },
        "salaryRepositoryProvider");

const FutureProviderFamily<std::vector<SalaryRecord>, QString> salaryHistoryProvider =
    FutureProvider<std::vector<SalaryRecord>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& employeeId) -> SalaryLoad {
            SalaryReader reader = salaryReaderOf(ref);
            if (reader.instead) return *reader.instead;
            // A user whose uid equals the requested employee id skips the permission check; for
            // another id salaryView is required, and a refusal comes back as the load's failure
            // without a read.
            if (employeeId != reader.user.uid)
                if (auto allowed = requirePermission(reader.user, AppPermission::salaryView); !allowed)
                    return salaryReady(allowed.failure());
            return reader.repository->getSalaryHistory(reader.school, employeeId);
        },
        "salaryHistoryProvider");

const FutureProviderFamily<std::vector<SalaryRecord>, PayrollPeriod> salaryReportsProvider =
    FutureProvider<std::vector<SalaryRecord>>::autoDisposeFamily<PayrollPeriod>(
        [](Ref& ref, const PayrollPeriod& period) -> SalaryLoad {
            SalaryReader reader = salaryReaderOf(ref);
            if (reader.instead) return *reader.instead;
            // There is no exception for one's own records here, because the list covers the whole
            // school's month.
            if (auto allowed = requirePermission(reader.user, AppPermission::salaryView); !allowed)
                return salaryReady(allowed.failure());
            return reader.repository->getSalaryReports(reader.school, period.month, period.year);
        },
        "salaryReportsProvider");

} // namespace morvik
