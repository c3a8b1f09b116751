/*
 * Wires fee data to the session: it chooses the repository, works out the default academic year
 * and offers the reads the fee screens watch. Each read goes through feeRead, which finds the
 * school and repository before calling the repository method, and an empty year in a key is
 * replaced by the default year. The inputs are watched rather than merely read, so a change of
 * user, school or repository makes the dependent values recompute. After a change to fee data,
 * refreshFeeFigures discards the figures drawn from it.
 */
#include "app/features/fees/presentation/fee_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/academic_session.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/features/fees/data/hybrid_fee_repository.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// Academic years read to find the current one.
constexpr qint64 yearsRead = 200;

// The signed-in user's school for the fee data, or none when nobody is signed in.
std::optional<QString> feeSchool(Ref& ref) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    if (!user) return std::nullopt;
    if (const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider)) return *school;
    // An empty string means signed in without a school, which callers can tell from nobody being
    // signed in.
    return user->schoolId.value_or(QString());
}

QString yearOrDefault(Ref& ref, const QString& year) {
    // The default year becomes a dependency only when the key is empty; a read for a named year
    // does not rerun when the default changes.
    return year.isEmpty() ? ref.watch(feeDefaultAcademicYearProvider) : year;
}

// Runs a read of the school's fee data, or gives `empty` when nobody is signed in.
template <class T, class Read> FailureOr<T> feeRead(Ref& ref, T empty, Read read) {
    // Being signed out counts as success with the empty value, so screens show their empty state;
    // a missing repository is reported as a failure. The callback runs before this function
    // returns, so it may capture its caller's locals by reference.
    const std::optional<QString> school = feeSchool(ref);
    if (!school) return empty;
    const std::shared_ptr<FeeRepository> repository = ref.watch(feeRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    return read(*repository, *school);
}

// Both ends count, compared as local dates. A year from 1 April 2024 to 31 March 2025 holds 31
// March 2025 but not 1 April 2025. Inactive years and those with an invalid date never match.
bool holds(const AcademicYear& year, const QDate& day) {
    return year.active && year.startDate.isValid() && year.endDate.isValid() &&
           year.startDate.toLocalTime().date() <= day && day <= year.endDate.toLocalTime().date();
}

} // namespace

const Provider<std::shared_ptr<FeeRepository>> feeRepositoryProvider =
    Provider<std::shared_ptr<FeeRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<FeeRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // The null travels on to feeRead and to the payment form, which both turn it into the
            // database-unavailable failure.
            if (!documents) return nullptr;
            const RegisterAccessSources access = watchRegisterAccess(ref);
            std::shared_ptr<AccountingPostingService> posting = ref.watch(accountingPostingServiceProvider);
            const Clock* clock = ref.watch(clockProvider);
            auto cloud = std::make_shared<FeeRepositoryImpl>(*documents, posting, *clock, access);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            // Until the offline stack is there and ready, the cloud repository serves alone.
            // Otherwise the hybrid one wraps that same cloud repository and shares its posting
            // service and access sources.
            if (!stack || !stack->isReady()) return cloud;
            return stackBoundRepository<FeeRepository>(
                stack, std::make_shared<HybridFeeRepository>(cloud, OfflineRegisterStore::servicesOf(*stack), posting,
                                                             access));
        },
        "feeRepositoryProvider");

// Names the year used when a screen does not ask for one. The first listed year that holds today
// and has a non-blank name wins, so the listing's order decides between overlapping years. With no
// school, no match or a failed listing, the name is derived from today's date, so this provider
// reports no error.
const Provider<QString> feeDefaultAcademicYearProvider = Provider<QString>::autoDispose(
    [](Ref& ref) -> QString {
        const QDate today = ref.watch(clockProvider)->now().toLocalTime().date();
        const std::optional<QString> school = feeSchool(ref);
        const std::shared_ptr<AcademicYearRepository> years = ref.watch(academicYearRepositoryProvider);
        if (school && !school->isEmpty() && years) {
            StructureQueryParams params;
            params.limit = yearsRead;
            if (auto listed = years->getAcademicYears(params, *school))
                for (const AcademicYear& year : *listed)
                    if (holds(year, today) && !year.name.trimmed().isEmpty()) return year.name.trimmed();
        }
        return academicSessionName(today);
    },
    "feeDefaultAcademicYearProvider");

const FutureProviderFamily<std::vector<FeeStructure>, QString> feeStructuresProvider =
    FutureProvider<std::vector<FeeStructure>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& year) -> FailureOr<std::vector<FeeStructure>> {
            return feeRead(ref, std::vector<FeeStructure>{}, [&](FeeRepository& fees, const QString& school) {
                return fees.getFeeStructures(school, yearOrDefault(ref, year));
            });
        },
        "feeStructuresProvider");

const FutureProviderFamily<ReadableRecords<FeeLedger>, QString> studentLedgersProvider =
    FutureProvider<ReadableRecords<FeeLedger>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& year) -> FailureOr<ReadableRecords<FeeLedger>> {
            return feeRead(ref, ReadableRecords<FeeLedger>{}, [&](FeeRepository& fees, const QString& school) {
                return fees.getStudentLedgerList(school, yearOrDefault(ref, year));
            });
        },
        "studentLedgersProvider");

const FutureProviderFamily<std::optional<FeeLedger>, StudentFeeLedgerKey> studentFeeLedgerProvider =
    FutureProvider<std::optional<FeeLedger>>::autoDisposeFamily<StudentFeeLedgerKey>(
        [](Ref& ref, const StudentFeeLedgerKey& key) -> FailureOr<std::optional<FeeLedger>> {
            // The key carries both student and year, so the same student's ledgers of two years
            // are separate entries.
            return feeRead(ref, std::optional<FeeLedger>(), [&](FeeRepository& fees, const QString& school) {
                return fees.getLedgerForStudent(school, key.studentId, yearOrDefault(ref, key.academicYear));
            });
        },
        "studentFeeLedgerProvider");

const FutureProviderFamily<std::vector<FeePayment>, QString> feePaymentsProvider =
    FutureProvider<std::vector<FeePayment>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& ledgerId) -> FailureOr<std::vector<FeePayment>> {
            // Keyed by the ledger's id alone, with no year to resolve.
            return feeRead(ref, std::vector<FeePayment>{}, [&](FeeRepository& fees, const QString& school) {
                return fees.getPayments(school, ledgerId);
            });
        },
        "feePaymentsProvider");

const FutureProviderFamily<FeeDashboardMetrics, QString> feeDashboardMetricsProvider =
    FutureProvider<FeeDashboardMetrics>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& year) -> FailureOr<FeeDashboardMetrics> {
            // When nobody is signed in the map has no keys, so each dashboard card shows its dash
            // instead of a zero.
            return feeRead(ref, FeeDashboardMetrics(Json::object()), [&](FeeRepository& fees, const QString& school) {
                return fees.getDashboardMetrics(school, yearOrDefault(ref, year));
            });
        },
        "feeDashboardMetricsProvider");

// Invalidates whole families, not single keys, because one payment alters the ledger list, the
// student's ledger, its payments and the dashboard totals together. Fee structures and the default
// year are left as they are.
void refreshFeeFigures(ProviderContainer& container) {
    container.invalidate(studentLedgersProvider);
    container.invalidate(studentFeeLedgerProvider);
    container.invalidate(feePaymentsProvider);
    container.invalidate(feeDashboardMetricsProvider);
}

} // namespace morvik
