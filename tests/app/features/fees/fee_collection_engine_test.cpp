/*
 * Checks the arithmetic and the rules of the fee collection engine on plain values, with no
 * database involved. Payment checks, receipt numbers, late fees and concessions are each driven by
 * a table: a case struct, a parameterised test that runs the engine on one row, and the list of
 * rows. The ledger tests at the end chain engine calls, each taking a ledger and giving back a
 * changed one. Late-fee tests hand the engine a clock they control, while the others construct it
 * without one.
 */
#include "app/features/fees/domain/fee_collection_engine.h"

#include "morvik/platform/clock.h"

#include "support/money_testing.h"
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace morvik {
namespace {

// --- payment checks -------------------------------------------------------------------------------

struct FeeEngineValidationCase {
    const char* name;
    const char* mode;
    double amount;
    // No value means that the payment is accepted.
    std::optional<const char*> message;
};

class FeeEngineValidationTest : public ::testing::TestWithParam<FeeEngineValidationCase> {};

TEST_P(FeeEngineValidationTest, GivesTheFirstProblemOrNone) {
    const FeeEngineValidationCase& c = GetParam();
    const FeeCollectionEngine engine;
    const std::optional<QString> message = engine.validatePayment(QString::fromUtf8(c.mode), rupees(c.amount));
    // The branch for accepted payments prints the message only when its check fails, and a message
    // is then present, so dereferencing the optional there is sound.
    if (c.message)
        EXPECT_EQ(message, std::optional<QString>(QString::fromUtf8(*c.message)));
    else
        EXPECT_EQ(message, std::nullopt) << message->toStdString();
}

// Modes match regardless of letter case and surrounding spaces, and a bank transfer may be written
// with a space or an underscore. An amount that is not a number counts as not positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeEngineValidationTest,
    ::testing::Values(FeeEngineValidationCase{"zeroAmount", "Cash", 0, "Amount must be positive"},
                      FeeEngineValidationCase{"negativeAmount", "Cash", -1, "Amount must be positive"},
                      // The amount is checked first, whatever the mode.
                      FeeEngineValidationCase{"zeroAmountBadMode", "Online", 0, "Amount must be positive"},
                      FeeEngineValidationCase{"notANumber", "Cash", std::numeric_limits<double>::quiet_NaN(),
                                              "Amount must be positive"},
                      FeeEngineValidationCase{"spacedUpperUpi", " UPI ", 500, std::nullopt},
                      FeeEngineValidationCase{"bankTransferWithSpace", "Bank Transfer", 500, std::nullopt},
                      FeeEngineValidationCase{"bankTransferUnderscore", "bank_transfer", 500, std::nullopt},
                      FeeEngineValidationCase{"cheque", "Cheque", 0.01, std::nullopt},
                      FeeEngineValidationCase{"neft", "NEFT", 1, std::nullopt},
                      FeeEngineValidationCase{"rtgs", "rtgs", 1, std::nullopt},
                      FeeEngineValidationCase{"card", "Card", 1, std::nullopt},
                      FeeEngineValidationCase{"online", "Online", 500, "Unsupported payment mode: Online"},
                      // The message keeps the mode exactly as it was given.
                      FeeEngineValidationCase{"spacedUnknown", " Wallet ", 500, "Unsupported payment mode:  Wallet "},
                      FeeEngineValidationCase{"empty", "", 500, "Unsupported payment mode: "}),
    [](const ::testing::TestParamInfo<FeeEngineValidationCase>& info) { return std::string(info.param.name); });

// --- receipt numbers ------------------------------------------------------------------------------

struct FeeEngineReceiptCase {
    const char* name;
    QDate date;
    // The running number within the day, supplied by the caller; the engine formats it and does
    // not count.
    qint64 sequence;
    const char* number;
};

class FeeEngineReceiptTest : public ::testing::TestWithParam<FeeEngineReceiptCase> {};

TEST_P(FeeEngineReceiptTest, MakesTheDailyNumber) {
    const FeeEngineReceiptCase& c = GetParam();
    const FeeCollectionEngine engine;
    // The last second of the day must still give that day's date in the number.
    EXPECT_EQ(engine.generateReceiptNumber(QDateTime(c.date, QTime(23, 59, 59)), c.sequence),
              QString::fromLatin1(c.number));
}

// The sequence is padded with zeros to at least four digits: 7 gives 0007. A larger one such as
// 10000 is written in full and not cut, so numbers stay distinct beyond 9999.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeEngineReceiptTest,
    ::testing::Values(FeeEngineReceiptCase{"first", QDate(2025, 3, 5), 1, "FEE-20250305-0001"},
                      FeeEngineReceiptCase{"seventh", QDate(2025, 3, 5), 7, "FEE-20250305-0007"},
                      FeeEngineReceiptCase{"fourDigits", QDate(2026, 12, 31), 9999, "FEE-20261231-9999"},
                      FeeEngineReceiptCase{"fiveDigitsInFull", QDate(2026, 1, 1), 10000, "FEE-20260101-10000"}),
    [](const ::testing::TestParamInfo<FeeEngineReceiptCase>& info) { return std::string(info.param.name); });

