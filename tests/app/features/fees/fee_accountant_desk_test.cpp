/*
 * Plays an accountant's work at the fee desk from end to end: taking payments, issuing receipts,
 * reminding parents and reading the dashboard figures. The environment seeds one class, two
 * students with their parents and one ledger through the service identity, while the desk itself
 * acts through the providers of the signed-in container. Tests can therefore plant or inspect raw
 * documents with service() and compare them with what fees() and collection() make of them.
 * Notices are read only after the event loop has been drained.
 */
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/presentation/fee_collection_providers.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_receipt_map.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/core/session/core_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"
#include "morvik/platform/collection_names.h"

#include "app/features/students/student_fixtures.h"
#include "support/event_loop.h"
#include "support/money_testing.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString deskSchool = QStringLiteral("A");

// An accountant of school A at the fee desk over the real repository and collection service, under the
// application's access rules on the backend given. Student "st-1" of "Class 5" has parent "parent-1" and a
// ledger of ₹3,750.30 stored under the year's provisioned name "2026-27"; "st-2" has "parent-2".
class FeeDeskEnvironment : public testing::RuledSignedInContainer {
public:
    explicit FeeDeskEnvironment(const testing::BackendKind& backend)
        : RuledSignedInContainer(AppUser{.uid = QStringLiteral("acc-1"),
                                         .firstName = QStringLiteral("Meera"),
                                         .lastName = QStringLiteral("Iyer"),
                                         .role = UserRole::accountant,
                                         .schoolId = deskSchool},
                                 backend) {
        // The clock provider hands out the container's own clock, so the dates inside the receipt
        // numbers do not depend on the day the tests run. The offline bootstrap is replaced by
        // null, and the effective school is pinned to the accountant's school.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock()),
               effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return deskSchool; })});
        for (const char* id : {"st-1", "st-2"}) {
            Student student = testing::sampleStudent(QString::fromLatin1(id), deskSchool);
            student.classId = QStringLiteral("class-5");
            // This runs in a constructor, where the fatal ASSERT macros cannot be used because
            // they return from the function. A failed write is recorded and the set-up goes on.
            EXPECT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
        }
        EXPECT_TRUE(
            service()
                .collection(collections::classes)
                .doc(QStringLiteral("class-5"))
                .set(classToDocument(ClassEntity{QStringLiteral("class-5"), deskSchool, QStringLiteral("ay-2026"),
                                                 QStringLiteral("Class 5"), 5, true})));
        // Each parent needs two documents under the same id: one in parents that carries the
        // student links, and one in users that carries the role.
        for (const auto& [parent, student] : {std::pair{"parent-1", "st-1"}, std::pair{"parent-2", "st-2"}}) {
            EXPECT_TRUE(service()
                            .collection(collections::parents)
                            .doc(QString::fromLatin1(parent))
                            .set(DocumentMap{
                                {QStringLiteral("schoolId"), deskSchool},
                                {QStringLiteral("linkedStudentIds"), DocumentList{QString::fromLatin1(student)}}}));
            EXPECT_TRUE(service()
                            .collection(collections::users)
                            .doc(QString::fromLatin1(parent))
                            .set(DocumentMap{{QStringLiteral("schoolId"), deskSchool},
                                             {QStringLiteral("role"), QStringLiteral("parent")}}));
        }
        // Only the total is given; the paid and pending sums are left to withEngineFigures.
        const FeeLedger ledger = withEngineFigures(FeeLedger{.id = QStringLiteral("l-st-1"),
                                                             .schoolId = deskSchool,
                                                             .studentId = QStringLiteral("st-1"),
                                                             .academicYear = QStringLiteral("2026-27"),
                                                             .feeStructureId = QStringLiteral("fs-5"),
                                                             .totalAmount = rupees(3750.30)});
        EXPECT_TRUE(service().collection(collections::feeLedgers).doc(ledger.id).set(feeLedgerToDocument(ledger)));
    }

    FeeRepository& fees() { return *container().read(feeRepositoryProvider); }
    FeeCollectionService& collection() { return *container().read(feeCollectionServiceProvider); }
    // The ledger as the desk reads it, asked for under the other name of the year.
    FeeLedger ledger() {
        auto found = fees().getLedgerForStudent(deskSchool, QStringLiteral("st-1"), QStringLiteral("2026-2027"));
        // A function that returns a value cannot use the fatal assertions, so a missing ledger is
        // recorded as a failure and an empty ledger is returned instead of dereferencing nothing.
        EXPECT_TRUE(found && *found);
        return found && *found ? **found : FeeLedger{};
    }
    // Read with the service identity, so notices to either parent would show up and not just those
    // the accountant may read. A failed read gives an empty list, which the comparison of the
    // messages then reports.
    std::vector<DocumentSnapshot> notices() {
        auto snapshot = service().collection(collections::notifications).get();
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
};

class FeeAccountantDeskTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip raised inside the helper returns only from the helper, so SetUp has to stop by
        // itself before it builds an environment on a backend that cannot start.
        if (IsSkipped()) return;
        env_.emplace(GetParam());
    }

    // Optional because the environment can be built only after the skip check; it stays empty for
    // a skipped case, whose test body does not run.
    std::optional<FeeDeskEnvironment> env_;
};

TEST_P(FeeAccountantDeskTest, CollectsInPaiseNamesTheStudentAndTellsOnlyTheLinkedParent) {
    FeeDeskEnvironment& env = *env_;
    // Leaves 3750.30 - 1250.10 = 2500.20 pending, the sum that the first receipt and the reminder
    // must both name.
    const auto first = env.collection().collectPayment(env.ledger(), rupees(1250.10), QStringLiteral("Cash"), {});
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    // A problem with the receipt is reported beside a successful payment and not as its failure,
    // so it needs a check of its own.
    EXPECT_EQ(first->receiptProblem, std::nullopt);
    EXPECT_EQ(env.collection().receiptCollector(deskSchool, first->payment.receiptNumber),
              QStringLiteral("Meera Iyer"));
    testing::drainEvents();
    // Sent between the two payments on a ledger read afresh, so the reminder shows 2500.20 and not
    // the original total.
    ASSERT_TRUE(env.collection().sendDueReminder(env.ledger(), QDateTime(QDate(2026, 6, 30), QTime(0, 0))));
    // The ledger is read again, so the desk works from the 2500.20 still due, which this payment
    // takes in full.
    const auto second = env.collection().collectPayment(env.ledger(), rupees(2500.20), QStringLiteral("UPI"), {});
    ASSERT_TRUE(second) << second.failure().message.toStdString();
    testing::drainEvents();

    // 1250.10 + 2500.20 settles 3750.30 exactly: paid, nothing pending, no defaulter.
    const FeeLedger settled = env.ledger();
    EXPECT_EQ(settled.paidAmount, rupees(3750.30));
    EXPECT_EQ(settled.pendingAmount, Money());
    EXPECT_EQ(settled.status, feeStatusPaid);
    // The ledger was read above as "2026-2027" and the figures are asked for as "2026-27"; both
    // names must lead to the same stored year.
    const auto figures = env.fees().getDashboardMetrics(deskSchool, QStringLiteral("2026-27"));
    ASSERT_TRUE(figures);
    // The count is held as a whole number and the sums as doubles in rupees, so each must be
    // fetched with its own type.
    EXPECT_EQ((*figures)["defaultersCount"].get<qint64>(), 0);
    EXPECT_EQ((*figures)["totalCollected"].get<double>(), 3750.30);
    EXPECT_EQ((*figures)["totalPending"].get<double>(), 0.0);

    // Nothing more can be taken on it.
    const auto over = env.collection().collectPayment(settled, rupees(0.01), QStringLiteral("Cash"), {});
    // One paisa is the smallest amount there is, and with 0.00 pending even that is refused.
    ASSERT_FALSE(over);
    EXPECT_EQ(over.failure().message, QStringLiteral("The amount exceeds the pending \u20B90.00"));

    // The receipt gets the class as "Class 5", which comes from the class document that the
    // student's classId points to, and not the raw id "class-5".
    EXPECT_EQ(feeReceiptStudent(env.container(), QStringLiteral("st-1")),
              (FeeReceiptStudent{QStringLiteral("Asha Rao"), QStringLiteral("ADM-st-1"), QStringLiteral("Class 5")}));

    QStringList messages;
    for (const DocumentSnapshot& notice : env.notices()) {
        // Holds for each of the three notices: "parent-2" is linked only to "st-2" and must
        // receive nothing.
        EXPECT_EQ(notice.get(QStringLiteral("userId")).toText(), QStringLiteral("parent-1"));
        messages << notice.get(QStringLiteral("message")).toText();
    }
    // Sorting makes the comparison independent of the order in which the notices are stored. "Fee
    // due" then comes before "Receipt", and receipt 0001 before 0002.
    messages.sort();
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral("Fee due reminder\nFee pending \u20B92500.20 for Asha Rao (2026-27), "
                                          "due 2026-06-30. Please pay at the earliest."),
                           QStringLiteral("Receipt FEE-20260601-0001: \u20B91250.10 via Cash. Pending: "
                                          "\u20B92500.20."),
                           QStringLiteral("Receipt FEE-20260601-0002: \u20B92500.20 via UPI. Pending: "
                                          "\u20B90.00.")}));
}

