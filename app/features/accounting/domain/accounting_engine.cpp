/*
 * Works out a school's statements from its chart of accounts and its vouchers, touching no
 * storage. Vouchers are first summed to a debit and a credit per account code, and the balances,
 * trial balance, income statement and balance sheet derive from those sums; their overloads that
 * take vouchers only build the sums and pass them on. The account ledger and the cash or bank book
 * need single lines or whole vouchers instead, and share one date ordering. Void vouchers are
 * dropped at the point where vouchers are summed, split into account lines or picked for a book.
 * The rest checks a voucher's lines and builds the two balanced lines of common postings.
 */
#include "app/features/accounting/domain/accounting_engine.h"

#include "app/core/utils/money_text.h"

#include <algorithm>
#include <type_traits>

namespace morvik {

namespace {

// The posting templates at the end write these codes into their lines. Balances are matched to the
// chart by code alone, so a code changed here must change in the chart too.
const QString cashCode = QStringLiteral("1000");
const QString cashName = QStringLiteral("Cash in Hand");
const QString bankCode = QStringLiteral("1010");
const QString bankName = QStringLiteral("Bank Account");

// The pointer leads into `accounts` and lasts only while that vector is unchanged. It is null for
// a code outside the chart, and the first account wins if a code occurs twice.
const Account* accountWithCode(const std::vector<Account>& accounts, const QString& code) {
    for (const Account& account : accounts)
        if (account.code == code) return &account;
    return nullptr;
}

// One amount goes on the debit of the first account and the credit of the second, so the pair
// balances by construction. A zero or negative amount is not refused here; `validateJournal` does
// that.
std::vector<JournalLine> twoLines(const QString& narration, Money amount, const QString& debitCode,
                                  const QString& debitName, const QString& creditCode, const QString& creditName) {
    return {JournalLine{debitCode, debitName, amount, Money(), narration},
            JournalLine{creditCode, creditName, Money(), amount, narration}};
}

// Codes are compared as text, not as numbers: "10000" comes before "2000".
void sortByCode(std::vector<StatementLine>& lines) {
    std::stable_sort(lines.begin(), lines.end(),
                     [](const StatementLine& a, const StatementLine& b) { return a.code < b.code; });
}

Money balanceOf(const std::map<QString, Money>& balances, const QString& code) {
    const auto found = balances.find(code);
    return found == balances.end() ? Money() : found->second;
}

// The positions of the records in date order (then posting time, then id), the order of the listing
// among equals. Each time is turned into its instant once, not at every comparison; an invalid time
// comes first, as QDateTime orders it.
template <class Record> std::vector<std::size_t> dateOrderOf(const std::vector<Record>& records) {
    struct Place {
        std::pair<bool, qint64> date;
        std::pair<bool, qint64> created;
        std::size_t index;
    };
    // The flag leads the pair and false sorts before true, so an invalid time precedes even a date
    // before 1970, whose milliseconds are negative.
    const auto instant = [](const QDateTime& time) {
        return time.isValid() ? std::pair{true, time.toMSecsSinceEpoch()} : std::pair{false, qint64(0)};
    };
    std::vector<Place> places;
    places.reserve(records.size());
    for (std::size_t index = 0; index < records.size(); ++index)
        places.push_back(
            {instant(records[index].date), instant(records[index].createdAt.value_or(QDateTime())), index});
    // An account line carries its voucher's id under another member name than the voucher itself
    // does. The choice must be made at compile time, as each branch names a member of its own
    // record type.
    const auto idOf = [&](const Place& place) -> const QString& {
        if constexpr (std::is_same_v<Record, AccountLine>)
            return records[place.index].voucherId;
        else
            return records[place.index].id;
    };
    std::stable_sort(places.begin(), places.end(), [&](const Place& a, const Place& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.created != b.created) return a.created < b.created;
        return idOf(a) < idOf(b);
    });
    std::vector<std::size_t> order;
    order.reserve(places.size());
    for (const Place& place : places)
        order.push_back(place.index);
    return order;
}

} // namespace

