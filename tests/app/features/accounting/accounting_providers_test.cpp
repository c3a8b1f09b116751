#include "app/features/accounting/presentation/accounting_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "morvik/platform/collection_names.h"

#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const StateProvider<std::optional<QString>>
    ledgerTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                             "ledgerTestSchoolInEffect");

// An accountant of school A, with the offline stack not built.
class LedgerProvidersEnvironment : public testing::SignedInContainer {
public:
    LedgerProvidersEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}) {
        start({effectiveSchoolIdProvider.overrideWith(
                   [](Ref& ref) -> std::optional<QString> { return ref.watch(ledgerTestSchoolInEffect); }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr)});
    }

    qsizetype stored(const QString& collection) { return documents().collection(collection).get()->size(); }
};

TEST(AccountingProviders, AccountsOfTheSchoolInEffectAreSeededOnFirstView) {
    LedgerProvidersEnvironment env;
    ProviderContainer& container = env.container();
    const auto repository = container.read(accountingRepositoryProvider);
    ASSERT_TRUE(repository);
    EXPECT_FALSE(repository->hasLocalCopy());

    const Subscription accounts = container.watch(accountingAccountsProvider, [](const auto&) {});
    const auto listed = container.read(accountingAccountsProvider);
    ASSERT_TRUE(listed.hasValue());
    ASSERT_EQ(listed.value().size(), 11u);
    EXPECT_EQ(listed.value().front().code, QStringLiteral("1000"));
    EXPECT_EQ(listed.value().back().code, QStringLiteral("5300"));
    EXPECT_EQ(env.stored(collections::finAccounts), 11);
    const auto trail = env.documents().collection(collections::auditLogs).get();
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
    ASSERT_TRUE(container.read(accountingIncomeStatementProvider).value().has_value());
    EXPECT_EQ(container.read(accountingIncomeStatementProvider).value()->totalIncome, Money::fromRupees(250));
    EXPECT_EQ(container.read(accountingCashBookProvider).value().size(), 1u);
}

TEST(AccountingProviders, WithoutASchoolTheyGiveTheirEmptyValuesAndStoreNothing) {
    LedgerProvidersEnvironment env;
    ProviderContainer& container = env.container();
    container.set(ledgerTestSchoolInEffect, std::optional<QString>());
    const Subscription accounts = container.watch(accountingAccountsProvider, [](const auto&) {});
    const Subscription trial = container.watch(accountingTrialBalanceProvider, [](const auto&) {});
    const Subscription sheet = container.watch(accountingBalanceSheetProvider, [](const auto&) {});
    const Subscription bank = container.watch(accountingBankBookProvider, [](const auto&) {});
    testing::drainEvents();
    EXPECT_TRUE(container.read(accountingAccountsProvider).value().empty());
    EXPECT_TRUE(container.read(accountingTrialBalanceProvider).value().empty());
    EXPECT_FALSE(container.read(accountingBalanceSheetProvider).value().has_value());
    EXPECT_TRUE(container.read(accountingBankBookProvider).value().empty());
    EXPECT_EQ(env.stored(collections::finAccounts), 0);

    container.set(ledgerTestSchoolInEffect, std::optional<QString>(QString()));
    EXPECT_TRUE(container.read(accountingAccountsProvider).value().empty());
    EXPECT_EQ(env.stored(collections::finAccounts), 0);
}

} // namespace
} // namespace morvik
