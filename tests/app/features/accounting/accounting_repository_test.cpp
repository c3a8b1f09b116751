/*
 * Exercises AccountingRepository end to end and checks each result in several places: the returned
 * value, the cloud collections, the local rows and the sync queue. Tests on LedgerStackFixture
 * share its school, clock, signed-in user and reachability switch. A write made while the cloud is
 * unreachable stays as a dirty local row with a queue item until sync() uploads it. Parameterised
 * suites cover payment modes and refused roles. The last suite builds its own database for each
 * backend and lets callers of one school aim at records of another, comparing whole collections
 * before and after.
 */
#include "app/features/accounting/data/accounting_repository.h"
#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"

#include "app/core/session/user_role.h"
#include "app/core/utils/uuid.h"
#include "app/shell/tenant_access_rule_table.h"
#include "ledger_test_stack.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::LedgerStackFixture;

std::vector<JournalLine> repositoryCashFeeLines(double amount) {
    return AccountingEngine().feeReceiptLines(QStringLiteral("Fee"), false, Money::fromRupees(amount));
}

class AccountingRepositoryTest : public LedgerStackFixture {
protected:
    // The voucher always carries the manual module, so passing a source id does not make a
    // repeated posting return the first one. That is what lets one test post twice with the same
    // id.
    JournalPosting manualPosting(std::optional<QString> sourceId = std::nullopt) const {
        return JournalPosting{school,
                              offline.clock.now(),
                              QStringLiteral("Adjustment"),
                              repositoryCashFeeLines(100),
                              JournalEntry::manualModule,
                              std::move(sourceId)};
    }
    // Matches the details text exactly over the whole audit collection, so an expected 1 proves
    // that the entry was written and also that it was not written twice.
    int auditCount(const QString& details) {
        int count = 0;
        for (const auto& document : cloudDocuments(collections::auditLogs))
            if (document.get(QStringLiteral("details")) == DocumentValue(details)) ++count;
        return count;
    }
};

// The second call has to find the chart written by the first. It still returns 11 accounts, but
// adds neither documents nor a second audit entry.
TEST_F(AccountingRepositoryTest, SeedsTheStandardChartOnceWithOneAuditEntry) {
    AccountingRepository ledger = repository();
    auto first = ledger.ensureDefaultChart(school);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 11u);
    auto second = ledger.ensureDefaultChart(school);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 11u);
    EXPECT_EQ(cloudDocuments(collections::finAccounts).size(), 11u);
    EXPECT_EQ(auditCount(QStringLiteral("Seeded 11 accounts")), 1);
    // Taking the front entry relies on seeding being the first audited action of this test.
    const auto seedEntry = cloudDocuments(collections::auditLogs).front();
    EXPECT_EQ(seedEntry.get(QStringLiteral("action")), DocumentValue(QStringLiteral("accounting.coa.seed")));
    EXPECT_EQ(seedEntry.get(QStringLiteral("role")), DocumentValue(QStringLiteral("accountant")));
    EXPECT_EQ(seedEntry.get(QStringLiteral("module")), DocumentValue(QStringLiteral("accounting")));
    // Account ids are the school id, an underscore and the code, so code 1000 of school s1 is
    // s1_1000. A clean row and an empty queue show that the cloud took the write directly and
    // nothing is left to upload.
    const Json row = localRow(LocalEntityType::finAccount, QStringLiteral("s1_1000"));
    EXPECT_EQ(row["dirty"], false);
    EXPECT_EQ(row["payload"]["name"], "Cash in Hand");
    EXPECT_TRUE(queued(QStringLiteral("fin_account")).empty());
}

