/*
 * Builds one HR repository and turns its live reads into the lists that HR pages watch. The
 * repository comes first; streamHrList then chooses between the school's records and the user's
 * own and forwards each event of the repository's watch into the provider's sink. The list
 * providers differ in the area they ask about and the repository method they call, while the
 * labels and the active masters are derived from those lists. A dependency taken with `ref.watch`
 * rebuilds its dependant when it changes; one taken with `ref.read` is only looked at during a
 * build.
 */
#include "app/features/hr/presentation/hr_providers.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/hr/domain/hr_access.h"

#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// The repository with what it reaches, which goes after it.
struct BoundHrRepository {
    // The order of these fields matters: members are destroyed from last to first, so the
    // repository goes before the stack whose store and queue it points into, and before the
    // database it was built on. With `repository` moved up, it would outlive what it points at.
    std::shared_ptr<DocumentDatabase> documents;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    // Empty when the holder is made; emplace fills it once the options are complete.
    std::optional<HrRepository> repository;
};

} // namespace

const Provider<std::shared_ptr<HrRepository>> hrRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<HrRepository> {
        // Watched, so a null answer given before the database opens is replaced when this provider
        // yields one.
        std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        auto held = std::make_shared<BoundHrRepository>();
        held->documents = documents;
        HrRepositoryOptions options;
        // Read, not watched: a stack that becomes ready later does not by itself rebuild the
        // repository. Without a ready stack, localDb and queue keep the defaults of
        // HrRepositoryOptions.
        if (std::shared_ptr<HybridOfflineBootstrap> stack = ref.read(hybridOfflineBootstrapProvider);
            stack && stack->isReady()) {
            // The two options below are bare addresses inside the stack, so the holder must own
            // the stack for as long as the repository exists.
            held->stack = stack;
            options.localDb = &stack->localDb();
            options.queue = &stack->syncQueue();
        }
        options.audit = ref.watch(auditLoggerProvider);
        // Must be set before resolveActor, which is built from it.
        options.access = watchRegisterAccess(ref);
        options.resolveActor = hrActorResolver(options.access);
        options.clock = ref.watch(clockProvider);
        options.storage = ref.watch(fileStorageProvider);
        options.posting = ref.watch(accountingPostingServiceProvider);
        held->repository.emplace(*documents, std::move(options));
        // An aliasing pointer: it points at the repository but shares ownership of the whole
        // holder. A caller that keeps it therefore also keeps the database and the stack, even
        // after the provider has built a new repository.
        return std::shared_ptr<HrRepository>(held, &*held->repository);
    },
    "hrRepositoryProvider");

namespace {

// The repository's live read of `area` for the signed-in user, into the sink: the school-wide list or the
// user's own, by the access table; one empty list with nobody signed in.
template <class T, class Watch>
Subscription streamHrList(Ref& ref, StreamSink<std::vector<T>> sink, HrArea area, Watch watch) {
    // The user, the school and the repository are all watched before the first early return. If a
    // return came before one of these watches, a later change of that value would not run this
    // body again. The school id itself is not used here, only its changes.
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    (void)ref.watch(effectiveSchoolIdProvider);
    const std::shared_ptr<HrRepository> repository = ref.watch(hrRepositoryProvider);
    // Tested before the repository, so nobody signed in gives an empty list rather than a failure,
    // even while the database is closed.
    if (!user) {
        sink.add(std::vector<T>());
        return Subscription();
    }
    if (!repository) {
        sink.add(ServerFailure(QStringLiteral("The document database is not open")));
        return Subscription();
    }
    // Stays empty for a school-wide reader. For others it carries the account id: a user "u7"
    // without school-wide reach passes "u7" to `watch`.
    std::optional<QString> own;
    if (hrListReach(user, area) != HrListReach::schoolWide) own = user->uid;
    // The sink is captured by value because events can arrive after this function has returned.
    // The returned subscription is what the provider holds to end the read.
    return watch(
        *repository, [sink](const FailureOr<std::vector<T>>& event) { sink.add(event); }, own);
}

// An error is tested first, so a failed list gives nothing even if it still carries earlier
// records. The copy keeps the order: A active, B inactive, C active gives A, C.
template <class T> std::vector<T> activeHrMasters(const AsyncValue<std::vector<T>>& all) {
    std::vector<T> active;
    if (all.hasError()) return active;
    if (const std::vector<T>* records = all.valueOrNull())
        std::copy_if(records->begin(), records->end(), std::back_inserter(active),
                     [](const T& record) { return record.active; });
    return active;
}

} // namespace

