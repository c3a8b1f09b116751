#include "app/features/accounting/presentation/accounting_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/session/session_providers.h"

namespace morvik {

namespace {

// The repository with what it reaches, which goes after it.
struct BoundAccountingRepository {
    std::shared_ptr<DocumentDatabase> documents;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    std::optional<AccountingRepository> repository;
};

// The school in effect with its repository; none when either is missing.
struct SchoolLedger {
    std::shared_ptr<AccountingRepository> repository;
    QString schoolId;
};

std::optional<SchoolLedger> schoolLedger(Ref& ref) {
    const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
    if (!school || school->isEmpty()) return std::nullopt;
    std::shared_ptr<AccountingRepository> repository = ref.watch(accountingRepositoryProvider);
    if (!repository) return std::nullopt;
    return SchoolLedger{std::move(repository), *school};
}

template <class T, class Read> FailureOr<T> listOrEmpty(Ref& ref, Read read) {
    const auto ledger = schoolLedger(ref);
    if (!ledger) return T{};
    auto value = read(*ledger->repository, ledger->schoolId);
    return value ? std::move(*value) : T{};
}

template <class T, class Read> FailureOr<std::optional<T>> valueOrNone(Ref& ref, Read read) {
    const auto ledger = schoolLedger(ref);
    if (!ledger) return std::optional<T>();
    auto value = read(*ledger->repository, ledger->schoolId);
    return value ? std::optional<T>(std::move(*value)) : std::optional<T>();
}

} // namespace

const Provider<std::shared_ptr<AccountingRepository>> accountingRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<AccountingRepository> {
        std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        const RegisterAccessSources access = watchRegisterAccess(ref);
        auto held = std::make_shared<BoundAccountingRepository>();
        held->documents = documents;
        AccountingRepositoryOptions options;
        std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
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
        return std::shared_ptr<AccountingRepository>(held, &*held->repository);
    },
    "accountingRepositoryProvider");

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
            return listOrEmpty<std::vector<Account>>(ref, [](AccountingRepository& repository, const QString& school) {
                if (auto seeded = repository.ensureDefaultChart(school); !seeded) return seeded;
                return repository.listAccounts(school);
            });
        },
        "accountingAccountsProvider");

const FutureProvider<std::vector<JournalEntry>> accountingJournalsProvider =
    FutureProvider<std::vector<JournalEntry>>::autoDispose(
        [](Ref& ref) {
            return listOrEmpty<std::vector<JournalEntry>>(ref,
                                                          [](AccountingRepository& repository, const QString& school) {
                                                              return repository.listJournals(school);
                                                          });
        },
        "accountingJournalsProvider");

const FutureProvider<std::vector<TrialBalanceRow>> accountingTrialBalanceProvider =
    FutureProvider<std::vector<TrialBalanceRow>>::autoDispose(
        [](Ref& ref) {
            return listOrEmpty<std::vector<TrialBalanceRow>>(
                ref, [](AccountingRepository& repository, const QString& school) {
                    return repository.trialBalance(school);
                });
        },
        "accountingTrialBalanceProvider");

const FutureProvider<std::optional<IncomeStatement>> accountingIncomeStatementProvider =
    FutureProvider<std::optional<IncomeStatement>>::autoDispose(
        [](Ref& ref) {
            return valueOrNone<IncomeStatement>(ref, [](AccountingRepository& repository, const QString& school) {
                return repository.incomeStatement(school);
            });
        },
        "accountingIncomeStatementProvider");

const FutureProvider<std::optional<BalanceSheet>> accountingBalanceSheetProvider =
    FutureProvider<std::optional<BalanceSheet>>::autoDispose(
        [](Ref& ref) {
            return valueOrNone<BalanceSheet>(ref, [](AccountingRepository& repository, const QString& school) {
                return repository.balanceSheet(school);
            });
        },
        "accountingBalanceSheetProvider");

const FutureProvider<std::vector<JournalEntry>> accountingCashBookProvider =
    FutureProvider<std::vector<JournalEntry>>::autoDispose(
        [](Ref& ref) {
            return listOrEmpty<std::vector<JournalEntry>>(
                ref,
                [](AccountingRepository& repository, const QString& school) { return repository.cashBook(school); });
        },
        "accountingCashBookProvider");

const FutureProvider<std::vector<JournalEntry>> accountingBankBookProvider =
    FutureProvider<std::vector<JournalEntry>>::autoDispose(
        [](Ref& ref) {
            return listOrEmpty<std::vector<JournalEntry>>(
                ref,
                [](AccountingRepository& repository, const QString& school) { return repository.bankBook(school); });
        },
        "accountingBankBookProvider");

} // namespace morvik
