/*
 * Pins how fee records are converted, compared and calculated, without going through a repository.
 * Payments and structures travel through an in-memory document database or JSON and must come back
 * equal, or fail with a message that names the bad field. The ledger rules are run from a table,
 * through the two functions that derive a pending amount and a status. The payment tests start
 * from one shared sample, so each needs to change just the part it is about.
 */
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/domain/fee_records.h"

#include "morvik/platform/document_database.h"
#include "document_database/memory_document_database.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace morvik {
namespace {

// The sample has a half rupee, milliseconds and separate microseconds, so a conversion that rounds
// or drops precision shows up as an inequality. Its notes are empty, which must still survive a
// round trip.
FeePayment feeRecordsPayment() {
    return FeePayment{.id = QStringLiteral("p1"),
                      .schoolId = QStringLiteral("s1"),
                      .ledgerId = QStringLiteral("l1"),
                      .studentId = QStringLiteral("st1"),
                      .amount = rupees(1250.5),
                      .paymentMode = QStringLiteral("Cash"),
                      .paymentDate = PreciseDateTime(QDateTime(QDate(2026, 3, 5), QTime(10, 15, 30, 123)), 456),
                      .receiptNumber = QStringLiteral("R-1"),
                      .notes = QString()};
}

TEST(FeeRecordsTest, PaymentStoredAndReadBackIsEqualToTheMicrosecond) {
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    const FeePayment payment = feeRecordsPayment();
    const DocumentReference document = database.collection(QStringLiteral("fee_payments")).doc(payment.id);
    ASSERT_TRUE(document.set(feePaymentToDocument(payment)));
    const auto snapshot = document.get();
    ASSERT_TRUE(snapshot);
    // The date has to be stored as a native timestamp; equality after reading back would not
    // reveal a date kept as text.
    EXPECT_TRUE(snapshot->get(QStringLiteral("paymentDate")).isTimestamp());
    const auto read = feePaymentFromDocument(*snapshot);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(*read, payment);
    EXPECT_EQ(read->paymentDate.extraMicroseconds, 456);

    // The local row keeps the date as ISO text with its microseconds, and reads back the same.
    const Json row = feePaymentRow(payment, payment.schoolId, true, QDateTime(QDate(2026, 3, 5), QTime(11, 0)));
    EXPECT_EQ(row["id"], "payment_p1");
    EXPECT_EQ(row["payload"]["paymentDate"], "2026-03-05T10:15:30.123456");
    // 123 milliseconds in the QDateTime and 456 extra microseconds join into the fraction .123456,
    // and reading the row has to split them again for the comparison to hold.
    const auto fromRow = feePaymentFromRow(row);
    ASSERT_TRUE(fromRow);
    EXPECT_EQ(*fromRow, payment);
}

TEST(FeeRecordsTest, EqualityTakesTheInstantAndWhetherItIsUtc) {
    const FeePayment local = feeRecordsPayment();
    FeePayment utc = local;
    // toUTC() keeps the instant and changes the time specification, so the inequality below comes
    // from that flag alone.
    utc.paymentDate.dateTime = local.paymentDate.dateTime.toUTC();
    EXPECT_NE(local, utc);
    FeePayment later = local;
    // One microsecond more, 457 against 456, lies outside what QDateTime holds, so equality must
    // look at the extra field too.
    later.paymentDate.extraMicroseconds = 457;
    EXPECT_NE(local, later);
    EXPECT_EQ(local, feeRecordsPayment());
    EXPECT_EQ(qHash(local), qHash(feeRecordsPayment()));
    // Three values go in and two stay: the second equals the first and hashes alike, while the
    // later one differs by its microsecond.
    EXPECT_EQ(QSet<FeePayment>({local, feeRecordsPayment(), later}).size(), 2);
}

TEST(FeeRecordsTest, TextFormListsTheKindAndEveryField) {
    FeeLedger ledger{QStringLiteral("l1"),
                     QStringLiteral("s1"),
                     QStringLiteral("st1"),
                     QStringLiteral("2026-2027"),
                     QStringLiteral("fs1"),
                     rupees(10000),
                     rupees(2000),
                     rupees(8000),
                     Money(),
                     Money(),
                     feeStatusPartial};
    // The text is compared whole, so field order, separators and the one decimal on whole amounts
    // (10000.0) are part of the expectation.
    EXPECT_EQ(feeRecordText(ledger),
              QStringLiteral("FeeLedger(id: l1, schoolId: s1, studentId: st1, academicYear: 2026-2027, "
                             "feeStructureId: fs1, totalAmount: 10000.0, paidAmount: 2000.0, pendingAmount: 8000.0, "
                             "discountApplied: 0.0, fineApplied: 0.0, status: Partial Payment)"));
}

TEST(FeeRecordsTest, StructureAmountsStoredAsIntegersReadAsRealsAndTheDocumentIdWins) {
    // The body holds its own id, whole-number amounts, one real amount and an unknown key, to show
    // that reading tolerates such a mix.
    const Json json = {{"id", "stored-id"},      {"schoolId", "s1"},      {"academicYear", "2026-2027"},
                       {"classId", "5"},         {"admissionFee", 5000},  {"tuitionFee", 20000},
                       {"examinationFee", 1000}, {"transportFee", 0},     {"libraryFee", 500},
                       {"computerFee", 750},     {"annualCharges", 2000}, {"otherCharges", 250.5},
                       {"extra", "ignored"}};
    DocumentDatabase database(std::make_shared<MemoryDocumentDatabase>());
    const DocumentReference document = database.collection(QStringLiteral("fee_structures")).doc(QStringLiteral("fs1"));
    ASSERT_TRUE(document.set(documentMapFromJson(json)));
    const auto read = feeStructureFromDocument(document.get().value());
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->id, QStringLiteral("fs1"));
    EXPECT_EQ(read->admissionFee, rupees(5000.0));
    EXPECT_EQ(read->otherCharges, rupees(250.5));
    // 5000 + 20000 + 1000 + 0 + 500 + 750 + 2000 + 250.5 = 29500.5, so a fee left out of the total
    // is noticed, except the zero transport fee.
    EXPECT_EQ(feeStructureTotal(*read), rupees(29500.5));
    // Although 5000 was stored as an integer, writing the structure out again must give a real
    // number.
    EXPECT_EQ(feeStructureToJson(*read)["admissionFee"].is_number_float(), true);
}