// --- late fees ------------------------------------------------------------------------------------

struct FeeEngineLateFeeCase {
    const char* name;
    // Negative for a moment before the due date.
    qint64 secondsAfterDue;
    double base;
    // The expected fee in paise while the base is in rupees, so 5000 here means a fee of 50.00.
    qint64 paise;
};

class FeeEngineLateFeeTest : public ::testing::TestWithParam<FeeEngineLateFeeCase> {};

TEST_P(FeeEngineLateFeeTest, ChargesAfterTheGraceDays) {
    const FeeEngineLateFeeCase& c = GetParam();
    const QDateTime due(QDate(2026, 3, 1), QTime(10, 0));
    // The clock is declared before the engine that uses it, so it also outlives it.
    ManualClock clock(due.addSecs(c.secondsAfterDue));
    const FeeCollectionEngine engine(clock);
    EXPECT_EQ(engine.calculateLateFee(due, Money::fromRupees(c.base)).paise(), c.paise);
}

constexpr qint64 feeEngineDay = 24 * 60 * 60;

INSTANTIATE_TEST_SUITE_P(
    Cases, FeeEngineLateFeeTest,
    ::testing::Values(FeeEngineLateFeeCase{"beforeDue", -feeEngineDay, 10000, 0},
                      FeeEngineLateFeeCase{"exactlySevenDays", 7 * feeEngineDay, 10000, 0},
                      FeeEngineLateFeeCase{"oneSecondAfterGrace", 7 * feeEngineDay + 1, 10000, 5000},
                      FeeEngineLateFeeCase{"halfADayAfterGrace", 7 * feeEngineDay + feeEngineDay / 2, 10000, 5000},
                      FeeEngineLateFeeCase{"nineDaysFiveHours", 9 * feeEngineDay + 5 * 3600, 10000, 7000},
                      FeeEngineLateFeeCase{"twentyThreeDaysAfterGrace", 30 * feeEngineDay, 10000, 28000},
                      // 0.1 percent of 1234.56 is 1.23456 a day: three days give 53.70368, held as 53.70.
                      FeeEngineLateFeeCase{"roundedToPaise", 10 * feeEngineDay, 1234.56, 5370}),
    [](const ::testing::TestParamInfo<FeeEngineLateFeeCase>& info) { return std::string(info.param.name); });

// One engine is asked twice while the clock moves on, so an engine that took the time once at
// construction would fail the second check.
TEST(FeeEngineLateFeeClockTest, ReadsTheClockAtEachCall) {
    const QDateTime due(QDate(2026, 3, 1), QTime(10, 0));
    ManualClock clock(due);
    const FeeCollectionEngine engine(clock);
    const Money base = Money::fromRupees(10000);
    EXPECT_TRUE(engine.calculateLateFee(due, base).isZero());
    // Nine days after the due date are two whole days past grace, hence 50 + 2 x 10 = 70 on a base
    // of 10000.
    clock.advanceSeconds(9 * feeEngineDay);
    EXPECT_EQ(engine.calculateLateFee(due, base), Money::fromRupees(70));
}

