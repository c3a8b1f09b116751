/*
 * Runs FeeCollectionService on an embedded SQLite document database under the application's access
 * rules and checks the documents it leaves: payments, receipts, counters, ledgers, late fee
 * markers, concessions, notices and audit records. A test stores its ledgers as the service
 * caller, gets a service acting as one user from collectorFor, calls it, and reads the outcome
 * back as the service caller, who reaches both schools. The fixture supplies the clock and the
 * ids, so receipt numbers and dates are predictable. Failures are injected either in the
 * repository fake or in a backend wrapped around the database.
 */
#include "app/features/fees/data/fee_collection_service.h"
#include "app/features/fees/data/fee_dto.h"

#include "app/core/logging/audit_logger.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/core/session/user_role.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/students/data/student_dto.h"
#include "morvik/platform/collection_names.h"

#include "app/features/students/student_fixtures.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "support/event_loop.h"
#include "support/fee_register_fake.h"
#include "support/forwarding_backend.h"
#include "support/temporary_folder.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace morvik {
namespace {

using testing::drainEvents;

// The school id is also the first part of receipt and counter ids, as in
// school-a_FEE-20260602-0001.
const QString feeCollectSchoolA = QStringLiteral("school-a");
const QString feeCollectSchoolB = QStringLiteral("school-b");

// Refuses, while it has refusals left, each commit that writes to the collection named ("unavailable: disk
// full"); every other call goes through.
class FeeCommitRefusingBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // One matching write is enough to refuse the whole commit. Nothing of it is forwarded, so
        // writes to other collections in the same commit are not stored either.
        const bool refused = std::any_of(writes.begin(), writes.end(), [this](const DocumentWrite& write) {
            return write.key.collectionPath == refusedCollection;
        });
        // Only a matching commit uses up a refusal. With refusals at 1 the first such commit fails
        // and a retry goes through.
        if (refused && refusals > 0) {
            --refusals;
            return PlatformError(errorCodes::unavailable, QStringLiteral("disk full"));
        }
        return ForwardingBackend::commit(caller, writes, reads);
    }

    QString refusedCollection;
    int refusals = 0;
};