// Gives the message of the first rule broken, or nothing when the lines pass. A debit of 500
// against credits of 300 and 200 passes; the same debit against 300 alone is reported as not
// balanced.
std::optional<QString> AccountingEngine::validateJournal(const std::vector<JournalLine>& lines) const {
    if (lines.size() < 2) return QStringLiteral("Journal requires at least two lines");
    Money debit;
    Money credit;
    for (const JournalLine& line : lines) {
        if (line.accountCode.trimmed().isEmpty()) return QStringLiteral("Every line needs an account code");
        if (line.debit.isNegative() || line.credit.isNegative()) return QStringLiteral("Amounts cannot be negative");
        // Together with the next check this leaves each line exactly one positive side.
        if (line.debit.isPositive() && line.credit.isPositive())
            return QStringLiteral("A line cannot have both debit and credit");
        if (line.debit.isZero() && line.credit.isZero()) return QStringLiteral("A line must have debit or credit");
        debit += line.debit;
        credit += line.credit;
    }
    // The totals are compared without any tolerance, so rounding differences must be settled
    // before the lines get here.
    if (debit != credit)
        return QStringLiteral("Journal not balanced: debit=%1 credit=%2")
            .arg(rupeesNumberText(debit), rupeesNumberText(credit));
    if (!debit.isPositive()) return QStringLiteral("Journal total must be greater than zero");
    return std::nullopt;
}

void LedgerTotals::add(const JournalEntry& entry) {
    // The void check sits here and not in `addLine`, so a caller that feeds lines straight to
    // `addLine` has to skip void vouchers itself.
    if (entry.isVoid()) return;
    for (const JournalLine& line : entry.lines)
        addLine(line.accountCode, line.debit, line.credit);
}

void LedgerTotals::addLine(const QString& accountCode, Money debit, Money credit) {
    Sides& sides = byCode_[accountCode];
    sides.debit += debit;
    sides.credit += credit;
}

LedgerTotals LedgerTotals::of(const std::vector<JournalEntry>& entries) {
    LedgerTotals totals;
    for (const JournalEntry& entry : entries)
        totals.add(entry);
    return totals;
}

std::map<QString, Money> AccountingEngine::netBalances(const std::vector<Account>& accounts,
                                                       const std::vector<JournalEntry>& entries) const {
    return netBalances(accounts, LedgerTotals::of(entries));
}

// Each balance is given in the account's normal direction, starting from the opening balance. An
// asset opening at 1000 with debits of 500 and credits of 200 ends at 1300; an income account with
// credits of 500 ends at 500, not -500.
std::map<QString, Money> AccountingEngine::netBalances(const std::vector<Account>& accounts,
                                                       const LedgerTotals& totals) const {
    std::map<QString, Money> balances;
    for (const Account& account : accounts)
        balances.emplace(account.code, account.openingBalance);
    for (const auto& [code, sides] : totals.byCode()) {
        const Account* account = accountWithCode(accounts, code);
        // A code outside the chart counts as debit-normal and starts from zero. It stays in this
        // map, but the income statement and balance sheet walk the chart and so do not list it.
        const bool debitNormal = !account || isDebitNormal(account->type);
        balances[code] += debitNormal ? sides.debit - sides.credit : sides.credit - sides.debit;
    }
    return balances;
}

std::vector<TrialBalanceRow> AccountingEngine::trialBalance(const std::vector<Account>& accounts,
                                                            const std::vector<JournalEntry>& entries) const {
    return trialBalance(accounts, LedgerTotals::of(entries));
}

// Nets each code to a single debit or credit. Inactive accounts and codes outside the chart are
// included, unlike in the two statements below, and the map leaves the rows in code order.
std::vector<TrialBalanceRow> AccountingEngine::trialBalance(const std::vector<Account>& accounts,
                                                            const LedgerTotals& totals) const {
    std::map<QString, Money> debits;
    std::map<QString, Money> credits;
    for (const Account& account : accounts) {
        debits.emplace(account.code, Money());
        credits.emplace(account.code, Money());
    }
    for (const Account& account : accounts) {
        if (account.openingBalance.isZero()) continue;
        // A positive opening balance lies on the account's normal side and a negative one on the
        // opposite side. For a debit-normal account 500 goes to debit and -500 to credit; for a
        // credit-normal account 500 goes to credit and -500 to debit.
        const bool onDebit = isDebitNormal(account.type) == account.openingBalance.isPositive();
        (onDebit ? debits : credits)[account.code] = account.openingBalance.abs();
    }
    for (const auto& [code, sides] : totals.byCode()) {
        debits[code] += sides.debit;
        credits[code] += sides.credit;
    }
    // Net is debit minus credit whatever the account type: debits of 1500 and credits of 200 give
    // 1300 in the debit column, while 200 and 1500 give 1300 in the credit column.
    std::map<QString, Money> nets;
    for (const auto& [code, amount] : debits)
        nets[code] += amount;
    for (const auto& [code, amount] : credits)
        nets[code] -= amount;
    std::vector<TrialBalanceRow> rows;
    for (const auto& [code, net] : nets) {
        if (net.isZero()) continue;
        // An unknown code still gets a row, named by the code and typed as an asset, so its amount
        // is not lost from the columns.
        const Account* account = accountWithCode(accounts, code);
        rows.push_back(TrialBalanceRow{code, account ? account->name : code,
                                       account ? account->type : AccountType::asset, net.isPositive() ? net : Money(),
                                       net.isNegative() ? -net : Money()});
    }
    return rows;
}

