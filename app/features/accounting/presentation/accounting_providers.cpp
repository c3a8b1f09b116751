/*
 * Wires the general ledger to the application's state: one provider binds the repository to the
 * database, the offline stack and the signed-in user, another makes the posting service, and the
 * rest give the ledger's lists and statements. The data providers start by finding the school in
 * effect and its repository, and succeed with an empty value when either is missing. Lists are
 * then read in one call, while statements and an account's ledger go through a stepwise read that
 * yields to the event loop between pages. Failures travel as FailureOr values on both paths.
 */
#include "app/features/accounting/presentation/accounting_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <functional>

namespace morvik {

namespace {

// The repository with what it reaches, which goes after it.
struct BoundAccountingRepository {
    // Members are destroyed in reverse order, so the repository goes first, while the database and
    // the stack it was given are still held. Moving it above them would break that.
    std::shared_ptr<DocumentDatabase> documents;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    // Optional because it can be built only after the options have been gathered; it is filled
    // before the holder is handed out.
    std::optional<AccountingRepository> repository;
};

// The school in effect with its repository; none when either is missing.
struct SchoolLedger {
    // Shared, so a stepwise read can keep the repository alive over several turns even if the
    // provider has replaced it meanwhile.
    std::shared_ptr<AccountingRepository> repository;
    QString schoolId;
};

// Uses watch and not read, so a provider calling this depends on both the school and the
// repository. An empty school id counts as no school, and in that case the repository is not asked
// for at all.
std::optional<SchoolLedger> schoolLedger(Ref& ref) {
    const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
    if (!school || school->isEmpty()) return std::nullopt;
    std::shared_ptr<AccountingRepository> repository = ref.watch(accountingRepositoryProvider);
    if (!repository) return std::nullopt;
    return SchoolLedger{std::move(repository), *school};
}

// The read of the school in effect's ledger, its failure included; the empty value without one.
template <class T, class Read> FailureOr<T> readOfSchool(Ref& ref, Read read) {
    const auto ledger = schoolLedger(ref);
    // The empty value is a success, so a screen without a school shows its empty state and not an
    // error.
    if (!ledger) return T{};
    return read(*ledger->repository, ledger->schoolId);
}

// One statement made of the books read a page per turn of the event loop, so that no turn holds more
// than one page of vouchers.
template <class T> struct StepwiseStatement {
    using Make = std::function<FailureOr<T>(const AccountingRepository&, const LedgerBooks&)>;

    // The parameter has been moved from by the time the read is made, so the read is built from
    // the member. This relies on the repository being declared before the read.
    StepwiseStatement(std::shared_ptr<AccountingRepository> ledger, const QString& school,
                      std::optional<QString> accountCode, Make makeOf)
        : repository(std::move(ledger)), read(*repository, school, std::move(accountCode)), make(std::move(makeOf)) {
        // The promise must be started before a result is added and finished afterwards; advance
        // does both of those.
        promise.start();
    }

    // Takes a step now and, while the read is not over, the next on a later turn.
    static void advance(const std::shared_ptr<StepwiseStatement>& run) {
        // A true answer means the read is over. A read of three steps takes the first inside the
        // provider's own call and the other two on later turns, and the result is made in the same
        // turn as the third.
        if (!run->read.step()) {
            // The zero timer lets pending events run before the next step. Its handler holds the
            // run by shared pointer, which is what keeps the run alive once statementInSteps has
            // returned.
            QTimer::singleShot(0, [run] { advance(run); });
            return;
        }
        // Taking the books uses up the read, so no step may follow.
        const FailureOr<LedgerBooks> books = std::move(run->read).books();
        // When the books could not be read, the statement is not attempted and their failure
        // becomes the result, carried as a value and not as an exception.
        run->promise.addResult(books ? run->make(*run->repository, *books) : FailureOr<T>(books.failure()));
        run->promise.finish();
    }

    // Must stay above the read, which is constructed from it.
    std::shared_ptr<AccountingRepository> repository;
    AccountingRepository::BooksRead read;
    Make make;
    QPromise<FailureOr<T>> promise;
};

// Starts a stepwise run and returns its future. Without a school or repository the future is
// already finished and holds the given empty value. An account code is handed on to the read of
// the books; the statements of the whole ledger leave it out.
template <class T>
QFuture<FailureOr<T>> statementInSteps(Ref& ref, T none, typename StepwiseStatement<T>::Make make,
                                       std::optional<QString> accountCode = std::nullopt) {
    const auto ledger = schoolLedger(ref);
    if (!ledger) return QtFuture::makeReadyFuture(FailureOr<T>(std::move(none)));
    auto run = std::make_shared<StepwiseStatement<T>>(ledger->repository, ledger->schoolId, std::move(accountCode),
                                                      std::move(make));
    // The future shares the promise's state, so it stays usable after the run itself is gone. The
    // first step below may already finish it.
    QFuture<FailureOr<T>> future = run->promise.future();
    StepwiseStatement<T>::advance(run);
    return future;
}

} // namespace

const Provider<std::shared_ptr<AccountingRepository>> accountingRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<AccountingRepository> {
        // The repository takes the database by reference, so a closed database has to end here
        // with null. Callers test for that before using the repository.
        std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        const RegisterAccessSources access = watchRegisterAccess(ref);
        auto held = std::make_shared<BoundAccountingRepository>();
        held->documents = documents;
        AccountingRepositoryOptions options;
        std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
        // The local copy and the queue are handed over together or not at all. They are raw
        // pointers into the stack, so the stack is stored in the holder alongside them.
        if (stack && stack->isReady()) {
            held->stack = stack;
            options.localDb = &stack->localDb();
            options.queue = &stack->syncQueue();
        }
        options.audit = ref.watch(auditLoggerProvider);
        options.currentUser = access.currentUser;
        options.schoolInEffect = access.schoolInEffect;
        options.clock = ref.watch(clockProvider);
        held->repository.emplace(*documents, std::move(options));
        // The pointer refers to the repository but shares ownership of the whole holder. Whoever
        // keeps the repository thus keeps its database and stack too, and the last one to let go
        // releases them together.
        return std::shared_ptr<AccountingRepository>(held, &*held->repository);
    },
    "accountingRepositoryProvider");