// Seeding has to work without the cloud: the accounts come back as usual, but as dirty local rows
// with one queue item for each.
TEST_F(AccountingRepositoryTest, ChartSeededOfflineIsQueuedAndNotSeededAgain) {
    AccountingRepository ledger = repository();
    setReachable(false);
    ASSERT_EQ(ledger.ensureDefaultChart(school)->size(), 11u);
    const auto items = queued(QStringLiteral("fin_account"));
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items.front().priority, SyncQueuePriority::last);
    EXPECT_EQ(items.front().operation, SyncQueueOperation::upsert);
    EXPECT_EQ(localRow(LocalEntityType::finAccount, QStringLiteral("s1_5300"))["dirty"], true);

    // Being reachable again uploads nothing by itself. The repository must recognise the 11 local
    // accounts although the cloud is still empty; a second seeding would show here as cloud
    // documents or a longer queue.
    setReachable(true);
    ASSERT_EQ(ledger.ensureDefaultChart(school)->size(), 11u);
    EXPECT_TRUE(cloudDocuments(collections::finAccounts).empty());
    EXPECT_EQ(queued(QStringLiteral("fin_account")).size(), 11u);
    // Only the sync run moves the queued accounts to the cloud and clears their dirty mark.
    sync();
    EXPECT_EQ(cloudDocuments(collections::finAccounts).size(), 11u);
    EXPECT_EQ(localRow(LocalEntityType::finAccount, QStringLiteral("s1_5300"))["dirty"], false);
    const auto listed = ledger.listAccounts(school);
    ASSERT_EQ(listed->size(), 11u);
    EXPECT_EQ(listed->front().code, QStringLiteral("1000"));
}

// The account is passed without an id, so the repository derives it from the school and the
// trimmed code: "  5400 " becomes s1_5400. Using the untrimmed code would give the same account
// several ids.
TEST_F(AccountingRepositoryTest, SavesTrimmedAccountsAndKeepsThemWhenTheCloudFails) {
    AccountingRepository ledger = repository();
    Account rent;
    rent.schoolId = school;
    rent.code = QStringLiteral("  5400 ");
    rent.name = QStringLiteral(" Rent  ");
    auto saved = ledger.saveAccount(rent);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, QStringLiteral("s1_5400"));
    EXPECT_EQ(saved->code, QStringLiteral("5400"));
    // Reads the cloud directly instead of through the repository, so a local copy cannot stand in
    // for a write that never arrived.
    auto stored = offline.cloud->collection(collections::finAccounts).doc(QStringLiteral("s1_5400")).get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_EQ(stored->get(QStringLiteral("name")), DocumentValue(QStringLiteral("Rent")));
    EXPECT_TRUE(stored->get(QStringLiteral("updatedAt")).isTimestamp());
    EXPECT_EQ(auditCount(QStringLiteral("5400 Rent")), 1);

    // The same struct is saved again under another code. It still has no id of its own, so the
    // second save creates s1_5500 and does not overwrite s1_5400.
    setReachable(false);
    rent.code = QStringLiteral(" 5500");
    rent.name = QStringLiteral("Security ");
    saved = ledger.saveAccount(rent);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, QStringLiteral("s1_5500"));
    EXPECT_EQ(localRow(LocalEntityType::finAccount, QStringLiteral("s1_5500"))["dirty"], true);
    EXPECT_EQ(localRow(LocalEntityType::finAccount, QStringLiteral("s1_5500"))["payload"]["name"], "Security");
    // Only the offline account waits in the queue, since the first one had already reached the
    // cloud.
    ASSERT_EQ(queued(QStringLiteral("fin_account")).size(), 1u);
    EXPECT_EQ(queued(QStringLiteral("fin_account")).front().entityId, QStringLiteral("s1_5500"));
    setReachable(true);
    // Listed beside the cloud's accounts before it has been uploaded.
    QStringList codes;
    for (const Account& account : ledger.listAccounts(school).value())
        codes << account.code;
    EXPECT_EQ(codes, (QStringList{"5400", "5500"}));

    struct Missing {
        const char* code;
        const char* name;
        const char* message;
    };
    // Each case blanks one field and keeps the other filled, so the message can come only from
    // that field. Values made of blanks count as empty because trimming comes before the check.
    for (const Missing& missing : {Missing{" ", "Rent", "Code required"}, Missing{"5600", "  ", "Name required"}}) {
        rent.code = QString::fromLatin1(missing.code);
        rent.name = QString::fromLatin1(missing.name);
        auto refused = ledger.saveAccount(rent);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.failure().message, QLatin1String(missing.message));
    }
}

