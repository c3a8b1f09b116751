/*
 * Runs the accounting providers in a container signed in as an accountant, without an offline
 * stack, so the repository has no local copy and the documents are the only store. The school in
 * effect comes from a state provider that a test can change. Each test watches the providers it
 * needs, lets the event loop turn where statements are involved, and reads the values from the
 * container. They cover seeding on first view, page by page reading checked against the
 * repository's own answers, and the empty values given without a school.
 */
#include "app/features/accounting/presentation/accounting_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"

#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

namespace morvik {
namespace {

// Holds the school that the container treats as in effect. It starts as "A", and setting it moves
// the providers that depend on it to another school or to none.
const StateProvider<std::optional<QString>>
    ledgerTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                             "ledgerTestSchoolInEffect");

// An accountant of school A, with the offline stack not built.
class LedgerProvidersEnvironment : public testing::SignedInContainer {
public:
    LedgerProvidersEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}) {
        // The override watches the state provider instead of returning a constant; otherwise a
        // later change of school would not reach the accounting providers.
        start({effectiveSchoolIdProvider.overrideWith(
                   [](Ref& ref) -> std::optional<QString> { return ref.watch(ledgerTestSchoolInEffect); }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr)});
    }

    // Counts the whole collection, whatever the school, so a document stored under a wrong or
    // empty school would show as well.
    qsizetype stored(const QString& collection) { return documents().collection(collection).get()->size(); }
};

TEST(AccountingProviders, AccountsOfTheSchoolInEffectAreSeededOnFirstView) {
    LedgerProvidersEnvironment env;
    ProviderContainer& container = env.container();
    const auto repository = container.read(accountingRepositoryProvider);
    ASSERT_TRUE(repository);
    EXPECT_FALSE(repository->hasLocalCopy());

    // The subscription is kept in a variable so that the provider stays watched to the end of the
    // test. The listener does nothing because the values are read from the container. The accounts
    // are there at once, with no turn of the event loop.
    const Subscription accounts = container.watch(accountingAccountsProvider, [](const auto&) {});
    const auto listed = container.read(accountingAccountsProvider);
    ASSERT_TRUE(listed.hasValue());
    ASSERT_EQ(listed.value().size(), 11u);
    EXPECT_EQ(listed.value().front().code, QStringLiteral("1000"));
    EXPECT_EQ(listed.value().back().code, QStringLiteral("5300"));
    EXPECT_EQ(env.stored(collections::finAccounts), 11);
    const auto trail = env.documents().collection(collections::auditLogs).get();
    // Seeding leaves one audit record for the whole chart, not one per account.
    ASSERT_EQ(trail->size(), 1);
    EXPECT_EQ(trail->documents().front().get(QStringLiteral("details")),
              DocumentValue(QStringLiteral("Seeded 11 accounts")));
    EXPECT_EQ(trail->documents().front().get(QStringLiteral("schoolId")), DocumentValue(QStringLiteral("A")));

    ASSERT_TRUE(repository->postFeeCollection(QStringLiteral("A"), QStringLiteral("p1"), Money::fromRupees(250),
                                              QStringLiteral("Cash"), QStringLiteral("Fee payment p1")));
    const Subscription statement = container.watch(accountingIncomeStatementProvider, [](const auto&) {});
    const Subscription cash = container.watch(accountingCashBookProvider, [](const auto&) {});
    // The statements are read on later turns of the event loop.
    testing::drainEvents();
    ASSERT_TRUE(container.read(accountingIncomeStatementProvider).hasValue());
    // There are two levels here: the provider has finished loading, and the statement inside it is
    // present. Without a school the first holds and the second does not.
    ASSERT_TRUE(container.read(accountingIncomeStatementProvider).value().has_value());
    EXPECT_EQ(container.read(accountingIncomeStatementProvider).value()->totalIncome, Money::fromRupees(250));
    EXPECT_EQ(container.read(accountingCashBookProvider).value().size(), 1u);
}

