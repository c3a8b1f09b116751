/*
 * Checks the double-entry arithmetic of AccountingEngine purely in memory: vouchers go in as plain
 * vectors and figures come back, with no repository or event loop. Small helpers build lines and
 * vouchers for all the tests. One parameterised suite pins the order and wording of the validation
 * messages. A fixture then holds a worked example of two vouchers, which its tests extend or alter
 * before asking for balances, statements and books again. The remaining tests build their own
 * accounts and vouchers to pin ledger order, the opening row and the account codes chosen by the
 * line builders.
 */
#include "app/features/accounting/domain/accounting_engine.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The code serves as the account name too, since no test here reads the name from such a line.
// Amounts are in rupees and pass through Money, so a figure under half a paisa, such as 0.001,
// arrives as zero. Leaving the narration empty matters to the ledger test, where such a line shows
// the narration of its voucher.
JournalLine engineLine(const char* code, double debit, double credit, const char* narration = "") {
    return JournalLine{QString::fromLatin1(code), QString::fromLatin1(code), Money::fromRupees(debit),
                       Money::fromRupees(credit), QString::fromLatin1(narration)};
}

// Number and narration are derived from the id, so id "z" gives "JV-z" and "Voucher z", and tests
// can recognise a voucher by either. The creation time is not set here; a test that depends on the
// order within one day must set it itself.
JournalEntry engineVoucher(const QString& id, QDate date, std::vector<JournalLine> lines,
                           const QString& status = JournalEntry::postedStatus) {
    JournalEntry entry;
    entry.id = id;
    entry.schoolId = QStringLiteral("s1");
    // The fixed hour gives two vouchers of the same day the very same instant, so their date alone
    // cannot order them.
    entry.date = QDateTime(date, QTime(10, 0), Qt::LocalTime);
    entry.entryNo = QStringLiteral("JV-") + id;
    entry.narration = QStringLiteral("Voucher ") + id;
    entry.lines = std::move(lines);
    entry.status = status;
    return entry;
}

Money rupees(double amount) {
    return Money::fromRupees(amount);
}

// An empty message means that the journal must be accepted.
struct EngineValidationCase {
    const char* name;
    std::vector<JournalLine> lines;
    std::optional<QString> message;
};

class AccountingEngineValidationTest : public ::testing::TestWithParam<EngineValidationCase> {};

// The whole optional is compared, so a case fails on a wrong wording, on a message where none is
// due and on a lack of one.
TEST_P(AccountingEngineValidationTest, GivesTheFirstFailingCheck) {
    EXPECT_EQ(AccountingEngine().validateJournal(GetParam().lines), GetParam().message) << GetParam().name;
}

// Several cases break more than one rule, so the message shows which check comes first. The single
// line also has an empty code, yet the line count is reported; the blank code comes with a debit
// of -1 and a credit of 5, yet the code is reported. At the balance check a difference of 0.01 is
// refused, while 100 against 99.995 passes. Reordering the checks in the engine changes these
// results.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountingEngineValidationTest,
    ::testing::Values(
        EngineValidationCase{"one line with an empty code",
                             {engineLine("", 5, 0)},
                             QStringLiteral("Journal requires at least two lines")},
        EngineValidationCase{"blanks as code before amounts",
                             {engineLine("1000", 5, 0), engineLine("   ", -1, 5)},
                             QStringLiteral("Every line needs an account code")},
        EngineValidationCase{"negative",
                             {engineLine("1000", 5, 0), engineLine("4000", 0, -5)},
                             QStringLiteral("Amounts cannot be negative")},
        EngineValidationCase{"debit and credit 5",
                             {engineLine("1000", 5, 5), engineLine("4000", 0, 5)},
                             QStringLiteral("A line cannot have both debit and credit")},
        EngineValidationCase{"both zero",
                             {engineLine("1000", 5, 0), engineLine("4000", 0, 0)},
                             QStringLiteral("A line must have debit or credit")},
        // Below a paisa is nothing: such a line has no amount at all.
        EngineValidationCase{"tenths of a paisa",
                             {engineLine("1000", 0, 0.001), engineLine("4000", 0, 0.002)},
                             QStringLiteral("A line must have debit or credit")},
        EngineValidationCase{"100 against 99.99",
                             {engineLine("1000", 100, 0), engineLine("4000", 0, 99.99)},
                             QStringLiteral("Journal not balanced: debit=100.0 credit=99.99")},
        EngineValidationCase{
            "100 against 99.995", {engineLine("1000", 100, 0), engineLine("4000", 0, 99.995)}, std::nullopt},
        EngineValidationCase{"three lines",
                             {engineLine("5000", 70, 0), engineLine("5100", 30, 0), engineLine("1010", 0, 100)},
                             std::nullopt}));