// Two schools on an embedded database under the application's access rules; the service works as a
// signed-in user of one of them. Student "c1" of school A has parent "parent-1", "c2" has "parent-2",
// "c3" has none.
class FeeCollectionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = SqliteDocumentDatabase::open(folder.path());
        ASSERT_TRUE(opened);
        backend = std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        // The rules are in place before the first write, so the documents seeded below pass
        // through them as well.
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        for (const auto& [parent, student] : {std::pair{"parent-1", "c1"}, std::pair{"parent-2", "c2"}}) {
            // The link is kept on the parent's side, as a list of student ids. Student c3 is in no
            // list, which is what leaves it without anyone to notify.
            ASSERT_TRUE(service()
                            .collection(collections::parents)
                            .doc(QString::fromLatin1(parent))
                            .set(DocumentMap{
                                {QStringLiteral("schoolId"), feeCollectSchoolA},
                                {QStringLiteral("linkedStudentIds"), DocumentList{QString::fromLatin1(student)}}}));
            // Their accounts, which the notices are addressed to.
            ASSERT_TRUE(service()
                            .collection(collections::users)
                            .doc(QString::fromLatin1(parent))
                            .set(DocumentMap{{QStringLiteral("schoolId"), feeCollectSchoolA},
                                             {QStringLiteral("role"), QStringLiteral("parent")}}));
        }
    }

    // Built anew on each call from the current backend, so once a test has replaced backend by a
    // refusing one, the test's own reads and writes go through that one too.
    DocumentDatabase service() const { return DocumentDatabase(backend, serviceCallerIdentity()); }

    // A service as a user of the school (none: nobody signed in).
    FeeCollectionService collectorFor(const QString& school, std::optional<UserRole> role,
                                      const QString& uid = QStringLiteral("acc-1")) {
        // signedIn is shared state: the actor function below reads it when the service asks, not
        // when the service is made. A second collectorFor call therefore changes the user of an
        // earlier service as well, so finish with one service before asking for the next.
        if (role)
            signedIn = AppUser{.uid = uid, .firstName = QStringLiteral("Asha"), .role = *role, .schoolId = school};
        else
            signedIn.reset();
        // The database caller gets the same uid, role and school as the signed-in user, so the
        // service's permission check and the access rules judge the same person. With no role it
        // is a default identity.
        DocumentDatabase caller(backend, role ? CallerIdentity{uid, userRoleString(*role), school} : CallerIdentity{});
        // The repository fake and the audit logger work on the caller's database, not on the
        // service caller's. The member keeps the fake within reach, so a test can make it fail or
        // count its calls.
        repository = std::make_shared<testing::FeeRegisterFake>(caller, signedIn, clock);
        // The service holds a pointer to the clock and functions that capture this fixture, so it
        // must not outlive the test. Ids run id-1, id-2 and so on across all services of one test,
        // which keeps two collectors from producing the same id.
        return FeeCollectionService(
            FeeCollectionService::Sources{caller, repository, std::make_shared<AuditLogger>(caller, clock),
                                          [this, school]() -> std::optional<FeeCollectionActor> {
                                              if (!signedIn) return std::nullopt;
                                              return FeeCollectionActor{*signedIn, school};
                                          },
                                          &clock, [this] { return QStringLiteral("id-%1").arg(++ids); }});
    }

    // Only the total and the paid amount are given; withEngineFigures works out the rest. A total
    // of 1,000 with 250 paid has 750 pending, and 20,000 with 20,000 paid has the paid status. The
    // id is the student's with "l-" in front, as in l-c1.
    FeeLedger ledger(const QString& school, const QString& student, double total, double paid) const {
        return withEngineFigures(FeeLedger{QStringLiteral("l-") + student, school, student, QStringLiteral("2026-2027"),
                                           QStringLiteral("fs"), rupees(total), rupees(paid), Money(), Money(), Money(),
                                           QString()});
    }
    // Written as the service caller, so a test can also set up a ledger of a school its user does
    // not belong to.
    void store(const FeeLedger& stored) {
        ASSERT_TRUE(service().collection(collections::feeLedgers).doc(stored.id).set(feeLedgerToDocument(stored)));
    }
    // Reads the whole collection across both schools, so a count covers the documents of school A
    // and school B together.
    std::vector<DocumentSnapshot> documents(const QString& collection) {
        auto snapshot = service().collection(collection).get();
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    // Expects the id of a ledger the test has stored. Tests use it to check the figures and also
    // to pass the current ledger to the next call, since a ledger held from before a payment still
    // shows the old amounts.
    FeeLedger storedLedger(const QString& id) {
        auto snapshot = service().collection(collections::feeLedgers).doc(id).get();
        return feeLedgerFromDocument(*snapshot).value();
    }

    // Declared before backend and so destroyed after it: the fixture lets go of the database
    // before the folder that holds its files.
    testing::TemporaryFolder folder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    // The clock stands still unless a test advances it. Its day is the 20260602 in receipt numbers
    // and counter ids.
    ManualClock clock{QDateTime(QDate(2026, 6, 2), QTime(10, 0), Qt::LocalTime)};
    const QDateTime reminderDue{QDate(2026, 6, 30), QTime(0, 0), Qt::LocalTime};
    std::optional<AppUser> signedIn;
    std::shared_ptr<testing::FeeRegisterFake> repository;
    int ids = 0;
};

