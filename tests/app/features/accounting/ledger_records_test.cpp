/*
 * Pins down how accounts and vouchers are read from JSON, written back, numbered and seeded. Most
 * tests build a small JSON map, pass it to a fromJson reader and check the record that comes out;
 * the round trips start from a record, write it with toJson and read it again. Voucher reading
 * also takes a clock, which supplies the date when the map gives no usable one, so those tests
 * pass a ManualClock set to one shared moment. The seeded standard chart serves both as test data
 * for accounts and as a subject of its own.
 */
#include "app/features/accounting/domain/ledger_records.h"

#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The fallback date for voucher tests. It differs from the dates written in the cases, so a result
// equal to it shows that the clock was used.
const QDateTime ledgerRecordsNow(QDate(2026, 3, 4), QTime(9, 30), Qt::LocalTime);

struct LedgerTypeSpellingCase {
    // Null means that the map has no "type" key at all, which is a different case from an empty
    // string.
    const char* stored;
    AccountType type;
};

class LedgerAccountTypeTest : public ::testing::TestWithParam<LedgerTypeSpellingCase> {};

TEST_P(LedgerAccountTypeTest, ReadsAnyCaseAndTakesOtherWordsAsExpense) {
    Json map = Json::object();
    if (GetParam().stored) map["type"] = GetParam().stored;
    EXPECT_EQ(Account::fromJson(map).type, GetParam().type) << (GetParam().stored ? GetParam().stored : "(none)");
}

// Matching ignores case but not spelling: "INCOME" gives income, while the near-synonym "revenue"
// falls to expense, as do an empty and an absent type.
INSTANTIATE_TEST_SUITE_P(Cases, LedgerAccountTypeTest,
                         ::testing::Values(LedgerTypeSpellingCase{"LIABILITY", AccountType::liability},
                                           LedgerTypeSpellingCase{"Liability", AccountType::liability},
                                           LedgerTypeSpellingCase{"asset", AccountType::asset},
                                           LedgerTypeSpellingCase{"Equity", AccountType::equity},
                                           LedgerTypeSpellingCase{"INCOME", AccountType::income},
                                           LedgerTypeSpellingCase{"revenue", AccountType::expense},
                                           LedgerTypeSpellingCase{"", AccountType::expense},
                                           LedgerTypeSpellingCase{nullptr, AccountType::expense}));

TEST(LedgerRecordsTest, AccountTypesKnowTheirNormalSideAndLabels) {
    EXPECT_TRUE(isDebitNormal(AccountType::asset));
    EXPECT_TRUE(isDebitNormal(AccountType::expense));
    EXPECT_FALSE(isDebitNormal(AccountType::liability));
    EXPECT_FALSE(isDebitNormal(AccountType::equity));
    EXPECT_FALSE(isDebitNormal(AccountType::income));
    EXPECT_EQ(accountTypeLabel(AccountType::liability), QStringLiteral("Liability"));
    EXPECT_EQ(accountTypeName(AccountType::equity), QStringLiteral("equity"));
}

TEST(LedgerRecordsTest, AccountMissingKeysTakeTheirDefaultsAndRoundTrips) {
    const Account bare = Account::fromJson(Json{{"code", "1000"}});
    EXPECT_TRUE(bare.isActive);
    EXPECT_FALSE(bare.isCash || bare.isBank || bare.isSystem);
    EXPECT_TRUE(bare.openingBalance.isZero());
    EXPECT_FALSE(bare.parentCode.has_value());
    EXPECT_EQ(bare.name, QString());

    // A whole number in JSON has an integer type, unlike 12.34 below; both must be read as rupees.
    const Account integral = Account::fromJson(Json{{"openingBalance", 250}});
    EXPECT_EQ(integral.openingBalance, Money::fromRupees(250.0));

    // The first seeded account is 1000, the cash account. It has no parent, so one is set here to
    // see an optional value survive the trip.
    Account account = StandardChartOfAccounts::seed(QStringLiteral("s1")).front();
    account.parentCode = QStringLiteral("0900");
    account.openingBalance = Money::fromRupees(12.34);
    const Json map = account.toJson();
    // The exact key count makes the test fail when a field is added to or dropped from the stored
    // form.
    EXPECT_EQ(map.size(), 11u);
    EXPECT_EQ(map["type"], "asset");
    EXPECT_DOUBLE_EQ(map["openingBalance"].get<double>(), 12.34);
    const Account back = Account::fromJson(map);
    EXPECT_EQ(back.id, QStringLiteral("s1_1000"));
    EXPECT_EQ(back.parentCode, account.parentCode);
    EXPECT_EQ(back.openingBalance, account.openingBalance);
    EXPECT_TRUE(back.isCash);
    // The second seeded account keeps no parent: after the trip it must still be nullopt, not an
    // empty string.
    EXPECT_EQ(Account::fromJson(StandardChartOfAccounts::seed(QStringLiteral("s1"))[1].toJson()).parentCode,
              std::nullopt);
}