// One way of spoiling a valid payment: the key to remove or overwrite, and the text the failure
// message must contain.
struct FeeRecordsBadJsonCase {
    const char* name;
    const char* key;
    Json value; // null: the key is removed
    const char* message;
};

class FeeRecordsBadJsonTest : public ::testing::TestWithParam<FeeRecordsBadJsonCase> {};

// Starts from valid JSON and spoils one key, so the failure can come from that key alone.
TEST_P(FeeRecordsBadJsonTest, FailsTheRecordNamingTheField) {
    const FeeRecordsBadJsonCase& c = GetParam();
    Json json = feePaymentToJson(feeRecordsPayment());
    if (c.value.is_null())
        json.erase(c.key);
    else
        json[c.key] = c.value;
    const auto read = feePaymentFromJson(json);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().kind, Failure::Kind::server);
    // The expected text includes the quotation marks around the key, so a message that merely uses
    // the word, such as amount, does not pass.
    EXPECT_TRUE(read.failure().message.contains(QString::fromLatin1(c.message)))
        << read.failure().message.toStdString();
}

// Numeric text such as "100" is refused as an amount, and a number is refused as a mode: values
// are not coerced between types.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeRecordsBadJsonTest,
    ::testing::Values(FeeRecordsBadJsonCase{"missingNotes", "notes", nullptr, "\"notes\""},
                      FeeRecordsBadJsonCase{"missingAmount", "amount", nullptr, "\"amount\""},
                      FeeRecordsBadJsonCase{"textAmount", "amount", "100", "\"amount\""},
                      FeeRecordsBadJsonCase{"numberMode", "paymentMode", 3, "\"paymentMode\""},
                      FeeRecordsBadJsonCase{"dateNotIso", "paymentDate", "yesterday", "\"paymentDate\""}),
    [](const ::testing::TestParamInfo<FeeRecordsBadJsonCase>& info) { return std::string(info.param.name); });

// The first four amounts fill the ledger, and pending and status are the expected results. The
// payment amount is used just when cloudPath is true; otherwise it is ignored and left at 0.
struct FeeRecordsRuleCase {
    const char* name;
    double total, discount, fine, paid, payment;
    bool cloudPath;
    double pending;
    const char* status;
};

class FeeRecordsRuleTest : public ::testing::TestWithParam<FeeRecordsRuleCase> {};

TEST_P(FeeRecordsRuleTest, DerivesPendingAndStatus) {
    const FeeRecordsRuleCase& c = GetParam();
    FeeLedger ledger;
    ledger.totalAmount = rupees(c.total);
    ledger.discountApplied = rupees(c.discount);
    ledger.fineApplied = rupees(c.fine);
    ledger.paidAmount = rupees(c.paid);
    // The cloud path adds the payment to the paid amount before deriving; the engine path derives
    // from the ledger as it stands. With 2000 paid of 12000, a payment of 4000 gives 6000 pending.
    const FeeLedger derived = c.cloudPath ? withPaymentApplied(ledger, rupees(c.payment)) : withEngineFigures(ledger);
    EXPECT_EQ(derived.pendingAmount, rupees(c.pending));
    EXPECT_EQ(derived.status, QString::fromLatin1(c.status));
}

// Pending is total minus discount plus fine minus paid, held at zero: 10000 - 10200 gives 0, not
// -200. Status also depends on the paid amount, so a full discount with nothing paid leaves 0
// pending yet stays "Pending". A fine of 500 on a fully paid 12000 reopens the ledger as partial.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeRecordsRuleTest,
    ::testing::Values(
        FeeRecordsRuleCase{"engineDiscountSettles", 10000, 500, 0, 9500, 0, false, 0, "Paid"},
        // A paid figure a rounding error below the amount reads as the amount.
        FeeRecordsRuleCase{"engineRoundingErrorIsPaid", 10000, 500, 0, 9499.999999999998, 0, false, 0, "Paid"},
        FeeRecordsRuleCase{"engineNothingPaid", 10000, 500, 0, 0, 0, false, 9500, "Pending"},
        FeeRecordsRuleCase{"engineFullDiscountNothingPaid", 1000, 1000, 0, 0, 0, false, 0, "Pending"},
        FeeRecordsRuleCase{"engineCentLeftIsPartial", 1000, 0, 0, 999.99, 0, false, 0.01, "Partial Payment"},
        FeeRecordsRuleCase{"engineOverpaymentClamped", 10000, 0, 0, 10200, 0, false, 0, "Paid"},
        FeeRecordsRuleCase{"cloudOverpaymentOf200Clamped", 10000, 0, 0, 9000, 1200, true, 0, "Paid"},
        FeeRecordsRuleCase{"cloudPartial", 12000, 0, 0, 2000, 4000, true, 6000, "Partial Payment"},
        FeeRecordsRuleCase{"cloudFineKeepsPending", 12000, 0, 500, 12000, 0, true, 500, "Partial Payment"}),
    [](const ::testing::TestParamInfo<FeeRecordsRuleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