// With the local copy switched off there is nowhere to keep a write for later, so an unreachable
// cloud has to come back as a failure. Compare the offline tests above, where the same calls
// succeed and queue.
TEST_F(AccountingRepositoryTest, WithoutALocalCopyAFailedWriteIsAFailure) {
    AccountingRepository ledger = repository(false, false);
    setReachable(false);
    auto posted = ledger.postJournal(manualPosting());
    ASSERT_FALSE(posted);
    EXPECT_TRUE(posted.failure().message.contains(QStringLiteral("unavailable")))
        << posted.failure().message.toStdString();
    EXPECT_FALSE(ledger.ensureDefaultChart(school));
    // A listing that could not be read says so, rather than show an empty ledger.
    for (const Failure& failure : {ledger.listJournals(school).failure(), ledger.listAccounts(school).failure(),
                                   ledger.trialBalance(school).failure()})
        EXPECT_TRUE(failure.message.contains(QStringLiteral("unavailable"))) << failure.message.toStdString();
}

// Pairs a payment mode as a user might enter it with the account that must be debited: 1000 for
// cash, 1010 for everything that goes through the bank.
struct RepositoryCashModeCase {
    const char* mode;
    const char* debitCode;
};

class AccountingRepositoryCashModeTest : public LedgerStackFixture,
                                         public ::testing::WithParamInterface<RepositoryCashModeCase> {};

TEST_P(AccountingRepositoryCashModeTest, DebitsCashOnlyForCashModes) {
    AccountingRepository ledger = repository();
    auto posted = ledger.postFeeCollection(school, QStringLiteral("pay-1"), Money::fromRupees(500),
                                           QString::fromLatin1(GetParam().mode), QStringLiteral("Fee payment pay-1"));
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->lines[0].accountCode, QLatin1String(GetParam().debitCode)) << GetParam().mode;
    EXPECT_EQ(posted->lines[1].accountCode, QStringLiteral("4000"));
    EXPECT_EQ(posted->sourceModule, QStringLiteral("fees"));
    EXPECT_EQ(posted->createdBy, QStringLiteral("acc-1"));
    // The first posting seeds the chart.
    EXPECT_EQ(cloudDocuments(collections::finAccounts).size(), 11u);
}

// "Petty Cash" shows that the mode need not equal the word cash, and "csh" beside "CSH" that case
// is ignored. An empty mode is not refused but falls to the bank account like any other mode not
// seen as cash.
INSTANTIATE_TEST_SUITE_P(Cases, AccountingRepositoryCashModeTest,
                         ::testing::Values(RepositoryCashModeCase{"Cash", "1000"},
                                           RepositoryCashModeCase{"Petty Cash", "1000"},
                                           RepositoryCashModeCase{"csh", "1000"}, RepositoryCashModeCase{"CSH", "1000"},
                                           RepositoryCashModeCase{"UPI", "1010"},
                                           RepositoryCashModeCase{"cheque", "1010"},
                                           RepositoryCashModeCase{"", "1010"}));