TEST_F(FeeCollectionServiceTest, ReceiptNumbersCountPerSchoolAndDayAndAllReceiptsAreKept) {
    const FeeLedger a = ledger(feeCollectSchoolA, QStringLiteral("c1"), 20000, 0);
    const FeeLedger b = ledger(feeCollectSchoolB, QStringLiteral("b1"), 5000, 0);
    store(a);
    store(b);
    FeeCollectionService collectorA = collectorFor(feeCollectSchoolA, UserRole::accountant);
    const auto first = collectorA.collectPayment(a, rupees(500), QStringLiteral(" UPI "), QStringLiteral("June"));
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    EXPECT_EQ(first->payment.receiptNumber, QStringLiteral("FEE-20260602-0001"));
    // The mode passes the check in spite of the spaces around it, and it is stored as it was
    // given, not trimmed.
    EXPECT_EQ(first->payment.paymentMode, QStringLiteral(" UPI "));
    // The ledger is read again, because the first payment has raised its paid amount from 0 to
    // 500.
    const auto second = collectorA.collectPayment(storedLedger(a.id), rupees(700), QStringLiteral("Cash"), QString());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->payment.receiptNumber, QStringLiteral("FEE-20260602-0002"));

    FeeCollectionService collectorB = collectorFor(feeCollectSchoolB, UserRole::accountant, QStringLiteral("acc-b"));
    const auto other = collectorB.collectPayment(b, rupees(100), QStringLiteral("Card"), QString());
    ASSERT_TRUE(other) << other.failure().message.toStdString();
    // School B gets 0001 although school A has already used that number on the same day, since
    // each school has a counter of its own.
    EXPECT_EQ(other->payment.receiptNumber, QStringLiteral("FEE-20260602-0001"));

    // A new day starts again at 1.
    clock.advanceSeconds(24 * 3600);
    // The clock now shows 3 June at 10:00, so the counter key changes. School B's one number of 2
    // June does not carry over.
    const auto nextDay = collectorB.collectPayment(storedLedger(b.id), rupees(100), QStringLiteral("Card"), QString());
    ASSERT_TRUE(nextDay);
    EXPECT_EQ(nextDay->payment.receiptNumber, QStringLiteral("FEE-20260603-0001"));

    const std::vector<DocumentSnapshot> receipts = documents(QStringLiteral("fee_receipts"));
    // The receipt's document id joins the school id and the number, which lets both schools keep a
    // receipt FEE-20260602-0001. The ids are sorted so that the check does not depend on the order
    // the query returns.
    QStringList keys;
    for (const DocumentSnapshot& receipt : receipts)
        keys.push_back(receipt.id());
    keys.sort();
    EXPECT_EQ(keys, (QStringList{
                        QStringLiteral("school-a_FEE-20260602-0001"), QStringLiteral("school-a_FEE-20260602-0002"),
                        QStringLiteral("school-b_FEE-20260602-0001"), QStringLiteral("school-b_FEE-20260603-0001")}));
    auto kept =
        service().collection(QStringLiteral("fee_receipts")).doc(QStringLiteral("school-a_FEE-20260602-0001")).get();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->get(QStringLiteral("receiptNumber")).toText(), QStringLiteral("FEE-20260602-0001"));
    EXPECT_EQ(kept->get(QStringLiteral("paymentId")).toText(), first->payment.id);
    EXPECT_EQ(kept->get(QStringLiteral("status")).toText(), QStringLiteral("issued"));
    EXPECT_EQ(kept->get(QStringLiteral("issuedAt")).toText(), QStringLiteral("2026-06-02T10:00:00.000"));
    EXPECT_TRUE(kept->get(QStringLiteral("cancelledAt")).isNull());
    auto counter =
        service().collection(QStringLiteral("fee_receipt_sequences")).doc(QStringLiteral("school-a_20260602")).get();
    ASSERT_TRUE(counter);
    // The counter holds the last number handed out, here 2 after school A's two payments, and not
    // the next one to use.
    EXPECT_EQ(counter->get(QStringLiteral("seq")).toNumber(), 2);
    EXPECT_EQ(counter->get(QStringLiteral("dateKey")).toText(), QStringLiteral("school-a_20260602"));

    // The ledger carries both payments, each once.
    const FeeLedger stored = storedLedger(a.id);
    // 500 and 700 make 1,200 of 20,000, so the ledger is partly paid.
    EXPECT_EQ(stored.paidAmount, rupees(1200));
    EXPECT_EQ(stored.status, feeStatusPartial);
    // Two payments of school A and two of school B.
    EXPECT_EQ(documents(collections::feePayments).size(), 4u);
}

TEST_F(FeeCollectionServiceTest, AFailureAfterTheCounterLeavesAGapAndInvalidPaymentsWriteNothing) {
    const FeeLedger a = ledger(feeCollectSchoolA, QStringLiteral("c1"), 20000, 0);
    store(a);
    FeeCollectionService collector = collectorFor(feeCollectSchoolA, UserRole::accountant);

    const auto refused = collector.collectPayment(a, rupees(0), QStringLiteral("Cash"), QString());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Amount must be positive"));
    const auto online = collector.collectPayment(a, rupees(10), QStringLiteral("Online"), QString());
    ASSERT_FALSE(online);
    EXPECT_EQ(online.failure().message, QStringLiteral("Unsupported payment mode: Online"));
    // Amount and mode are checked before a number is taken, so refused input does not even create
    // the day's counter.
    EXPECT_TRUE(documents(QStringLiteral("fee_receipt_sequences")).empty());

    // Only the next recordPayment call fails. The service has taken number 0001 from the counter
    // by then.
    repository->failNextCall(ServerFailure(QStringLiteral("disk full")), QStringLiteral("recordPayment"));
    const auto failed = collector.collectPayment(a, rupees(500), QStringLiteral("Cash"), QString());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().message, QStringLiteral("disk full"));
    const auto next = collector.collectPayment(a, rupees(500), QStringLiteral("Cash"), QString());
    ASSERT_TRUE(next);
    // The number of the failed attempt is not handed out again: a gap in the sequence is accepted,
    // a number used twice is not.
    EXPECT_EQ(next->payment.receiptNumber, QStringLiteral("FEE-20260602-0002"));
    EXPECT_EQ(documents(QStringLiteral("fee_receipts")).size(), 1u);
}