TEST(LedgerRecordsTest, VoucherWithoutKeysIsAManualPostedVoucherOfNow) {
    const ManualClock clock(ledgerRecordsNow);
    const JournalEntry entry = JournalEntry::fromJson(Json::object(), clock);
    EXPECT_EQ(entry.sourceModule, QStringLiteral("manual"));
    EXPECT_EQ(entry.status, QStringLiteral("posted"));
    EXPECT_EQ(entry.date, ledgerRecordsNow);
    // Only the date falls back to the clock; a missing creation time stays empty.
    EXPECT_FALSE(entry.sourceId || entry.createdBy || entry.createdAt);
    EXPECT_TRUE(entry.lines.empty());
}

struct LedgerDateCase {
    const char* name;
    // Held as Json rather than text so that a case can supply a number or null.
    Json value;
    QDateTime expected;
};

class LedgerDateRuleTest : public ::testing::TestWithParam<LedgerDateCase> {};

TEST_P(LedgerDateRuleTest, ReadsIsoTextAndOtherwiseTheClock) {
    const ManualClock clock(ledgerRecordsNow);
    const JournalEntry entry = JournalEntry::fromJson(Json{{"date", GetParam().value}}, clock);
    EXPECT_EQ(entry.date, GetParam().expected) << GetParam().name;
}

// A slashed date, a number and a null are not errors: each gives the clock's time, and the number
// is not taken as a timestamp.
INSTANTIATE_TEST_SUITE_P(Cases, LedgerDateRuleTest,
                         ::testing::Values(LedgerDateCase{"iso", "2025-03-10T14:05:00.000",
                                                          QDateTime(QDate(2025, 3, 10), QTime(14, 5), Qt::LocalTime)},
                                           LedgerDateCase{"garbage", "10/03/2025", ledgerRecordsNow},
                                           LedgerDateCase{"number", 1234, ledgerRecordsNow},
                                           LedgerDateCase{"null", nullptr, ledgerRecordsNow}));

TEST(LedgerRecordsTest, LinesKeepOnlyMapsAndAcceptAnyNumber) {
    const ManualClock clock(ledgerRecordsNow);
    // The bare 42 between two maps must be skipped without disturbing their order, so account 4000
    // ends up at index 1.
    const Json map = {{"lines", Json::array({Json{{"accountCode", "1000"}, {"debit", 5}}, Json(42),
                                             Json{{"accountCode", "4000"}, {"credit", 5.5}}})},
                      {"createdAt", nullptr}};
    const JournalEntry entry = JournalEntry::fromJson(map, clock);
    // Asserted rather than expected, because the checks below index into the list.
    ASSERT_EQ(entry.lines.size(), 2u);
    // Amounts are in rupees at 100 paise each: the integer 5 becomes 500 paise and 5.5 becomes
    // 550.
    EXPECT_EQ(entry.lines[0].debit, Money::fromPaise(500));
    EXPECT_EQ(entry.lines[1].credit, Money::fromPaise(550));
    EXPECT_TRUE(entry.lines[1].debit.isZero());
    EXPECT_FALSE(entry.createdAt.has_value());
    // A single map where the list belongs yields no lines; it is not treated as a list of one.
    EXPECT_TRUE(JournalEntry::fromJson(Json{{"lines", Json{{"accountCode", "1000"}}}}, clock).lines.empty());
}