TEST_F(AccountingRepositoryTest, PostsTheDecemberPayrollOnThe28th) {
    AccountingRepository ledger = repository();
    auto posted = ledger.postPayrollRun(school, QStringLiteral("run-9"), 12, 2025, Money::fromRupees(250000));
    ASSERT_TRUE(posted);
    // The date is built from the month and year passed in, not from the clock: 12 and 2025 give
    // local midnight on 28 December 2025. The entry number takes the same year and month, hence
    // JV-202512-.
    EXPECT_EQ(posted->date, QDateTime(QDate(2025, 12, 28), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(posted->narration, QStringLiteral("Payroll 12/2025"));
    EXPECT_EQ(posted->lines[0].narration, QStringLiteral("Payroll 12/2025 run run-9"));
    EXPECT_EQ(posted->lines[0].accountCode, QStringLiteral("5000"));
    EXPECT_EQ(posted->lines[1].accountCode, QStringLiteral("1010"));
    EXPECT_TRUE(posted->entryNo.startsWith(QStringLiteral("JV-202512-")));
    // The stored voucher reads back at the same instant from its timestamp.
    auto stored = offline.cloud->collection(collections::finJournalEntries).doc(posted->id).get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_TRUE(stored->get(QStringLiteral("date")).isTimestamp());
    EXPECT_EQ(journalFromDocument(*stored, offline.clock).date, posted->date);
    // The audit details join the entry number, the amount in rupees and the source module. The
    // amount is written with one decimal, so 250000 rupees reads 250000.0.
    EXPECT_EQ(auditCount(posted->entryNo + QStringLiteral(" 250000.0 payroll")), 1);

    // Each refusal holds a finished result: both postings run while the list is being built,
    // before the first pass of the loop. A zero payroll and a negative fee are refused with
    // messages of their own.
    struct Refusal {
        FailureOr<JournalEntry> result;
        const char* message;
    };
    for (const Refusal& refusal :
         {Refusal{ledger.postPayrollRun(school, QStringLiteral("r"), 1, 2026, Money()), "Nothing to post for payroll"},
          Refusal{ledger.postFeeCollection(school, QStringLiteral("p"), Money::fromRupees(-1), QStringLiteral("Cash"),
                                           QStringLiteral("x")),
                  "Invalid fee amount"}}) {
        ASSERT_FALSE(refusal.result);
        EXPECT_EQ(refusal.result.failure().message, QLatin1String(refusal.message));
    }
}

// A reversal is a second voucher beside the original, which stays in the ledger. Posting the same
// reversal again must return the voucher already there, or the payroll would be undone twice.
TEST_F(AccountingRepositoryTest, ReversesAVoidedPayrollRunOnce) {
    AccountingRepository ledger = repository();
    ASSERT_TRUE(ledger.postPayrollRun(school, QStringLiteral("run-9"), 12, 2025, Money::fromRupees(250000)));
    auto reversed = ledger.postPayrollReversal(school, QStringLiteral("run-9"), 12, 2025, Money::fromRupees(250000));
    ASSERT_TRUE(reversed);
    // The suffix gives the reversal a source id of its own. Under plain run-9 and the same module
    // it would be taken for the original payroll voucher.
    EXPECT_EQ(reversed->sourceId, std::optional<QString>("run-9-void"));
    EXPECT_EQ(reversed->sourceModule, QStringLiteral("payroll"));
    // The reversal is dated like the run it undoes, so both fall on the same day and cancel out
    // within that month.
    EXPECT_EQ(reversed->date, QDateTime(QDate(2025, 12, 28), QTime(0, 0), Qt::LocalTime));
    // The sides are swapped against the payroll voucher: the bank account 1010 now gets the debit
    // and the salary account 5000 the credit, for the same amount.
    ASSERT_EQ(reversed->lines.size(), 2u);
    EXPECT_EQ(reversed->lines[0].accountCode, QStringLiteral("1010"));
    EXPECT_EQ(reversed->lines[0].debit, Money::fromRupees(250000));
    EXPECT_EQ(reversed->lines[1].accountCode, QStringLiteral("5000"));
    EXPECT_EQ(reversed->lines[1].credit, Money::fromRupees(250000));
    auto again = ledger.postPayrollReversal(school, QStringLiteral("run-9"), 12, 2025, Money::fromRupees(250000));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, reversed->id);
    auto journals = ledger.listJournals(school);
    ASSERT_TRUE(journals);
    // Two vouchers after three calls: the payroll and one reversal. The repeated reversal added
    // none.
    EXPECT_EQ(journals->size(), 2u);
    // A zero amount is refused even though a reversal of this run exists, so the amount is checked
    // before an earlier voucher can be returned.
    EXPECT_FALSE(ledger.postPayrollReversal(school, QStringLiteral("run-9"), 12, 2025, Money()));
}

// For manual vouchers the source id is only a reference, not a key. Two with ref-1 are both
// stored, unlike payroll vouchers, where the same source yields the same voucher.
TEST_F(AccountingRepositoryTest, ManualVouchersWithOneSourceIdAreTwoVouchers) {
    AccountingRepository ledger = repository();
    auto first = ledger.postJournal(manualPosting(QStringLiteral("ref-1")));
    auto second = ledger.postJournal(manualPosting(QStringLiteral("ref-1")));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    EXPECT_EQ(cloudDocuments(collections::finJournalEntries).size(), 2u);
    // Half of a balanced pair is passed here. The line count is what gets reported, not the
    // missing credit.
    auto invalid = ledger.postJournal(
        JournalPosting{school, offline.clock.now(), QStringLiteral("x"), {repositoryCashFeeLines(5)[0]}});
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.failure().message, QStringLiteral("Journal requires at least two lines"));
}