const StreamProvider<std::vector<HrEmployee>> hrEmployeesProvider(
    [](Ref& ref, StreamSink<std::vector<HrEmployee>> sink) {
        return streamHrList(ref, std::move(sink), HrArea::employees,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>& own) {
                                return repository.watchEmployees(std::move(listener), own);
                            });
    },
    "hrEmployeesProvider");

const Provider<AsyncValue<RecordLabels>> hrEmployeeLabelsProvider = Provider<AsyncValue<RecordLabels>>::autoDispose(
    [](Ref& ref) {
        // whenData converts only a loaded list, so no labels are built from a loading or failed
        // one.
        return ref.watch(hrEmployeesProvider).whenData([](const std::vector<HrEmployee>& employees) {
            RecordLabels labels;
            for (const HrEmployee& employee : employees)
                labels.insert(employee.id, employee.label());
            return labels;
        });
    },
    "hrEmployeeLabelsProvider");

namespace {

Subscription streamHrLeaves(Ref& ref, StreamSink<std::vector<LeaveRequest>> sink, const LeaveListQuery& query) {
    // The lambda is called before streamHrList returns, so capturing the query by reference is
    // enough, also for the temporary one that hrLeavesProvider passes.
    return streamHrList(ref, std::move(sink), HrArea::leaveRequests,
                        [&query](const HrRepository& repository, auto listener, const std::optional<QString>& own) {
                            return repository.watchLeaves(std::move(listener), own, query);
                        });
}

} // namespace

const StreamProvider<std::vector<LeaveRequest>> hrLeavesProvider(
    [](Ref& ref, StreamSink<std::vector<LeaveRequest>> sink) {
        return streamHrLeaves(ref, std::move(sink), LeaveListQuery{});
    },
    "hrLeavesProvider");

// Each query gets its own stream, released when it is no longer watched, whereas hrLeavesProvider
// runs the one default query.
const StreamProviderFamily<std::vector<LeaveRequest>, LeaveListQuery> hrLeaveListProvider =
    StreamProvider<std::vector<LeaveRequest>>::autoDisposeFamily<LeaveListQuery>(
        [](Ref& ref, const LeaveListQuery& query, StreamSink<std::vector<LeaveRequest>> sink) {
            return streamHrLeaves(ref, std::move(sink), query);
        },
        "hrLeaveListProvider");

const StreamProvider<std::vector<HrDepartment>> hrDepartmentsProvider(
    [](Ref& ref, StreamSink<std::vector<HrDepartment>> sink) {
        // The account id is left unnamed and not passed on, so watchDepartments is called the same
        // way whatever the user's reach. Designations, leads and salary structures do likewise.
        return streamHrList(ref, std::move(sink), HrArea::departments,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>&) {
                                return repository.watchDepartments(std::move(listener));
                            });
    },
    "hrDepartmentsProvider");

const StreamProvider<std::vector<HrDesignation>> hrDesignationsProvider(
    [](Ref& ref, StreamSink<std::vector<HrDesignation>> sink) {
        return streamHrList(ref, std::move(sink), HrArea::designations,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>&) {
                                return repository.watchDesignations(std::move(listener));
                            });
    },
    "hrDesignationsProvider");

// Watches the full list instead of starting a second read, so both views change together.
const Provider<std::vector<HrDepartment>> hrActiveDepartmentsProvider =
    Provider<std::vector<HrDepartment>>::autoDispose(
        [](Ref& ref) { return activeHrMasters(ref.watch(hrDepartmentsProvider)); }, "hrActiveDepartmentsProvider");

const Provider<std::vector<HrDesignation>> hrActiveDesignationsProvider =
    Provider<std::vector<HrDesignation>>::autoDispose(
        [](Ref& ref) { return activeHrMasters(ref.watch(hrDesignationsProvider)); }, "hrActiveDesignationsProvider");