// The worked example: the standard chart, a cash fee of 1000 and a general expense of 300 paid by bank.
class AccountingEngineExampleTest : public ::testing::Test {
protected:
    // Must stay declared before the vouchers: members are initialised in declaration order, and
    // the vouchers' initialiser calls the engine.
    AccountingEngine engine;
    // Tests rely on the seeded order as well as on the codes: the first account is cash, 1000.
    std::vector<Account> chart = StandardChartOfAccounts::seed(QStringLiteral("s1"));
    // The fee debits 1000 (cash) and credits 4000 with 1000 rupees; the expense debits 5300 and
    // credits 1010 (bank) with 300. Each test gets a fresh fixture, so vouchers added by one test
    // never reach another.
    std::vector<JournalEntry> vouchers{
        engineVoucher(QStringLiteral("fee"), QDate(2026, 4, 1),
                      engine.feeReceiptLines(QStringLiteral("Fee"), false, rupees(1000))),
        engineVoucher(QStringLiteral("exp"), QDate(2026, 4, 2),
                      engine.simpleExpenseLines(QStringLiteral("Repairs"), true, rupees(300)))};
};

TEST_F(AccountingEngineExampleTest, GivesEveryFigure) {
    // Balances are signed by the normal side of the account. Income 4000 was credited and reads
    // +1000, while bank 1010, an asset, was credited 300 and reads -300. Account 2000 was never
    // touched but still has an entry of zero; at() would throw if it were left out.
    const auto balances = engine.netBalances(chart, vouchers);
    EXPECT_EQ(balances.at(QStringLiteral("1000")), rupees(1000));
    EXPECT_EQ(balances.at(QStringLiteral("1010")), rupees(-300));
    EXPECT_EQ(balances.at(QStringLiteral("4000")), rupees(1000));
    EXPECT_EQ(balances.at(QStringLiteral("5300")), rupees(300));
    EXPECT_EQ(balances.at(QStringLiteral("2000")), Money());

    // Accounts with a zero balance get no row, which leaves four, in code order. A negative asset
    // moves to the other column instead of showing a minus sign: bank at -300 becomes a credit of
    // 300. Both columns then add up to 1300.
    const auto trial = engine.trialBalance(chart, vouchers);
    ASSERT_EQ(trial.size(), 4u);
    const std::vector<std::tuple<QString, Money, Money>> expected{
        {"1000", rupees(1000), {}}, {"1010", {}, rupees(300)}, {"4000", {}, rupees(1000)}, {"5300", rupees(300), {}}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(trial[i].code, std::get<0>(expected[i]));
        EXPECT_EQ(trial[i].debit, std::get<1>(expected[i])) << trial[i].code.toStdString();
        EXPECT_EQ(trial[i].credit, std::get<2>(expected[i])) << trial[i].code.toStdString();
    }
    EXPECT_EQ(trial[3].name, QStringLiteral("General Expense"));

    const IncomeStatement result = engine.incomeStatement(chart, vouchers);
    ASSERT_EQ(result.income.size(), 1u);
    ASSERT_EQ(result.expense.size(), 1u);
    EXPECT_EQ(result.totalIncome, rupees(1000));
    EXPECT_EQ(result.totalExpense, rupees(300));
    EXPECT_EQ(result.netSurplus, rupees(700));

    // Assets are 1000 - 300 = 700, the overdrawn bank staying among them as a negative amount. The
    // surplus of 1000 - 300 = 700 enters equity as the row "CY", which belongs to no account of
    // the chart and makes the two sides agree. The payable account at zero is left out.
    const BalanceSheet sheet = engine.balanceSheet(chart, vouchers);
    ASSERT_EQ(sheet.assets.size(), 2u);
    EXPECT_EQ(sheet.assets[0].amount, rupees(1000));
    EXPECT_EQ(sheet.assets[1].amount, rupees(-300));
    EXPECT_EQ(sheet.totalAssets, rupees(700));
    EXPECT_TRUE(sheet.liabilities.empty());
    ASSERT_EQ(sheet.equity.size(), 1u);
    EXPECT_EQ(sheet.equity[0].code, QStringLiteral("CY"));
    EXPECT_EQ(sheet.equity[0].name, QStringLiteral("Current Year Surplus/(Deficit)"));
    EXPECT_EQ(sheet.totalEquity, rupees(700));
}