TEST_F(FeeCollectionServiceTest, APaymentStoredWithoutItsReceiptIsAnsweredWithItsNumber) {
    const FeeLedger a = ledger(feeCollectSchoolA, QStringLiteral("c1"), 29500, 0);
    store(a);
    // The ledger is stored first and the backend wrapped afterwards. The service made below then
    // meets the refusal when it writes the receipt.
    auto refusing = std::make_shared<FeeCommitRefusingBackend>(backend);
    refusing->refusedCollection = QStringLiteral("fee_receipts");
    refusing->refusals = 1;
    backend = refusing;
    FeeCollectionService collector = collectorFor(feeCollectSchoolA, UserRole::accountant);

    const auto collected = collector.collectPayment(a, rupees(1500), QStringLiteral("Cash"), QString());
    // The payment is already stored when its receipt is refused, so the call answers with success
    // and reports the trouble in receiptProblem. A plain failure would invite the user to record
    // the same money a second time.
    ASSERT_TRUE(collected) << collected.failure().message.toStdString();
    EXPECT_EQ(collected->payment.receiptNumber, QStringLiteral("FEE-20260602-0001"));
    EXPECT_EQ(collected->receiptProblem,
              std::optional<QString>(QStringLiteral("Payment recorded; the receipt could not be written: unavailable: "
                                                    "disk full. Reprint it from the ledger.")));
    EXPECT_TRUE(documents(QStringLiteral("fee_receipts")).empty());
    // The payment and the ledger stand, and the payment keeps the number a reprint shows.
    const std::vector<DocumentSnapshot> payments = documents(collections::feePayments);
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(feePaymentFromDocument(payments.front()).value().receiptNumber, QStringLiteral("FEE-20260602-0001"));
    EXPECT_EQ(storedLedger(a.id).paidAmount, rupees(1500));

    // A payment above what is pending is refused before anything is written.
    const auto over = collector.collectPayment(storedLedger(a.id), rupees(50000), QStringLiteral("Cash"), QString());
    ASSERT_FALSE(over);
    // 29,500 less the 1,500 just paid leaves 28,000, the figure the message has to show.
    EXPECT_EQ(over.failure().message, QStringLiteral("The amount exceeds the pending \u20B928,000.00"));
    EXPECT_EQ(documents(collections::feePayments).size(), 1u);
    // The counter still stands at 1, so the check against the pending amount comes before a number
    // is taken.
    EXPECT_EQ(documents(QStringLiteral("fee_receipt_sequences")).front().get(QStringLiteral("seq")).toNumber(), 1);
}

TEST_F(FeeCollectionServiceTest, ALateFeeWhoseLedgerWriteFailsLeavesNoMarkerAndCanBeRetried) {
    const FeeLedger a = ledger(feeCollectSchoolA, QStringLiteral("c1"), 20000, 0);
    store(a);
    auto refusing = std::make_shared<FeeCommitRefusingBackend>(backend);
    refusing->refusedCollection = collections::feeLedgers;
    refusing->refusals = 1;
    // The swap has to come after store(a). Storing the ledger is itself a commit to feeLedgers and
    // would use up the one refusal meant for the late fee.
    backend = refusing;
    FeeCollectionService manager = collectorFor(feeCollectSchoolA, UserRole::accountant);
    const QDateTime due = clock.now().addDays(-30);

    EXPECT_FALSE(manager.applyLateFee(a, due));
    // The marker is what blocks a second fee for the same due date. If it stayed behind without
    // the fine on the ledger, the retry below would be refused and the fee could not be charged.
    EXPECT_TRUE(documents(QStringLiteral("fee_late_fees")).empty());
    EXPECT_EQ(storedLedger(a.id), a);

    // The old ledger can be passed again, as the check above has shown that the stored one is
    // still equal to it.
    const auto retried = manager.applyLateFee(a, due);
    ASSERT_TRUE(retried) << retried.failure().message.toStdString();
    EXPECT_EQ(storedLedger(a.id).fineApplied, *retried);
    EXPECT_EQ(documents(QStringLiteral("fee_late_fees")).size(), 1u);
}