// Unlike the repository, the service is made even while the database is not open, so this provider
// does not give null. The source functions hold shared pointers and return whatever was there at
// creation, null included.
const Provider<std::shared_ptr<AccountingPostingService>> accountingPostingServiceProvider(
    [](Ref& ref) -> std::shared_ptr<AccountingPostingService> {
        std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
        const Clock* clock = ref.watch(clockProvider);
        return std::make_shared<AccountingPostingService>(
            AccountingPostingService::Sources{[documents] { return documents; }, [stack] { return stack; }, clock});
    },
    "accountingPostingServiceProvider");

const FutureProvider<std::vector<Account>> accountingAccountsProvider =
    FutureProvider<std::vector<Account>>::autoDispose(
        [](Ref& ref) {
            return readOfSchool<std::vector<Account>>(ref, [](AccountingRepository& repository, const QString& school) {
                // The chart is seeded before the listing, so a school without accounts gets the
                // standard ones in the same load. Reading this provider can therefore write. If
                // seeding fails, its failure is the result and nothing is listed.
                if (auto seeded = repository.ensureDefaultChart(school); !seeded) return seeded;
                return repository.listAccounts(school);
            });
        },
        "accountingAccountsProvider");

const FutureProvider<std::vector<JournalEntry>> accountingJournalsProvider =
    FutureProvider<std::vector<JournalEntry>>::autoDispose(
        [](Ref& ref) {
            return readOfSchool<std::vector<JournalEntry>>(ref,
                                                           [](AccountingRepository& repository, const QString& school) {
                                                               return repository.listJournals(school);
                                                           });
        },
        "accountingJournalsProvider");

// Runs its own read of the books, separate from those of the income statement and the balance
// sheet, so each can load or fail by itself.
const FutureProvider<std::vector<TrialBalanceRow>> accountingTrialBalanceProvider =
    FutureProvider<std::vector<TrialBalanceRow>>::autoDispose(
        [](Ref& ref) {
            return statementInSteps<std::vector<TrialBalanceRow>>(
                ref, {}, [](const AccountingRepository& repository, const LedgerBooks& books) {
                    return FailureOr<std::vector<TrialBalanceRow>>(repository.trialBalanceOf(books));
                });
        },
        "accountingTrialBalanceProvider");

// The optional tells a missing school (nullopt) from a statement whose figures are all zero. The
// balance sheet does the same.
const FutureProvider<std::optional<IncomeStatement>> accountingIncomeStatementProvider =
    FutureProvider<std::optional<IncomeStatement>>::autoDispose(
        [](Ref& ref) {
            return statementInSteps<std::optional<IncomeStatement>>(
                ref, std::nullopt, [](const AccountingRepository& repository, const LedgerBooks& books) {
                    return FailureOr<std::optional<IncomeStatement>>(repository.incomeStatementOf(books));
                });
        },
        "accountingIncomeStatementProvider");

const FutureProvider<std::optional<BalanceSheet>> accountingBalanceSheetProvider =
    FutureProvider<std::optional<BalanceSheet>>::autoDispose(
        [](Ref& ref) {
            return statementInSteps<std::optional<BalanceSheet>>(
                ref, std::nullopt, [](const AccountingRepository& repository, const LedgerBooks& books) {
                    return FailureOr<std::optional<BalanceSheet>>(repository.balanceSheetOf(books));
                });
        },
        "accountingBalanceSheetProvider");

// Each account code has its own value. The code is used twice, to read the books and to pick the
// movements from them, and the two must agree.
const FutureProviderFamily<std::vector<LedgerMovement>, QString> accountingLedgerProvider =
    FutureProvider<std::vector<LedgerMovement>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& accountCode) {
            return statementInSteps<std::vector<LedgerMovement>>(
                ref, {},
                [accountCode](const AccountingRepository& repository, const LedgerBooks& books) {
                    return repository.ledgerOf(books, accountCode);
                },
                accountCode);
        },
        "accountingLedgerProvider");

// Read in one call within the provider and not page by page, as are the bank book and the
// journals.
const FutureProvider<std::vector<JournalEntry>> accountingCashBookProvider =
    FutureProvider<std::vector<JournalEntry>>::autoDispose(
        [](Ref& ref) {
            return readOfSchool<std::vector<JournalEntry>>(
                ref,
                [](AccountingRepository& repository, const QString& school) { return repository.cashBook(school); });
        },
        "accountingCashBookProvider");

const FutureProvider<std::vector<JournalEntry>> accountingBankBookProvider =
    FutureProvider<std::vector<JournalEntry>>::autoDispose(
        [](Ref& ref) {
            return readOfSchool<std::vector<JournalEntry>>(
                ref,
                [](AccountingRepository& repository, const QString& school) { return repository.bankBook(school); });
        },
        "accountingBankBookProvider");

} // namespace morvik