TEST_F(AccountingRepositoryTest, LedgerOfACodeOutsideTheChartIsNotFound) {
    AccountingRepository ledger = repository();
    ASSERT_TRUE(ledger.ensureDefaultChart(school));
    // Posting accepts an account code that the chart does not hold. The odd line debits 100 paise
    // and the fee line credits 1 rupee, so the voucher balances and is stored; only asking for the
    // ledger of 9999 fails.
    ASSERT_TRUE(ledger.postJournal(JournalPosting{
        school,
        offline.clock.now(),
        QStringLiteral("odd"),
        {JournalLine{QStringLiteral("9999"), {}, Money::fromPaise(100), {}, {}}, repositoryCashFeeLines(1)[1]}}));
    auto missing = ledger.ledger(school, QStringLiteral("9999"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().message, QStringLiteral("Account not found"));
    auto income = ledger.ledger(school, QStringLiteral("4000"));
    ASSERT_TRUE(income);
    ASSERT_EQ(income->size(), 1u);
    // A credit raises the balance of an income account, so the 1 rupee credited to 4000 shows as
    // plus 100 paise and not as a negative figure.
    EXPECT_EQ(income->front().balance, Money::fromPaise(100));
}

TEST_F(AccountingRepositoryTest, BankBookOfAChartWithoutBankAccountsUses1010AndInactiveOnesCount) {
    AccountingRepository ledger = repository();
    // Saving a single cash account first keeps the chart from being empty, so the posting below
    // does not seed the standard chart, which would bring a flagged bank account with it.
    Account cash = StandardChartOfAccounts::seed(school).front();
    ASSERT_TRUE(ledger.saveAccount(cash));
    ASSERT_TRUE(ledger.postJournal(
        JournalPosting{school, offline.clock.now(), QStringLiteral("bank fee"),
                       AccountingEngine().feeReceiptLines(QStringLiteral("f"), true, Money::fromRupees(9))}));
    // No account in this chart is flagged as a bank, so the book falls back to code 1010, which
    // the voucher debits.
    EXPECT_EQ(ledger.bankBook(school)->size(), 1u);
    Account savings;
    savings.schoolId = school;
    savings.code = QStringLiteral("1020");
    savings.name = QStringLiteral("Savings");
    savings.type = AccountType::asset;
    savings.isBank = true;
    // An inactive bank account still counts as a bank account of the chart. Once it is saved, the
    // fallback to 1010 stops, and the book of 1020 is empty because no voucher touches that code.
    savings.isActive = false;
    ASSERT_TRUE(ledger.saveAccount(savings));
    EXPECT_TRUE(ledger.bankBook(school)->empty());
    // The voucher has lines on 1010 and 4000 only, so nothing belongs in the cash book.
    EXPECT_EQ(ledger.cashBook(school)->size(), 0u);
}

// The operation picks the call: "chart" seeds, "save" stores an account, and any other word is
// used as the source module of a journal posting.
struct RepositoryRefusalCase {
    UserRole role;
    const char* operation;
    const char* message;
};

class AccountingRepositoryPermissionTest : public LedgerStackFixture,
                                           public ::testing::WithParamInterface<RepositoryRefusalCase> {};

TEST_P(AccountingRepositoryPermissionTest, RefusesAndWritesNothing) {
    signIn(GetParam().role);
    AccountingRepository ledger = repository();
    const QString operation = QString::fromLatin1(GetParam().operation);
    Failure refusal;
    if (operation == QLatin1String("chart")) {
        refusal = ledger.ensureDefaultChart(school).failure();
    } else if (operation == QLatin1String("save")) {
        refusal = ledger.saveAccount(StandardChartOfAccounts::seed(school).front()).failure();
    } else {
        // The operation text goes in as the module, so manual, expense and income vouchers are
        // each tried with a role that may not post them.
        refusal = ledger
                      .postJournal(JournalPosting{school, offline.clock.now(), QStringLiteral("x"),
                                                  repositoryCashFeeLines(10), operation})
                      .failure();
    }
    EXPECT_EQ(refusal.message, QLatin1String(GetParam().message));
    EXPECT_TRUE(cloudDocuments(collections::finAccounts).empty());
    EXPECT_TRUE(cloudDocuments(collections::finJournalEntries).empty());
    // Local rows are checked as well as the cloud. The permission check has to come before the
    // local write, or a refused change could stay behind and be uploaded later.
    EXPECT_TRUE(offline.db.getAll(LocalEntityType::finJournal).empty());
    EXPECT_TRUE(offline.db.getAll(LocalEntityType::finAccount).empty());
}

// Seeding the chart asks only for the view permission, while saving an account and posting a
// voucher ask for the manage permission.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountingRepositoryPermissionTest,
    ::testing::Values(RepositoryRefusalCase{UserRole::librarian, "chart", "Permission denied: accountingView"},
                      RepositoryRefusalCase{UserRole::teacher, "save", "Permission denied: accountingManage"},
                      RepositoryRefusalCase{UserRole::hrManager, "manual", "Permission denied: accountingManage"},
                      RepositoryRefusalCase{UserRole::parent, "expense", "Permission denied: accountingManage"},
                      RepositoryRefusalCase{UserRole::receptionist, "income", "Permission denied: accountingManage"}));