TEST_F(FeeCollectionServiceTest, ALateFeeReopensAPaidLedgerOncePerDueDate) {
    const FeeLedger paid = ledger(feeCollectSchoolA, QStringLiteral("c1"), 20000, 20000);
    ASSERT_EQ(paid.status, feeStatusPaid);
    store(paid);
    FeeCollectionService manager = collectorFor(feeCollectSchoolA, UserRole::accountant);
    // 30 days before 2 June 2026 is 3 May, the date that the refusal of the second attempt names.
    const QDateTime due = clock.now().addDays(-30);

    const auto fee = manager.applyLateFee(paid, due);
    ASSERT_TRUE(fee) << fee.failure().message.toStdString();
    EXPECT_EQ(*fee, Money::fromRupees(510));
    const FeeLedger fined = storedLedger(paid.id);
    EXPECT_EQ(fined.fineApplied, rupees(510));
    // The 20,000 rupees of fees stay paid, so what is pending is exactly the fine, and the status
    // goes from paid back to partial.
    EXPECT_EQ(fined.pendingAmount, rupees(510));
    EXPECT_EQ(fined.status, feeStatusPartial);

    const auto again = manager.applyLateFee(fined, due);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().message, QStringLiteral("Late fee already applied for 2026-05-03"));
    EXPECT_EQ(storedLedger(paid.id).fineApplied, rupees(510));
    // One save in all: the second attempt is turned down before it reaches the ledger.
    EXPECT_EQ(repository->callsOf(QStringLiteral("saveFeeLedger")), 1);

    // Another due date is charged on its own; none is due within the grace days.
    const auto within = manager.applyLateFee(fined, clock.now().addDays(-3));
    // Three days past the due date is a success with a zero fee, not a failure. It leaves no
    // marker either, so the count below stays at 1.
    ASSERT_TRUE(within);
    EXPECT_TRUE(within->isZero());
    EXPECT_EQ(documents(QStringLiteral("fee_late_fees")).size(), 1u);
}

TEST_F(FeeCollectionServiceTest, ConcessionsAddUpAndNameTheirGranter) {
    const FeeLedger start = ledger(feeCollectSchoolA, QStringLiteral("c1"), 20000, 0);
    store(start);
    FeeCollectionService manager = collectorFor(feeCollectSchoolA, UserRole::accountant);
    const auto first = manager.requestConcession(start, 10, QStringLiteral("sibling"));
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    const auto second = manager.requestConcession(storedLedger(start.id), 10, QStringLiteral("merit"));
    ASSERT_TRUE(second);
    // Each 10 percent is taken of the 20,000 total, which gives 2,000 twice. Taking the second
    // from the reduced 18,000 would add up to only 3,800.
    EXPECT_EQ(storedLedger(start.id).discountApplied, rupees(4000));
    EXPECT_EQ(second->approvedBy, std::optional<QString>(QStringLiteral("acc-1")));

    // 150 percent would be 30,000, so the amount is capped at the total of 20,000, while the
    // concession keeps the value of 150 as requested.
    const auto capped = manager.requestConcession(start, 150, QString());
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->amountApplied, rupees(20000));
    EXPECT_DOUBLE_EQ(capped->value, 150);
    // A negative percentage is not refused: it is recorded with its value of -5 and applies
    // nothing.
    const auto negative = manager.requestConcession(start, -5, QString());
    ASSERT_TRUE(negative);
    EXPECT_EQ(negative->amountApplied, rupees(0));
    // The sum starts from the ledger passed in, and start carries no discount, so 0 is saved in
    // place of the earlier 20,000. To add to what is stored, pass storedLedger as the second
    // request above does.
    EXPECT_EQ(storedLedger(start.id).discountApplied, rupees(0));
    auto stored = service().collection(QStringLiteral("fee_concessions")).doc(negative->id).get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get(QStringLiteral("value")).toNumber(), -5);
    EXPECT_EQ(stored->get(QStringLiteral("approvedBy")).toText(), QStringLiteral("acc-1"));
}