// Computes once per build instead of following the records: a changed employee or lead does not
// alter the figures until the provider is invalidated or one of its three watched values changes.
// The guards come in the same order as in streamHrList.
const FutureProvider<HrFigures> hrAnalyticsProvider = FutureProvider<HrFigures>::autoDispose(
    [](Ref& ref) -> FailureOr<HrFigures> {
        const std::optional<AppUser> user = ref.watch(signedInUserProvider);
        (void)ref.watch(effectiveSchoolIdProvider);
        const std::shared_ptr<HrRepository> repository = ref.watch(hrRepositoryProvider);
        if (!user) return HrFigures{};
        if (!repository) return ServerFailure(QStringLiteral("The document database is not open"));
        return repository->analytics();
    },
    "hrAnalyticsProvider");

const StreamProvider<std::vector<CrmLead>> hrLeadsProvider(
    [](Ref& ref, StreamSink<std::vector<CrmLead>> sink) {
        return streamHrList(ref, std::move(sink), HrArea::crmLeads,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>&) {
                                return repository.watchLeads(std::move(listener));
                            });
    },
    "hrLeadsProvider");

const StreamProvider<std::vector<PerformanceReview>> hrReviewsProvider(
    [](Ref& ref, StreamSink<std::vector<PerformanceReview>> sink) {
        // Here the account id is passed on, so a user without school-wide reach gets only the
        // reviews tied to that id.
        return streamHrList(ref, std::move(sink), HrArea::performanceReviews,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>& own) {
                                return repository.watchReviews(std::move(listener), own);
                            });
    },
    "hrReviewsProvider");

const StreamProvider<std::vector<HrDocument>> hrDocumentsProvider(
    [](Ref& ref, StreamSink<std::vector<HrDocument>> sink) {
        return streamHrList(ref, std::move(sink), HrArea::documents,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>& own) {
                                return repository.watchDocuments(std::move(listener), own);
                            });
    },
    "hrDocumentsProvider");

namespace {

Subscription streamHrPayslips(Ref& ref, StreamSink<std::vector<Payslip>> sink, const PayrollPeriod& period) {
    return streamHrList(
        ref, std::move(sink), HrArea::payslips,
        [&period](const HrRepository& repository, auto listener, const std::optional<QString>& own) {
            // The reach travels inside the filter with the month. For March 2025, user "u7"
            // without school-wide reach asks for {3, 2025, "u7"}; a school-wide reader asks for
            // {3, 2025, empty}.
            return repository.watchPayslips(std::move(listener), PayslipFilter{period.month, period.year, own});
        });
}

} // namespace

const StreamProviderFamily<std::vector<Payslip>, PayrollPeriod> hrPeriodPayslipsProvider =
    StreamProvider<std::vector<Payslip>>::autoDisposeFamily<PayrollPeriod>(
        [](Ref& ref, const PayrollPeriod& period, StreamSink<std::vector<Payslip>> sink) {
            return streamHrPayslips(ref, std::move(sink), period);
        },
        "hrPeriodPayslipsProvider");

const StreamProvider<std::vector<Payslip>> hrPayslipsProvider(
    [](Ref& ref, StreamSink<std::vector<Payslip>> sink) {
        // The clock is only read, so the month does not roll over by itself: a stream built on 31
        // March keeps showing March on 1 April until a change of user, school or repository
        // rebuilds it.
        const QDate today = (*ref.read(clockProvider)).now().date();
        return streamHrPayslips(ref, std::move(sink), PayrollPeriod{today.month(), today.year()});
    },
    "hrPayslipsProvider");

const StreamProvider<std::vector<SalaryStructure>> hrSalaryStructuresProvider(
    [](Ref& ref, StreamSink<std::vector<SalaryStructure>> sink) {
        return streamHrList(ref, std::move(sink), HrArea::salaryStructures,
                            [](const HrRepository& repository, auto listener, const std::optional<QString>&) {
                                return repository.watchSalaryStructures(std::move(listener));
                            });
    },
    "hrSalaryStructuresProvider");

// The list is written out by hand, so a value added to EmploymentType does not appear until it is
// added here. Watching the repository only causes a rebuild; the result is the same each time.
const Provider<std::vector<EmploymentType>> hrEmploymentTypesProvider(
    [](Ref& ref) {
        (void)ref.watch(hrRepositoryProvider);
        return std::vector<EmploymentType>{
            EmploymentType::permanent, EmploymentType::contract, EmploymentType::partTime, EmploymentType::temporary,
            EmploymentType::intern,    EmploymentType::guest,    EmploymentType::custom};
    },
    "hrEmploymentTypesProvider");

} // namespace morvik