IncomeStatement AccountingEngine::incomeStatement(const std::vector<Account>& accounts,
                                                  const std::vector<JournalEntry>& entries) const {
    return incomeStatement(accounts, LedgerTotals::of(entries));
}

// Balances come in each type's normal direction, so the surplus is a plain subtraction: income of
// 900 and expense of 1000 give -100, a deficit. Opening balances of income and expense accounts
// count as well.
IncomeStatement AccountingEngine::incomeStatement(const std::vector<Account>& accounts,
                                                  const LedgerTotals& totals) const {
    const std::map<QString, Money> balances = netBalances(accounts, totals);
    IncomeStatement statement;
    for (const Account& account : accounts) {
        // An inactive account is left out of the totals as well as the lines, even when it has a
        // balance.
        if (!account.isActive) continue;
        const Money amount = balanceOf(balances, account.code);
        if (amount.isZero()) continue;
        if (account.type == AccountType::income) {
            statement.income.push_back({account.code, account.name, amount});
            statement.totalIncome += amount;
        } else if (account.type == AccountType::expense) {
            statement.expense.push_back({account.code, account.name, amount});
            statement.totalExpense += amount;
        }
    }
    sortByCode(statement.income);
    sortByCode(statement.expense);
    statement.netSurplus = statement.totalIncome - statement.totalExpense;
    return statement;
}

BalanceSheet AccountingEngine::balanceSheet(const std::vector<Account>& accounts,
                                            const std::vector<JournalEntry>& entries) const {
    return balanceSheet(accounts, LedgerTotals::of(entries));
}

BalanceSheet AccountingEngine::balanceSheet(const std::vector<Account>& accounts, const LedgerTotals& totals) const {
    const std::map<QString, Money> balances = netBalances(accounts, totals);
    // The result is taken from the same sums as the balances, because income and expense have to
    // reach equity for the sheet to balance. A fee of 500 received in cash gives assets of 500,
    // matched only by the surplus of 500 added to equity below.
    const IncomeStatement result = incomeStatement(accounts, totals);
    BalanceSheet sheet;
    for (const Account& account : accounts) {
        if (!account.isActive) continue;
        const Money amount = balanceOf(balances, account.code);
        if (amount.isZero()) continue;
        const StatementLine line{account.code, account.name, amount};
        switch (account.type) {
        case AccountType::asset:
            sheet.assets.push_back(line);
            sheet.totalAssets += amount;
            break;
        case AccountType::liability:
            sheet.liabilities.push_back(line);
            sheet.totalLiabilities += amount;
            break;
        case AccountType::equity:
            sheet.equity.push_back(line);
            sheet.totalEquity += amount;
            break;
        // These arrive through the surplus line alone; adding them here would count them twice.
        case AccountType::income:
        case AccountType::expense:
            break;
        }
    }
    if (!result.netSurplus.isZero()) {
        // This line belongs to no account of the chart. A deficit enters as a negative amount and
        // lowers equity, and the text sort puts "CY" after codes that start with a digit.
        sheet.equity.push_back(
            {QStringLiteral("CY"), QStringLiteral("Current Year Surplus/(Deficit)"), result.netSurplus});
        sheet.totalEquity += result.netSurplus;
    }
    sortByCode(sheet.assets);
    sortByCode(sheet.liabilities);
    sortByCode(sheet.equity);
    return sheet;
}

// A voucher with several lines on the account gives one record for each. Every record carries the
// voucher's date, posting time and id, which the ledger sorts by, and a line without its own
// narration takes the voucher's.
void AccountLine::appendOf(const JournalEntry& entry, const QString& accountCode, std::vector<AccountLine>& lines) {
    if (entry.isVoid()) return;
    for (const JournalLine& line : entry.lines)
        if (line.accountCode == accountCode)
            lines.push_back(AccountLine{entry.date, entry.createdAt, entry.id, entry.entryNo,
                                        line.narration.isEmpty() ? entry.narration : line.narration, line.debit,
                                        line.credit});
}

std::vector<LedgerMovement> AccountingEngine::ledger(const Account& account,
                                                     const std::vector<JournalEntry>& entries) const {
    std::vector<AccountLine> lines;
    for (const JournalEntry& entry : entries)
        AccountLine::appendOf(entry, account.code, lines);
    return ledger(account, std::move(lines));
}