TEST_F(FeeCollectionServiceTest, NoticesReachOnlyTheLinkedParents) {
    const FeeLedger c1 = ledger(feeCollectSchoolA, QStringLiteral("c1"), 1000, 0);
    const FeeLedger c3 = ledger(feeCollectSchoolA, QStringLiteral("c3"), 1000, 0);
    store(c1);
    store(c3);
    // The accountant finds the parents and writes their notifications.
    FeeCollectionService collector = collectorFor(feeCollectSchoolA, UserRole::accountant);
    ASSERT_TRUE(collector.collectPayment(c1, rupees(250), QStringLiteral("Cash"), QString()));
    // The notice follows the collection.
    EXPECT_TRUE(documents(collections::notifications).empty());
    // The notice waits in the event loop until this drain. Checking for it straight after
    // collectPayment finds nothing, as the line above shows.
    drainEvents();
    std::vector<DocumentSnapshot> sent = documents(collections::notifications);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].get(QStringLiteral("userId")).toText(), QStringLiteral("parent-1"));
    EXPECT_EQ(sent[0].get(QStringLiteral("title")).toText(), QStringLiteral("Fee payment received"));
    // 1,000 less the 250 paid leaves 750, so the notice gives the pending amount after this
    // payment, not before it.
    EXPECT_EQ(sent[0].get(QStringLiteral("message")).toText(),
              QStringLiteral("Receipt FEE-20260602-0001: \u20B9250.00 via Cash. Pending: \u20B9750.00."));
    EXPECT_EQ(sent[0].get(QStringLiteral("isRead")).toBool(), false);

    // A student without a parent account: the payment goes through, the reminder cannot.
    ASSERT_TRUE(collector.collectPayment(c3, rupees(100), QStringLiteral("Cash"), QString()));
    // The drain gives a notice for c3 its chance to appear, so that the unchanged count means none
    // was sent, not that it was still waiting.
    drainEvents();
    EXPECT_EQ(documents(collections::notifications).size(), 1u);
    const auto noParent = collector.sendDueReminder(c3, reminderDue);
    ASSERT_FALSE(noParent);
    EXPECT_EQ(noParent.failure().message, QStringLiteral("No parent account linked to this student"));

    // Unlike the payment notice, the reminder is written before the call returns, so it can be
    // read without a drain.
    ASSERT_TRUE(collector.sendDueReminder(storedLedger(c1.id), reminderDue));
    sent = documents(collections::notifications);
    ASSERT_EQ(sent.size(), 2u);
    for (const DocumentSnapshot& notice : sent)
        EXPECT_EQ(notice.get(QStringLiteral("userId")).toText(), QStringLiteral("parent-1"));

    std::vector<QString> actions;
    for (const DocumentSnapshot& record : documents(collections::auditLogs)) {
        actions.push_back(record.get(QStringLiteral("action")).toText());
        EXPECT_EQ(record.get(QStringLiteral("schoolId")).toText(), feeCollectSchoolA);
        EXPECT_EQ(record.get(QStringLiteral("module")).toText(), QStringLiteral("fees"));
    }
    // Sorted, as the order of the query is not relied on. The list has both payments, also the one
    // without a notice, and one reminder: the failed reminder for c3 leaves no audit record.
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions, (std::vector<QString>{QStringLiteral("fee.collect"), QStringLiteral("fee.collect"),
                                             QStringLiteral("fee.due_reminder")}));
}

TEST_F(FeeCollectionServiceTest, AnotherSchoolsLedgerIsRefusedByTheDatabase) {
    const FeeLedger b = ledger(feeCollectSchoolB, QStringLiteral("b1"), 5000, 0);
    store(b);
    // An accountant holds both fee permissions, so the role check that the refusal suite below
    // covers does not stop these calls. What stops them is that the ledger belongs to the other
    // school.
    FeeCollectionService collector = collectorFor(feeCollectSchoolA, UserRole::accountant);
    EXPECT_FALSE(collector.collectPayment(b, rupees(100), QStringLiteral("Cash"), QString()));
    EXPECT_FALSE(collector.requestConcession(b, 10, QString()));
    EXPECT_FALSE(collector.applyLateFee(b, clock.now().addDays(-30)));
    // The refusal comes early enough that no receipt number is used up in either school.
    EXPECT_TRUE(documents(QStringLiteral("fee_receipt_sequences")).empty());
    EXPECT_TRUE(documents(QStringLiteral("fee_concessions")).empty());
    EXPECT_TRUE(documents(QStringLiteral("fee_late_fees")).empty());
    EXPECT_EQ(storedLedger(b.id), b);
}

struct FeeCollectRefusalCase {
    const char* name;
    std::optional<UserRole> role;
    int operation; // 0 collect, 1 concession, 2 late fee, 3 reminder
    // The whole text of the expected failure, compared without any prefix. The payment form shows
    // such texts with "Error: " in front.
    const char* message;
};

class FeeCollectionRefusalTest : public FeeCollectionServiceTest,
                                 public ::testing::WithParamInterface<FeeCollectRefusalCase> {};

