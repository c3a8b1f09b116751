/*
 * Checks that an account code stays with one account of a school when accounts are added, edited
 * or raced for. The fixture seeds the chart through the ledger, and the tests then save through
 * that same ledger and read the stored documents back under the service identity, so refusals and
 * stored state are checked separately. Seeding has to come first, because the expected counts and
 * the names in the messages come from the seeded accounts. The whole set runs once for each
 * backend listed at the end.
 */
#include "app/features/accounting/data/accounting_repository.h"

#include "app/core/session/user_role.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/features/accounting/data/accounting_collections.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/second_desk_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString codesSchool = QStringLiteral("school-a");

// The ledger of an accountant of school A over a backend under the application's access rules, with the
// standard chart seeded, where a second desk may act just before the first desk's commit.
class AccountCodesTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    // The order matters: the backend opens in the temporary folder, the wrapper goes around it,
    // and the rules are set before the ledger first writes. Seeding therefore runs as the
    // accountant under those rules, and a refusal there ends the setup.
    void SetUp() override {
        auto inner = GetParam().make(folder.path(), systemCommitTime);
        ASSERT_TRUE(inner);
        desks = std::make_shared<testing::SecondDeskBackend>(inner);
        desks->setAccessRules(tenantAccessRulesFor(inner, tenantAccessRuleTable()));
        AccountingRepositoryOptions options;
        // Captures the fixture and reads the member at each call, so the fixture must outlive the
        // ledger.
        options.currentUser = [this] { return accountant; };
        options.schoolInEffect = [] { return std::optional<QString>(codesSchool); };
        ledger.emplace(
            DocumentDatabase(desks, CallerIdentity{accountant->uid, userRoleString(accountant->role), codesSchool}),
            std::move(options));
        ASSERT_TRUE(ledger->ensureDefaultChart(codesSchool));
    }

    static Account newAccount(const QString& code, const QString& name, AccountType type) {
        Account account;
        account.schoolId = codesSchool;
        account.code = code;
        account.name = name;
        account.type = type;
        return account;
    }
    CollectionReference stored() const {
        return DocumentDatabase(desks, serviceCallerIdentity()).collection(collections::finAccounts);
    }
    // The document id is the school, an underscore and the code, such as school-a_1000. The result
    // is dereferenced unchecked, so call this only for a code that is expected to exist.
    Account storedAccount(const QString& code) const {
        return accountFromDocument(*stored().doc(codesSchool + u'_' + code).get());
    }
    qsizetype storedCount() const { return stored().get()->size(); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the backend
    // and the ledger that use it.
    testing::TemporaryFolder folder;
    std::shared_ptr<testing::SecondDeskBackend> desks;
    std::optional<AppUser> accountant =
        AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = codesSchool};
    std::optional<AccountingRepository> ledger;
};

TEST_P(AccountCodesTest, AddingACodeInUseIsRefusedAndTheAccountStaysAsItWas) {
    const Account cash = storedAccount(QStringLiteral("1000"));
    // The padded code must meet the same refusal as the plain one, and the message shows it
    // trimmed. Otherwise " 1000 " would become a second account.
    for (const QString& code : {QStringLiteral("1000"), QStringLiteral(" 1000 ")}) {
        const auto added =
            ledger->saveAccount(newAccount(code, QStringLiteral("Petty expenses"), AccountType::expense));
        ASSERT_FALSE(added);
        EXPECT_EQ(added.failure().message, QStringLiteral("Account code 1000 is already used by Cash in Hand"));
    }
    EXPECT_EQ(storedAccount(QStringLiteral("1000")), cash);
    EXPECT_EQ(storedCount(), 11);
    EXPECT_EQ(ledger->listAccounts(codesSchool)->front(), cash);
}

TEST_P(AccountCodesTest, AnEditedSystemAccountKeepsItsTypeAndFlags) {
    Account cash = storedAccount(QStringLiteral("1000"));
    cash.name = QStringLiteral("Cash Box");
    // The name is the one change expected to stick. The type and the three flags are all altered
    // to show that the save keeps the stored values for a system account.
    cash.type = AccountType::expense;
    cash.isCash = false;
    cash.isBank = true;
    cash.isSystem = false;
    ASSERT_TRUE(ledger->saveAccount(cash));
    const Account edited = storedAccount(QStringLiteral("1000"));
    EXPECT_EQ(edited.name, QStringLiteral("Cash Box"));
    EXPECT_EQ(edited.type, AccountType::asset);
    EXPECT_TRUE(edited.isCash);
    EXPECT_FALSE(edited.isBank);
    EXPECT_TRUE(edited.isSystem);

    // An account the school added is the school's to change.
    ASSERT_TRUE(ledger->saveAccount(newAccount(QStringLiteral("5400"), QStringLiteral("Rent"), AccountType::expense)));
    Account rent = storedAccount(QStringLiteral("5400"));
    rent.type = AccountType::liability;
    ASSERT_TRUE(ledger->saveAccount(rent));
    EXPECT_EQ(storedAccount(QStringLiteral("5400")).type, AccountType::liability);
}

TEST_P(AccountCodesTest, AnEditCannotTakeTheCodeOfAnotherAccount) {
    ASSERT_TRUE(ledger->saveAccount(newAccount(QStringLiteral("5400"), QStringLiteral("Rent"), AccountType::expense)));
    Account rent = storedAccount(QStringLiteral("5400"));
    // The account keeps the identity it was read with and changes just its code, which makes this
    // an edit that collides with the seeded 1010 rather than an addition.
    rent.code = QStringLiteral("1010");
    const auto edited = ledger->saveAccount(rent);
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.failure().message, QStringLiteral("Account code 1010 is already used by Bank Account"));
    EXPECT_EQ(storedAccount(QStringLiteral("5400")).code, QStringLiteral("5400"));
}

TEST_P(AccountCodesTest, TwoDesksAddingOneNewCodeMakeOneAccount) {
    std::optional<FailureOr<Account>> secondDesk;
    // The other desk adds 5400 after this desk has found the code free, before it writes.
    desks->secondDesk = [&] {
        secondDesk =
            ledger->saveAccount(newAccount(QStringLiteral("5400"), QStringLiteral("Rent"), AccountType::expense));
    };
    // The two desks ask for different names and types, so the stored account shows whose write
    // won. The refusal naming Rent proves that the code was checked again after the other desk's
    // commit.
    const auto firstDesk =
        ledger->saveAccount(newAccount(QStringLiteral("5400"), QStringLiteral("Lease"), AccountType::asset));
    // Two checks in one: the hook ran at all, and the save inside it succeeded.
    ASSERT_TRUE(secondDesk && *secondDesk);
    ASSERT_FALSE(firstDesk);
    EXPECT_EQ(firstDesk.failure().message, QStringLiteral("Account code 5400 is already used by Rent"));
    // The 11 seeded accounts plus one 5400 make 12.
    EXPECT_EQ(storedCount(), 12);
    EXPECT_EQ(storedAccount(QStringLiteral("5400")).name, QStringLiteral("Rent"));
    EXPECT_EQ(storedAccount(QStringLiteral("5400")).type, AccountType::expense);
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountCodesTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