// --- concessions ----------------------------------------------------------------------------------

struct FeeEngineConcessionCase {
    const char* name;
    double base;
    // In percent and not as a fraction: 10 means a tenth of the base.
    double percent;
    qint64 paise;
};

class FeeEngineConcessionTest : public ::testing::TestWithParam<FeeEngineConcessionCase> {};

TEST_P(FeeEngineConcessionTest, TakesTheCappedPercent) {
    const FeeEngineConcessionCase& c = GetParam();
    const FeeCollectionEngine engine;
    EXPECT_EQ(engine.applyConcession(Money::fromRupees(c.base), c.percent).paise(), c.paise);
}

// The percentage is held between 0 and 100: 150 percent of 20000 gives the full 20000.00, and -5
// gives nothing. Results go to the nearest paisa, so a third of 1000 is 333.33.
INSTANTIATE_TEST_SUITE_P(
    Cases, FeeEngineConcessionTest,
    ::testing::Values(FeeEngineConcessionCase{"tenPercent", 20000, 10, 200000},
                      FeeEngineConcessionCase{"cappedAtAll", 20000, 150, 2000000},
                      FeeEngineConcessionCase{"negativeGivesNothing", 20000, -5, 0},
                      FeeEngineConcessionCase{"zero", 20000, 0, 0},
                      // 12.5 percent of 1.00 is exactly half a paisa over 0.12: it goes up to 0.13.
                      FeeEngineConcessionCase{"halfPaisaRoundsUp", 1, 12.5, 13},
                      FeeEngineConcessionCase{"thirdRoundsDown", 1000, 100.0 / 3, 33333}),
    [](const ::testing::TestParamInfo<FeeEngineConcessionCase>& info) { return std::string(info.param.name); });

// --- ledger figures -------------------------------------------------------------------------------

FeeLedger feeEngineLedger(double total, double paid) {
    // Makes a ledger without discount or fine. The status is pending whatever has been paid, so a
    // test that relies on the status must get it from an engine call.
    FeeLedger ledger{.id = QStringLiteral("l1"),
                     .schoolId = QStringLiteral("s1"),
                     .studentId = QStringLiteral("st1"),
                     .academicYear = QStringLiteral("2026-27"),
                     .feeStructureId = QStringLiteral("fs1"),
                     .totalAmount = rupees(total),
                     .paidAmount = rupees(paid),
                     .status = feeStatusPending};
    // Set by hand because the sums above do not update it: pending is simply the total less the
    // paid amount here.
    ledger.pendingAmount = ledger.totalAmount - ledger.paidAmount;
    return ledger;
}