TEST_P(FeeCollectionRefusalTest, WritesNothingWithoutThePermission) {
    const FeeCollectRefusalCase& c = GetParam();
    const FeeLedger a = ledger(feeCollectSchoolA, QStringLiteral("c1"), 20000, 0);
    store(a);
    FeeCollectionService refused = collectorFor(feeCollectSchoolA, c.role, QStringLiteral("user-1"));
    // The operations return different result types, so each branch copies only its failure out. If
    // a call succeeds this stays empty, and the check after the switch fails the test.
    std::optional<Failure> failure;
    switch (c.operation) {
    case 0:
        if (auto r = refused.collectPayment(a, rupees(100), QStringLiteral("Cash"), QString()); !r)
            failure = r.failure();
        break;
    case 1:
        if (auto r = refused.requestConcession(a, 10, QString()); !r) failure = r.failure();
        break;
    case 2:
        if (auto r = refused.applyLateFee(a, clock.now().addDays(-30)); !r) failure = r.failure();
        break;
    default:
        if (auto r = refused.sendDueReminder(a, reminderDue); !r) failure = r.failure();
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message, QString::fromLatin1(c.message));
    EXPECT_TRUE(documents(QStringLiteral("fee_receipt_sequences")).empty());
    EXPECT_TRUE(documents(collections::notifications).empty());
    // The stored ledger is compared as a whole, so a change to a derived figure such as the
    // pending amount would show up too.
    EXPECT_EQ(storedLedger(a.id), a);
}

// Collecting and reminding need feesCollect, while concessions and late fees need feesManage. The
// service gives a signed-out user the same message as a role without the permission.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeCollectionRefusalTest,
    ::testing::Values(
        FeeCollectRefusalCase{"nobodyCollects", std::nullopt, 0, "Permission denied: feesCollect"},
        FeeCollectRefusalCase{"teacherCollects", UserRole::teacher, 0, "Permission denied: feesCollect"},
        FeeCollectRefusalCase{"receptionistConcession", UserRole::receptionist, 1, "Permission denied: feesManage"},
        FeeCollectRefusalCase{"nobodyConcession", std::nullopt, 1, "Permission denied: feesManage"},
        FeeCollectRefusalCase{"librarianLateFee", UserRole::librarian, 2, "Permission denied: feesManage"},
        FeeCollectRefusalCase{"teacherReminder", UserRole::teacher, 3, "Permission denied: feesCollect"}),
    [](const ::testing::TestParamInfo<FeeCollectRefusalCase>& info) { return std::string(info.param.name); });

// A template the school keeps under "<school id>__<id>", as seeding and the gateway settings write them.
struct FeeReminderSchoolTemplate {
    // The owning school is part of each template, so a case can store one for school-b and show
    // that a reminder of school-a ignores it.
    const char* school;
    const char* id;
    // The reminder is an in-app notice and takes its wording from the fcm channel; a template for
    // sms is passed over even when its category fits.
    const char* channel;
    const char* category;
    bool enabled;
    const char* subject;
    const char* body;
};

struct FeeReminderWordingCase {
    const char* name;
    std::vector<FeeReminderSchoolTemplate> templates;
    // When false, no student document is stored, and the reminder has to fall back to the
    // student's id.
    bool studentOnRecord;
    const char* parentName; // the parent record's primary contact; none when null
    const char* title;
    const char* message;
};

class FeeReminderWordingTest : public FeeCollectionServiceTest,
                               public ::testing::WithParamInterface<FeeReminderWordingCase> {};