// The unknown code takes its own code as name and counts as an asset, so a credit of 40 gives -40.
// Its trial balance row keeps the columns equal: 1040 + 300 on the debit side, 300 + 1000 + 40 on
// the credit side.
TEST_F(AccountingEngineExampleTest, CodeWithoutAccountIsAnAssetRowOfTheTrialBalanceOnly) {
    vouchers.push_back(engineVoucher(QStringLiteral("odd"), QDate(2026, 4, 3),
                                     {engineLine("9999", 0, 40), engineLine("1000", 40, 0)}));
    EXPECT_EQ(engine.netBalances(chart, vouchers).at(QStringLiteral("9999")), rupees(-40));
    const auto trial = engine.trialBalance(chart, vouchers);
    ASSERT_EQ(trial.back().code, QStringLiteral("9999"));
    EXPECT_EQ(trial.back().name, QStringLiteral("9999"));
    EXPECT_EQ(trial.back().type, AccountType::asset);
    EXPECT_EQ(trial.back().credit, rupees(40));
    const BalanceSheet sheet = engine.balanceSheet(chart, vouchers);
    for (const auto& line : sheet.assets)
        EXPECT_NE(line.code, QStringLiteral("9999"));
}

// With 5300 inactive its 300 no longer reduces the surplus, which rises from 700 to 1000. The
// trial balance must keep the row, or its columns would no longer agree.
TEST_F(AccountingEngineExampleTest, InactiveAccountLeavesTheStatementsButNotTheTrialBalance) {
    for (Account& account : chart)
        if (account.code == QStringLiteral("5300")) account.isActive = false;
    EXPECT_TRUE(engine.incomeStatement(chart, vouchers).expense.empty());
    EXPECT_EQ(engine.incomeStatement(chart, vouchers).netSurplus, rupees(1000));
    EXPECT_EQ(engine.trialBalance(chart, vouchers).back().code, QStringLiteral("5300"));
}

TEST_F(AccountingEngineExampleTest, VoidVoucherChangesNothing) {
    // Both results are taken before the void voucher is added, as the later calls read the same
    // vector. Were it counted, cash would stand at 1050.
    const auto balancesBefore = engine.netBalances(chart, vouchers);
    const auto bookBefore = engine.bookEntries({QStringLiteral("1000")}, vouchers);
    vouchers.push_back(engineVoucher(QStringLiteral("void"), QDate(2026, 4, 1),
                                     engine.feeReceiptLines(QStringLiteral("Fee"), false, rupees(50)),
                                     JournalEntry::voidStatus));
    EXPECT_EQ(engine.netBalances(chart, vouchers), balancesBefore);
    EXPECT_EQ(engine.bookEntries({QStringLiteral("1000")}, vouchers).size(), bookBefore.size());
    // One row, the fee: an account that opens at zero gets no opening row.
    EXPECT_EQ(engine.ledger(chart[0], vouchers).size(), 1u);
    EXPECT_EQ(engine.trialBalance(chart, vouchers).front().debit, rupees(1000));
}

// The transfer touches both accounts and so belongs to both books. The split receipt has two cash
// lines, 60 and 40, but is listed once, because a book lists vouchers and not lines. It is added
// after the transfer yet dated a day earlier, so the expected order also proves the sorting by
// date.
TEST_F(AccountingEngineExampleTest, CashToBankIsInBothBooksOnce) {
    vouchers.push_back(engineVoucher(QStringLiteral("move"), QDate(2026, 4, 5),
                                     {engineLine("1010", 200, 0), engineLine("1000", 0, 200)}));
    vouchers.push_back(
        engineVoucher(QStringLiteral("split"), QDate(2026, 4, 4),
                      {engineLine("1000", 60, 0), engineLine("1000", 40, 0), engineLine("4100", 0, 100)}));
    QStringList cash;
    for (const auto& entry : engine.bookEntries({QStringLiteral("1000")}, vouchers))
        cash << entry.id;
    QStringList bank;
    for (const auto& entry : engine.bookEntries({QStringLiteral("1010")}, vouchers))
        bank << entry.id;
    EXPECT_EQ(cash, (QStringList{"fee", "split", "move"}));
    EXPECT_EQ(bank, (QStringList{"exp", "move"}));
}