TEST(FeeEngineLedgerTest, EachOperationSetsItsFigureAndKeepsTheRest) {
    const FeeCollectionEngine engine;
    // Kept constant and used as the starting point several times below, since the engine returns a
    // new ledger and leaves its argument as it was.
    const FeeLedger ledger = feeEngineLedger(1000, 0);

    // An amount a rounding error below the total is the total.
    const FeeLedger paid = engine.applyPaymentToLedger(ledger, rupees(999.9999999999999));
    // The amount becomes 100000 whole paise when it is turned into Money, so the engine sees the
    // exact total.
    EXPECT_EQ(paid.paidAmount, rupees(1000));
    EXPECT_EQ(paid.pendingAmount, Money());
    EXPECT_EQ(paid.status, feeStatusPaid);
    EXPECT_EQ(paid.id, ledger.id);
    EXPECT_EQ(paid.feeStructureId, ledger.feeStructureId);
    EXPECT_EQ(paid.academicYear, ledger.academicYear);

    const FeeLedger centLeft = engine.applyPaymentToLedger(ledger, rupees(999.99));
    // There is no tolerance once amounts are in paise: a single one left over keeps the ledger
    // partial.
    EXPECT_EQ(centLeft.pendingAmount, Money::fromPaise(1));
    EXPECT_EQ(centLeft.status, feeStatusPartial);

    // A payment adds to what was paid; more than is due leaves nothing pending.
    const FeeLedger over = engine.applyPaymentToLedger(engine.applyPaymentToLedger(ledger, rupees(600)), rupees(600));
    // The excess stays visible in the paid amount, while pending stops at zero instead of falling
    // to -200. The engine adds the payment without refusing it.
    EXPECT_EQ(over.paidAmount, rupees(1200));
    EXPECT_EQ(over.pendingAmount, rupees(0));
    EXPECT_EQ(over.status, feeStatusPaid);

    // A discount and a fine replace the totals they are given, they do not add to them.
    FeeLedger discounted = ledger;
    // An earlier discount of 100 is planted so that replacing and adding give different results:
    // 250 against 350.
    discounted.discountApplied = rupees(100);
    discounted = engine.applyDiscount(discounted, rupees(250));
    EXPECT_EQ(discounted.discountApplied, rupees(250));
    EXPECT_EQ(discounted.pendingAmount, rupees(750));
    // Nothing has been paid yet, so a lower pending sum alone does not make the ledger partial.
    EXPECT_EQ(discounted.status, feeStatusPending);

    const FeeLedger fined = engine.applyFine(discounted, rupees(70));
    EXPECT_EQ(fined.fineApplied, rupees(70));
    EXPECT_EQ(fined.discountApplied, rupees(250));
    // Total less discount plus fine: 1000 - 250 + 70 = 820.
    EXPECT_EQ(fined.pendingAmount, rupees(820));
}

TEST(FeeEngineLedgerTest, FullConcessionWithNothingPaidStaysPending) {
    const FeeCollectionEngine engine;
    const FeeLedger ledger = feeEngineLedger(20000, 0);
    const Money all = engine.applyConcession(ledger.totalAmount, 100);
    const FeeLedger waived = engine.applyDiscount(ledger, all);
    // A waiver of the whole 20000 leaves nothing to pay, yet the status stays pending because no
    // money has come in. Code that looks for open ledgers must therefore not rely on the status
    // alone.
    EXPECT_EQ(waived.pendingAmount, rupees(0));
    EXPECT_EQ(waived.status, feeStatusPending);
}

TEST(FeeEngineLedgerTest, TwoConcessionsOfTenPercentAddUp) {
    const FeeCollectionEngine engine;
    FeeLedger ledger = feeEngineLedger(20000, 0);
    for (int i = 0; i < 2; ++i) {
        // Each concession is taken from the full total and not from what remains, so both rounds
        // give 2000 and the sum is 4000 and not 3800.
        const Money amount = engine.applyConcession(ledger.totalAmount, 10);
        // The discount given replaces the old one, so the caller has to add what was already
        // granted or the first concession would be lost.
        ledger = engine.applyDiscount(ledger, ledger.discountApplied + amount);
    }
    EXPECT_EQ(ledger.discountApplied, rupees(4000));
    EXPECT_EQ(ledger.pendingAmount, rupees(16000));
}

TEST(FeeEngineLedgerTest, FineOnAPaidLedgerReopensIt) {
    const FeeCollectionEngine engine;
    const FeeLedger paid = engine.applyPaymentToLedger(feeEngineLedger(20000, 0), rupees(20000));
    ASSERT_EQ(paid.status, feeStatusPaid);
    // The fine is likewise a new total, so what was fined before is added to the 510.
    const FeeLedger fined = engine.applyFine(paid, paid.fineApplied + rupees(510));
    EXPECT_EQ(fined.pendingAmount, rupees(510));
    // With 20000 paid and 510 due again, the ledger goes back to partial and not to pending.
    EXPECT_EQ(fined.status, feeStatusPartial);
}

} // namespace
} // namespace morvik