TEST_P(FeeAccountantDeskTest, AStoredRoundingErrorReadsAsTheExactAmountAndHealsOnTheNextWrite) {
    FeeDeskEnvironment& env = *env_;
    // Written raw with the service identity, past the desk's own arithmetic. The paid sum lies
    // about 4.5e-13 below 3750.30, the pending sum holds just that remainder, and the status still
    // says partial.
    ASSERT_TRUE(env.service()
                    .collection(collections::feeLedgers)
                    .doc(QStringLiteral("l-st-1"))
                    .update(DocumentMap{{QStringLiteral("paidAmount"), 3750.2999999999997},
                                        {QStringLiteral("pendingAmount"), 4.547473508864641e-13},
                                        {QStringLiteral("status"), feeStatusPartial}}));
    FeeLedger read = env.ledger();
    // Reading rounds to whole paise: 3750.2999999999997 becomes 375030 paise and the tiny
    // remainder becomes 0.
    EXPECT_EQ(read.paidAmount, rupees(3750.30));
    EXPECT_EQ(read.pendingAmount, Money());
    const auto figures = env.fees().getDashboardMetrics(deskSchool, QStringLiteral("2026-2027"));
    ASSERT_TRUE(figures);
    // The stored document still has a pending value above zero and a partial status, yet it must
    // not count as a defaulter.
    EXPECT_EQ((*figures)["defaultersCount"].get<qint64>(), 0);
    EXPECT_EQ((*figures)["totalCollected"].get<double>(), 3750.30);

    // The ledger is saved just as it was read, with no change by the test, so whatever differs in
    // the document afterwards comes from the read and the write.
    ASSERT_TRUE(env.fees().saveFeeLedger(read));
    auto stored = env.service().collection(collections::feeLedgers).doc(QStringLiteral("l-st-1")).get();
    ASSERT_TRUE(stored);
    // The raw numbers are compared exactly, as a leftover of the rounding error would be hidden by
    // a comparison in Money.
    EXPECT_EQ(stored->get(QStringLiteral("paidAmount")).toNumber(), 3750.30);
    EXPECT_EQ(stored->get(QStringLiteral("pendingAmount")).toNumber(), 0.0);
    EXPECT_EQ(stored->get(QStringLiteral("status")).toText(), feeStatusPaid);
}

// A ledger whose total is no number is marked on the list and counted in none of the desk's figures.
TEST_P(FeeAccountantDeskTest, AnUnreadableLedgerIsCountedNeitherInTheListNorInTheFigures) {
    FeeDeskEnvironment& env = *env_;
    DocumentMap broken = feeLedgerToDocument(withEngineFigures(FeeLedger{.id = QStringLiteral("led-x"),
                                                                         .schoolId = deskSchool,
                                                                         .studentId = QStringLiteral("st-2"),
                                                                         .academicYear = QStringLiteral("2026-27"),
                                                                         .feeStructureId = QStringLiteral("fs-5"),
                                                                         .totalAmount = rupees(900)}));
    // Only the total is replaced by text; the rest of the document stays as written for a sound
    // ledger of 900, so the record is unreadable because of this one field.
    broken.set(QStringLiteral("totalAmount"), QStringLiteral("abc"));
    ASSERT_TRUE(env.service().collection(collections::feeLedgers).doc(QStringLiteral("led-x")).set(broken));

    const auto list = env.fees().getStudentLedgerList(deskSchool, QStringLiteral("2026-27"));
    ASSERT_TRUE(list) << list.failure().message.toStdString();
    ASSERT_EQ(list->records.size(), 1u);
    EXPECT_EQ(list->records.front().id, QStringLiteral("l-st-1"));
    // The unreadable record is named by its id and does not make the whole list fail.
    EXPECT_EQ(list->unreadable, QStringList{QStringLiteral("led-x")});
    const auto figures = env.fees().getDashboardMetrics(deskSchool, QStringLiteral("2026-27"));
    ASSERT_TRUE(figures) << figures.failure().message.toStdString();
    EXPECT_EQ((*figures)["defaultersCount"].get<qint64>(), 1);
    // Just the pending sum of "l-st-1"; the 900 of the broken ledger is not in it, nor is "st-2"
    // among the defaulters.
    EXPECT_EQ((*figures)["totalPending"].get<double>(), 3750.30);
}

INSTANTIATE_TEST_SUITE_P(Backends, FeeAccountantDeskTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