// A liability grows on the credit side, so an opening of -50 is shown as a debit of 50. The credit
// of 80 then brings the running balance to -50 + 80 = 30. The voucher's line on 5000 belongs to
// another account and gives no row.
TEST(AccountingEngineTest, LiabilityOpeningBelowZeroStartsItsLedgerOnTheDebitSide) {
    const AccountingEngine engine;
    Account payable = StandardChartOfAccounts::seed(QStringLiteral("s1"))[3];
    payable.openingBalance = rupees(-50);
    const auto trial = engine.trialBalance({payable}, {});
    ASSERT_EQ(trial.size(), 1u);
    EXPECT_EQ(trial[0].debit, rupees(50));
    EXPECT_TRUE(trial[0].credit.isZero());

    const auto rows =
        engine.ledger(payable, {engineVoucher(QStringLiteral("a"), QDate(2026, 1, 2),
                                              {engineLine("5000", 80, 0), engineLine("2000", 0, 80, "Accrued")})});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].reference, QStringLiteral("OPEN"));
    EXPECT_EQ(rows[0].narration, QStringLiteral("Opening balance"));
    // The opening row has no voucher behind it and carries this fixed date, which places it before
    // the vouchers.
    EXPECT_EQ(rows[0].date, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(rows[0].debit, rupees(50));
    EXPECT_EQ(rows[0].balance, rupees(-50));
    EXPECT_EQ(rows[1].balance, rupees(30));
    EXPECT_EQ(rows[1].narration, QStringLiteral("Accrued"));
}

// Two lines of one voucher on the same account give two rows, each with its own balance: -3, then
// -3 + 10 = 7, then 7 + 5 = 12.
TEST(AccountingEngineTest, LedgerListsEachLineOfTheAccountInDateThenPostingOrder) {
    const AccountingEngine engine;
    const Account cash = StandardChartOfAccounts::seed(QStringLiteral("s1"))[0];
    JournalEntry later =
        engineVoucher(QStringLiteral("b"), QDate(2026, 2, 1),
                      {engineLine("1000", 10, 0, "first"), engineLine("1000", 5, 0), engineLine("4100", 0, 15)});
    JournalEntry sameDayEarlier =
        engineVoucher(QStringLiteral("z"), QDate(2026, 2, 1), {engineLine("5300", 3, 0), engineLine("1000", 0, 3)});
    // Both vouchers have the same date, so the creation time decides. The one created a minute
    // earlier is passed second and must still come first.
    sameDayEarlier.createdAt = later.date.addSecs(-60);
    later.createdAt = later.date;
    const auto rows = engine.ledger(cash, {later, sameDayEarlier});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].reference, QStringLiteral("JV-z"));
    EXPECT_EQ(rows[0].balance, rupees(-3));
    EXPECT_EQ(rows[1].narration, QStringLiteral("first"));
    EXPECT_EQ(rows[2].narration, QStringLiteral("Voucher b"));
    EXPECT_EQ(rows[2].balance, rupees(12));
}

// The flag chooses the account that money moves through: true gives bank 1010, false gives cash
// 1000. Payroll takes no flag and is paid from the bank. The debit line comes first in each pair,
// and the tests of the posting service index the lines on that basis.
TEST(AccountingEngineTest, BuildersNameTheStandardAccounts) {
    const AccountingEngine engine;
    struct Built {
        std::vector<JournalLine> lines;
        const char* debit;
        const char* credit;
    };
    const Money amount = rupees(15);
    const std::vector<Built> builds{{engine.feeReceiptLines("n", true, amount), "1010", "4000"},
                                    {engine.feeReceiptLines("n", false, amount), "1000", "4000"},
                                    {engine.simpleIncomeLines("n", false, amount), "1000", "4100"},
                                    {engine.simpleExpenseLines("n", false, amount), "5300", "1000"},
                                    {engine.simpleExpenseLines("n", true, amount), "5300", "1010"},
                                    {engine.payrollLines("n", amount), "5000", "1010"}};
    for (const Built& built : builds) {
        ASSERT_EQ(built.lines.size(), 2u);
        EXPECT_EQ(built.lines[0].accountCode, QLatin1String(built.debit));
        EXPECT_EQ(built.lines[0].debit, amount);
        EXPECT_EQ(built.lines[1].accountCode, QLatin1String(built.credit));
        EXPECT_EQ(built.lines[1].credit, amount);
        EXPECT_EQ(built.lines[1].narration, QStringLiteral("n"));
        // Whatever a builder returns must pass the engine's own validation.
        EXPECT_FALSE(engine.validateJournal(built.lines).has_value());
    }
    EXPECT_EQ(engine.payrollLines("n", amount)[0].accountName, QStringLiteral("Salary Expense"));
}

} // namespace
} // namespace morvik