TEST(AccountingProviders, StatementsReadOnePageOfVouchersPerTurnAndAgreeWithTheRepository) {
    LedgerProvidersEnvironment env;
    ProviderContainer& container = env.container();
    const auto repository = container.read(accountingRepositoryProvider);
    ASSERT_TRUE(repository->ensureDefaultChart(QStringLiteral("A")));
    // Two full pages and part of a third.
    const int vouchers = 2 * static_cast<int>(AccountingRepository::listPageSize) + 200;
    const AccountingEngine engine;
    WriteBatch batch = env.documents().batch();
    std::size_t cashLines = 0;
    for (int n = 0; n < vouchers; ++n) {
        JournalEntry entry;
        // Padding to five digits makes the ids sort as text in the order of their numbers.
        entry.id = QStringLiteral("v%1").arg(n, 5, 10, QLatin1Char('0'));
        entry.schoolId = QStringLiteral("A");
        // Vouchers lie a minute apart, so no two share a date and their order is unambiguous.
        entry.date = QDateTime(QDate(2026, 4, 1), QTime(9, 0), Qt::LocalTime).addSecs(60LL * n);
        entry.entryNo = voucherNumber(entry.date, entry.id);
        // Every third voucher is a cash expense; of the others, even numbers go to the bank and
        // odd ones to cash. From 0 to 5, vouchers 0, 1, 3 and 5 touch account 1000 while 2 and 4
        // do not. Amounts grow by a paisa with each number, so a page skipped or read twice
        // changes the totals.
        entry.lines = n % 3 == 0 ? engine.simpleExpenseLines(QStringLiteral("e"), false, Money::fromPaise(1001 + n))
                                 : engine.feeReceiptLines(QStringLiteral("f"), n % 2 == 0, Money::fromPaise(2003 + n));
        for (const JournalLine& line : entry.lines)
            if (line.accountCode == QLatin1String("1000")) ++cashLines;
        batch.set(env.documents().collection(collections::finJournalEntries).doc(entry.id), journalDocument(entry));
        // A commit takes a limited number of writes, so a full batch is committed and a new one
        // started. What is left over is committed after the loop.
        if (batch.size() == maxWritesPerCommit) {
            ASSERT_TRUE(batch.commit());
            batch = env.documents().batch();
        }
    }
    ASSERT_TRUE(batch.commit());

    // Two providers are loading side by side, and each must keep to its own pages without
    // finishing early.
    const Subscription trial = container.watch(accountingTrialBalanceProvider, [](const auto&) {});
    const Subscription ledger = container.watch(accountingLedgerProvider(QStringLiteral("1000")), [](const auto&) {});
    // A page per turn: the third page is read on the second turn after the first, the answer on the next.
    for (int turn = 0; turn < 2; ++turn) {
        EXPECT_TRUE(container.read(accountingTrialBalanceProvider).isLoading()) << turn;
        EXPECT_TRUE(container.read(accountingLedgerProvider(QStringLiteral("1000"))).isLoading()) << turn;
        QCoreApplication::processEvents();
    }
    testing::drainEvents();
    ASSERT_TRUE(container.read(accountingTrialBalanceProvider).hasValue());
    // The rows are compared whole with what the repository works out from the same vouchers, so
    // reading in pages may not change any figure.
    EXPECT_EQ(container.read(accountingTrialBalanceProvider).value(),
              repository->trialBalance(QStringLiteral("A")).value());
    const auto movements = container.read(accountingLedgerProvider(QStringLiteral("1000")));
    ASSERT_TRUE(movements.hasValue());
    EXPECT_EQ(movements.value(), repository->ledger(QStringLiteral("A"), QStringLiteral("1000")).value());
    // The count comes from the loop that wrote the vouchers and not from the repository, so a
    // mistake shared by both readings would still show.
    EXPECT_EQ(movements.value().size(), cashLines);
}

TEST(AccountingProviders, WithoutASchoolTheyGiveTheirEmptyValuesAndStoreNothing) {
    LedgerProvidersEnvironment env;
    ProviderContainer& container = env.container();
    // The school is cleared before anything is watched; otherwise the first view of the accounts
    // would seed the chart of A.
    container.set(ledgerTestSchoolInEffect, std::optional<QString>());
    const Subscription accounts = container.watch(accountingAccountsProvider, [](const auto&) {});
    const Subscription trial = container.watch(accountingTrialBalanceProvider, [](const auto&) {});
    const Subscription sheet = container.watch(accountingBalanceSheetProvider, [](const auto&) {});
    const Subscription bank = container.watch(accountingBankBookProvider, [](const auto&) {});
    testing::drainEvents();
    EXPECT_TRUE(container.read(accountingAccountsProvider).value().empty());
    EXPECT_TRUE(container.read(accountingTrialBalanceProvider).value().empty());
    // The balance sheet is absent, not a sheet of zeros, while the lists are simply empty.
    EXPECT_FALSE(container.read(accountingBalanceSheetProvider).value().has_value());
    EXPECT_TRUE(container.read(accountingBankBookProvider).value().empty());
    EXPECT_EQ(env.stored(collections::finAccounts), 0);

    // An empty school id counts as no school. The accounts are still being watched, so the change
    // reaches them, and it must not seed a chart under an empty id.
    container.set(ledgerTestSchoolInEffect, std::optional<QString>(QString()));
    EXPECT_TRUE(container.read(accountingAccountsProvider).value().empty());
    EXPECT_EQ(env.stored(collections::finAccounts), 0);
}

} // namespace
} // namespace morvik