TEST(LedgerRecordsTest, VoucherRoundTripsWithItsTotals) {
    const ManualClock clock(ledgerRecordsNow);
    JournalEntry entry;
    entry.id = QStringLiteral("9f1c2a00-0000-4000-8000-000000000000");
    entry.schoolId = QStringLiteral("s1");
    entry.date = QDateTime(QDate(2025, 3, 10), QTime(14, 5), Qt::LocalTime);
    // The number is derived from the date and id, so both must be set first.
    entry.entryNo = voucherNumber(entry.date, entry.id);
    entry.lines = {
        JournalLine{QStringLiteral("1000"), QStringLiteral("Cash in Hand"), Money::fromPaise(150000), {}, QString()},
        JournalLine{
            QStringLiteral("4000"), QStringLiteral("Fee Income"), {}, Money::fromPaise(150000), QStringLiteral("fee")}};
    entry.sourceModule = QStringLiteral("fees");
    entry.sourceId = QStringLiteral("p1");
    // One minute after the voucher date, so mixing up the two times would show.
    entry.createdAt = entry.date.addSecs(60);
    const Json map = entry.toJson();
    EXPECT_EQ(map.size(), 13u);
    EXPECT_EQ(map["date"], "2025-03-10T14:05:00.000");
    // An unset creator is written as an explicit null, and its key still counts among the
    // thirteen.
    EXPECT_EQ(map["createdBy"], nullptr);
    // 150000 paise are stored as 1500.0 rupees.
    EXPECT_DOUBLE_EQ(map["totalDebit"].get<double>(), 1500.0);
    const JournalEntry back = JournalEntry::fromJson(map, clock);
    EXPECT_EQ(back.entryNo, QStringLiteral("JV-202503-9F1C2A"));
    EXPECT_EQ(back.date, entry.date);
    EXPECT_EQ(back.createdAt, entry.createdAt);
    EXPECT_EQ(back.sourceId, entry.sourceId);
    EXPECT_EQ(back.totalCredit(), Money::fromPaise(150000));
}

// The number is "JV-", the year with a two-digit month, then the id's first six characters in
// upper case: January 2026 with "ab12cdef-1" gives JV-202601-AB12CD. The second case, a minute
// before midnight on 31 March, must stay in March.
TEST(LedgerRecordsTest, VoucherNumbersTakeYearMonthAndTheIdsStart) {
    EXPECT_EQ(voucherNumber(QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QStringLiteral("ab12cdef-1")),
              QStringLiteral("JV-202601-AB12CD"));
    EXPECT_EQ(voucherNumber(QDateTime(QDate(2025, 3, 31), QTime(23, 59)), QStringLiteral("9f1c2a77")),
              QStringLiteral("JV-202503-9F1C2A"));
}

TEST(LedgerRecordsTest, StandardChartHasElevenSystemAccountsInOrder) {
    const std::vector<Account> chart = StandardChartOfAccounts::seed(QStringLiteral("s9"));
    QStringList codes;
    for (const Account& account : chart) {
        codes << account.code;
        EXPECT_EQ(account.id, QStringLiteral("s9_") + account.code);
        EXPECT_TRUE(account.isSystem && account.isActive);
        // Comparing the flag with the code test checks both directions: account 1000 is cash and
        // no other account is. The bank flag is checked likewise for 1010.
        EXPECT_EQ(account.isCash, account.code == QStringLiteral("1000"));
        EXPECT_EQ(account.isBank, account.code == QStringLiteral("1010"));
    }
    EXPECT_EQ(codes,
              (QStringList{"1000", "1010", "1100", "2000", "3000", "4000", "4100", "5000", "5100", "5200", "5300"}));
    // Positions follow the code order above: index 4 is 3000, index 3 is 2000 and index 6 is 4100.
    EXPECT_EQ(chart[4].name, QStringLiteral("School Capital / Equity"));
    EXPECT_EQ(chart[3].type, AccountType::liability);
    EXPECT_EQ(chart[6].type, AccountType::income);
}

} // namespace
} // namespace morvik