TEST_F(AccountingRepositoryTest, NobodySignedInIsRefused) {
    // Clears the fixture's signed-in user, so the repository has nobody whose role it could check
    // and must refuse.
    user.reset();
    AccountingRepository ledger = repository();
    EXPECT_FALSE(ledger.ensureDefaultChart(school));
    EXPECT_FALSE(ledger.postJournal(manualPosting()));
    EXPECT_TRUE(cloudDocuments(collections::finAccounts).empty());
}

// The ledger of school A over every backend under the application's access rules, with school B's
// cash account and the voucher B's March payroll run would have, were it posted under A's id.
class AccountingLedgerCloudTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip raised inside the helper only ends the helper. Without this check the set-up
        // would go on with a backend that cannot start here.
        if (IsSkipped()) return;
        backend_ =
            GetParam().make(folder_.path(), [] { return Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000); });
        ASSERT_TRUE(backend_);
        backend_->setAccessRules(tenantAccessRulesFor(backend_, tenantAccessRuleTable()));
        // Written with the service identity, so the records of school B are in place whatever the
        // tenant rules allow the callers under test.
        Account theirs{.id = QStringLiteral("school-b_1000"),
                       .schoolId = QStringLiteral("school-b"),
                       .code = QStringLiteral("1000"),
                       .name = QStringLiteral("Cash in Hand"),
                       .type = AccountType::asset,
                       .isCash = true,
                       .isSystem = true};
        ASSERT_TRUE(service().collection(collections::finAccounts).doc(theirs.id).set(accountDocument(theirs)));
        JournalEntry voucher{.id = payrollVoucherId(),
                             .schoolId = QStringLiteral("school-b"),
                             .entryNo = QStringLiteral("JV-1"),
                             .date = clock_.now(),
                             .narration = QStringLiteral("Payroll 3/2026")};
        ASSERT_TRUE(service().collection(collections::finJournalEntries).doc(voucher.id).set(journalDocument(voucher)));
    }

    // Builds the id from school, module and source id, the same parts as the posting in the test
    // below. The two must stay in step, or that posting would create a new voucher instead of
    // meeting the one of school B.
    static QString payrollVoucherId() {
        return nameBasedUuid({QStringLiteral("school-a"), QStringLiteral("payroll"), QStringLiteral("run-3")});
    }
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
    // Renders each document as its id and full JSON, so comparing two lists notices a changed
    // field as well as an added or removed document. A failed read gives the entry "error" and
    // cannot pass for an empty collection.
    QStringList stored(const QString& collection) const {
        auto all = service().collection(collection).get();
        if (!all) return {QStringLiteral("error")};
        QStringList documents;
        for (const DocumentSnapshot& document : *all)
            documents << document.id() + u' ' + QString::fromStdString(documentMapToJson(document.data()).dump());
        return documents;
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    ManualClock clock_{QDateTime(QDate(2026, 3, 28), QTime(9, 0))};
};