// Only the type and opening balance of `account` are used, and the lines are not matched against
// it, so they must have been collected for this account. With a debit-normal account opening at
// 1000, a debit of 200 and then a credit of 300 show running balances of 1200 and 900.
std::vector<LedgerMovement> AccountingEngine::ledger(const Account& account, std::vector<AccountLine> lines) const {
    const bool debitNormal = isDebitNormal(account.type);
    std::vector<LedgerMovement> rows;
    rows.reserve(lines.size() + 1);
    Money balance = account.openingBalance;
    if (!balance.isZero()) {
        const bool onDebit = debitNormal == balance.isPositive();
        // The opening row is added before the sorted lines and takes no part in the sort, so it
        // stays first even when a line is dated earlier than 1970.
        rows.push_back(LedgerMovement{QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime), QStringLiteral("OPEN"),
                                      QStringLiteral("Opening balance"), onDebit ? balance.abs() : Money(),
                                      onDebit ? Money() : balance.abs(), balance});
    }
    // Lines of one voucher share its place, so the stable order keeps them as the voucher has them.
    for (const std::size_t index : dateOrderOf(lines)) {
        // The order is complete before the loop starts and names each index once, so the texts can
        // be moved out of the line.
        AccountLine& line = lines[index];
        balance += debitNormal ? line.debit - line.credit : line.credit - line.debit;
        rows.push_back(LedgerMovement{std::move(line.date), std::move(line.entryNo), std::move(line.narration),
                                      line.debit, line.credit, balance});
    }
    return rows;
}

// A voucher is taken whole, with its lines on other accounts too, and only once even if several of
// its lines touch the codes.
std::vector<JournalEntry> AccountingEngine::bookEntries(const QSet<QString>& codes,
                                                        const std::vector<JournalEntry>& entries) const {
    std::vector<JournalEntry> book;
    for (const JournalEntry& entry : entries) {
        if (entry.isVoid()) continue;
        const bool touches = std::any_of(entry.lines.begin(), entry.lines.end(),
                                         [&](const JournalLine& line) { return codes.contains(line.accountCode); });
        if (touches) book.push_back(entry);
    }
    return inDateOrder(std::move(book));
}

// Money received is debited to cash or bank and credited to income: a fee of 500 in cash is debit
// 1000 "Cash in Hand" and credit 4000 "Fee Income".
std::vector<JournalLine> AccountingEngine::feeReceiptLines(const QString& narration, bool viaBank, Money amount) const {
    return twoLines(narration, amount, viaBank ? bankCode : cashCode, viaBank ? bankName : cashName,
                    QStringLiteral("4000"), QStringLiteral("Fee Income"));
}

std::vector<JournalLine> AccountingEngine::simpleIncomeLines(const QString& narration, bool viaBank,
                                                             Money amount) const {
    return twoLines(narration, amount, viaBank ? bankCode : cashCode, viaBank ? bankName : cashName,
                    QStringLiteral("4100"), QStringLiteral("Other Income"));
}

// The money account is on the credit side here, the reverse of the income templates, because the
// money leaves it.
std::vector<JournalLine> AccountingEngine::simpleExpenseLines(const QString& narration, bool viaBank,
                                                              Money amount) const {
    return twoLines(narration, amount, QStringLiteral("5300"), QStringLiteral("General Expense"),
                    viaBank ? bankCode : cashCode, viaBank ? bankName : cashName);
}

// Salaries are posted against the bank account, with no choice of cash.
std::vector<JournalLine> AccountingEngine::payrollLines(const QString& narration, Money amount) const {
    return twoLines(narration, amount, QStringLiteral("5000"), QStringLiteral("Salary Expense"), bankCode, bankName);
}

// The same accounts as `payrollLines` with the sides swapped, so for equal amounts the two
// postings cancel out on both accounts.
std::vector<JournalLine> AccountingEngine::payrollReversalLines(const QString& narration, Money amount) const {
    return twoLines(narration, amount, bankCode, bankName, QStringLiteral("5000"), QStringLiteral("Salary Expense"));
}

// The sort order is worked out in full before the first voucher is moved, so no comparison reads a
// voucher already emptied by a move.
std::vector<JournalEntry> AccountingEngine::inDateOrder(std::vector<JournalEntry> entries) {
    std::vector<JournalEntry> ordered;
    ordered.reserve(entries.size());
    for (const std::size_t index : dateOrderOf(entries))
        ordered.push_back(std::move(entries[index]));
    return ordered;
}

} // namespace morvik