TEST_P(FeeReminderWordingTest, WordsTheReminderByTheSchoolsTemplate) {
    const FeeReminderWordingCase& c = GetParam();
    // Stored by the service caller before the accountant's service exists. The id joins school and
    // template, as in school-a__own_fee, so two schools can each keep a template named own_fee.
    for (const FeeReminderSchoolTemplate& own : c.templates)
        ASSERT_TRUE(service()
                        .collection(collections::messageTemplates)
                        .doc(QString::fromLatin1(own.school) + QStringLiteral("__") + QString::fromLatin1(own.id))
                        .set(DocumentMap{{QStringLiteral("id"), QString::fromLatin1(own.id)},
                                         {QStringLiteral("schoolId"), QString::fromLatin1(own.school)},
                                         {QStringLiteral("channel"), QString::fromLatin1(own.channel)},
                                         {QStringLiteral("category"), QString::fromLatin1(own.category)},
                                         {QStringLiteral("name"), QStringLiteral("Own wording")},
                                         {QStringLiteral("subject"), QString::fromUtf8(own.subject)},
                                         {QStringLiteral("body"), QString::fromUtf8(own.body)},
                                         {QStringLiteral("enabled"), own.enabled}}));
    if (c.studentOnRecord) {
        const Student student = testing::sampleStudent(QStringLiteral("c1"), feeCollectSchoolA);
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    // SetUp has already stored this parent with its school and its linked students. Merging adds
    // the name beside them; a plain set would drop the link to c1, and the reminder would find no
    // parent.
    if (c.parentName)
        ASSERT_TRUE(service()
                        .collection(collections::parents)
                        .doc(QStringLiteral("parent-1"))
                        .set(DocumentMap{{QStringLiteral("primaryContactName"), QString::fromUtf8(c.parentName)}},
                             SetOptions::merged()));
    // 1,000 with 250 paid leaves the 750 that the expected messages show.
    const FeeLedger owed = ledger(feeCollectSchoolA, QStringLiteral("c1"), 1000, 250);
    store(owed);

    // The accountant holds no messaging permission and still reads the school's wording.
    FeeCollectionService collector = collectorFor(feeCollectSchoolA, UserRole::accountant);
    const auto sent = collector.sendDueReminder(owed, reminderDue);
    ASSERT_TRUE(sent) << sent.failure().message.toStdString();
    const std::vector<DocumentSnapshot> notices = documents(collections::notifications);
    // The reminder is the only notice here, since no payment is collected and SetUp stores none.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].get(QStringLiteral("title")).toText(), QString::fromUtf8(c.title));
    EXPECT_EQ(notices[0].get(QStringLiteral("message")).toText(), QString::fromUtf8(c.message));
    // The type stays the same whatever template supplies the wording, so it identifies a reminder
    // even when a school has changed the title.
    EXPECT_EQ(notices[0].get(QStringLiteral("notificationType")).toText(), QStringLiteral("fee_due_reminder"));
}

// Shared by the cases that end up with the built-in wording, so they must all match it to the
// letter. The rupee sign makes the text UTF-8, which is why the test reads it with fromUtf8.
const char* const feeReminderBuiltInMessage =
    "Fee due reminder\nFee pending ₹750.00 for Asha Rao (2026-2027), due 2026-06-30. Please pay at the earliest.";

// A school's template counts only if it is enabled, belongs to that school and is meant for the
// fcm channel; the cases break one of these at a time and expect the built-in text. A missing
// parent name becomes Parent. A field that is not known, such as {{schoolName}}, or one that is
// never closed, such as {{studentName, stays in the text as written, while {{amount}} beside it is
// still filled in.
INSTANTIATE_TEST_SUITE_P(
    Wordings, FeeReminderWordingTest,
    ::testing::Values(
        FeeReminderWordingCase{
            "noSchoolTemplateGivesTheBuiltIn", {}, true, nullptr, "Fee Reminder", feeReminderBuiltInMessage},
        FeeReminderWordingCase{"studentWithoutRecordIsNamedByItsId",
                               {},
                               false,
                               nullptr,
                               "Fee Reminder",
                               "Fee due reminder\nFee pending ₹750.00 for c1 (2026-2027), due 2026-06-30. Please pay "
                               "at the earliest."},
        FeeReminderWordingCase{"schoolsOwnWordingWithEveryField",
                               {{"school-a", "own_fee", "fcm", "feeReminder", true, "Dues for {{studentName}}",
                                 "Dear {{parentName}}, {{amount}} for {{studentName}} ({{academicYear}}) by "
                                 "{{dueDate}}."}},
                               true,
                               "Kiran Rao",
                               "Dues for Asha Rao",
                               "Dear Kiran Rao, ₹750.00 for Asha Rao (2026-2027) by 2026-06-30."},
        FeeReminderWordingCase{"parentWithoutNameIsCalledParent",
                               {{"school-a", "own_fee", "fcm", "feeReminder", true, "Dues", "Dear {{parentName}}."}},
                               true,
                               nullptr,
                               "Dues",
                               "Dear Parent."},
        FeeReminderWordingCase{"unknownFieldStaysVisible",
                               {{"school-a", "own_fee", "fcm", "feeReminder", true, "{{headline}}",
                                 "{{amount}} at {{schoolName}} counter, {{studentName"}},
                               true,
                               nullptr,
                               "{{headline}}",
                               "₹750.00 at {{schoolName}} counter, {{studentName"},
        FeeReminderWordingCase{"disabledSchoolTemplateGivesTheBuiltIn",
                               {{"school-a", "own_fee", "fcm", "feeReminder", false, "Off", "Off"}},
                               true,
                               nullptr,
                               "Fee Reminder",
                               feeReminderBuiltInMessage},
        FeeReminderWordingCase{"anotherChannelsTemplateIsNotUsedInApp",
                               {{"school-a", "own_sms", "sms", "feeReminder", true, "SMS", "SMS {{amount}}"}},
                               true,
                               nullptr,
                               "Fee Reminder",
                               feeReminderBuiltInMessage},
        FeeReminderWordingCase{"anotherSchoolsTemplateIsNotUsed",
                               {{"school-b", "own_fee", "fcm", "feeReminder", true, "B", "School B wording"}},
                               true,
                               nullptr,
                               "Fee Reminder",
                               feeReminderBuiltInMessage}),
    [](const ::testing::TestParamInfo<FeeReminderWordingCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