TEST_P(AccountingLedgerCloudTest, ByIdAnotherSchoolsAccountOrVoucherIsNotFoundAndNothingIsWritten) {
    // The two desks are stopped in different places: the access rules let the platform user
    // through, so the repository itself has to notice the foreign record, while the accountant is
    // already refused by the rules.
    struct Desk {
        const char* name;
        UserRole role;
        QString school;
        // What a write over school B's record answers.
        QString refusal;
    };
    for (const Desk& d : {Desk{"the platform previewing A, whom the rules let in",
                               UserRole::superAdmin,
                               {},
                               QStringLiteral("Account not found")},
                          Desk{"an accountant of A, whom the rules refuse B", UserRole::accountant,
                               QStringLiteral("school-a"), QStringLiteral("permission-denied")}}) {
        SCOPED_TRACE(d.name);
        // Taken afresh for each desk, so a change made by one of them cannot hide in the other's
        // starting state.
        const QStringList accountsBefore = stored(collections::finAccounts);
        const QStringList vouchersBefore = stored(collections::finJournalEntries);
        const AppUser user{.uid = QStringLiteral("desk-a"), .role = d.role};
        // Both desks work with school A in effect, whatever school their caller identity names.
        // The clock is borrowed by pointer and outlives the repository, since it belongs to the
        // fixture.
        AccountingRepositoryOptions options;
        options.currentUser = [user] { return std::optional<AppUser>(user); };
        options.schoolInEffect = [] { return std::optional<QString>(QStringLiteral("school-a")); };
        options.clock = &clock_;
        AccountingRepository ledger(
            DocumentDatabase(backend_, CallerIdentity{user.uid, userRoleString(d.role), d.school}), std::move(options));

        Account renamed{.id = QStringLiteral("school-b_1000"),
                        .schoolId = QStringLiteral("school-b"),
                        .code = QStringLiteral("1000"),
                        .name = QStringLiteral("Renamed")};
        EXPECT_EQ(ledger.saveAccount(renamed).failure().message, QStringLiteral("Account not found"));
        // Keeps the id of school B's account but claims it for school A under a new code. The
        // school named in the account now agrees with the one in effect, so only the stored record
        // can reveal that it belongs to someone else.
        Account claimed = renamed;
        claimed.schoolId = QStringLiteral("school-a");
        claimed.code = QStringLiteral("1099");
        const auto claim = ledger.saveAccount(claimed);
        ASSERT_FALSE(claim);
        // Only the beginning is compared, as the accountant's message may carry more text after
        // the error code.
        EXPECT_TRUE(claim.failure().message.startsWith(d.refusal)) << claim.failure().message.toStdString();
        EXPECT_EQ(stored(collections::finAccounts), accountsBefore);

        // School A, payroll and run-3 lead to the very id under which school B's voucher is
        // stored. The repository must neither return that voucher as its own earlier posting nor
        // overwrite it.
        const auto posted = ledger.postJournal(JournalPosting{
            QStringLiteral("school-a"), clock_.now(), QStringLiteral("Payroll 3/2026"),
            ledger.engine().payrollLines(QStringLiteral("Payroll 3/2026 run run-3"), Money::fromRupees(900)),
            QStringLiteral("payroll"), QStringLiteral("run-3")});
        ASSERT_FALSE(posted);
        // The exact text is checked only for the platform user, whose refusal comes from the
        // repository. For the accountant it is enough that the posting fails.
        if (d.role == UserRole::superAdmin)
            EXPECT_EQ(posted.failure().message, QStringLiteral("Journal entry not found"));
        EXPECT_EQ(stored(collections::finJournalEntries), vouchersBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountingLedgerCloudTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
