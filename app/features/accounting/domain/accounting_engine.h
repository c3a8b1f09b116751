#pragma once

#include "app/features/accounting/domain/ledger_records.h"

#include <QtCore/QSet>

#include <map>
#include <optional>
#include <vector>

namespace morvik {

// The sums of the lines of posted vouchers per account code ("void" vouchers are left out): what the
// trial balance and the statements need of the vouchers, gathered one voucher or one line at a time.
class LedgerTotals {
public:
    struct Sides {
        Money debit;
        Money credit;
    };

    // Explicit, so that `{}` names no vouchers rather than no totals.
    explicit LedgerTotals() = default;

    void add(const JournalEntry& entry);
    // A line of a posted voucher.
    void addLine(const QString& accountCode, Money debit, Money credit);
    const std::map<QString, Sides>& byCode() const { return byCode_; }

    static LedgerTotals of(const std::vector<JournalEntry>& entries);

private:
    std::map<QString, Sides> byCode_;
};

// One line of a posted voucher on an account, with what puts its voucher in order: what an account's
// ledger needs of the vouchers.
struct AccountLine {
    QDateTime date;
    std::optional<QDateTime> createdAt;
    QString voucherId;
    QString entryNo;
    // The line's narration, or its voucher's where the line has none.
    QString narration;
    Money debit;
    Money credit;

    // The lines of the voucher on the account, in their order (none of a "void" voucher).
    static void appendOf(const JournalEntry& entry, const QString& accountCode, std::vector<AccountLine>& lines);
};

// Every computation of the general ledger, on exact amounts and without storage: validation, balances,
// the trial balance, the statements, an account's ledger, the cash and bank books and the system's
// standard two-line vouchers. Each operation covers every voucher it is given and skips "void" ones;
// vouchers of one date keep the order of their posting time, then of their id.
class AccountingEngine {
public:
    // The first problem of the lines, or none when they make a valid voucher.
    std::optional<QString> validateJournal(const std::vector<JournalLine>& lines) const;

    // Each account's balance on its normal side, opening balance included; a code that no account has
    // is counted as debit-normal.
    std::map<QString, Money> netBalances(const std::vector<Account>& accounts,
                                         const std::vector<JournalEntry>& entries) const;
    std::map<QString, Money> netBalances(const std::vector<Account>& accounts, const LedgerTotals& totals) const;
    // One row per code with a non-zero net position, in code order.
    std::vector<TrialBalanceRow> trialBalance(const std::vector<Account>& accounts,
                                              const std::vector<JournalEntry>& entries) const;
    std::vector<TrialBalanceRow> trialBalance(const std::vector<Account>& accounts, const LedgerTotals& totals) const;
    IncomeStatement incomeStatement(const std::vector<Account>& accounts,
                                    const std::vector<JournalEntry>& entries) const;
    IncomeStatement incomeStatement(const std::vector<Account>& accounts, const LedgerTotals& totals) const;
    // The period's result is carried into equity as the line "CY".
    BalanceSheet balanceSheet(const std::vector<Account>& accounts, const std::vector<JournalEntry>& entries) const;
    BalanceSheet balanceSheet(const std::vector<Account>& accounts, const LedgerTotals& totals) const;
    // The account's movements, oldest first, with the running balance (an "OPEN" row first when the
    // opening balance is not zero).
    std::vector<LedgerMovement> ledger(const Account& account, const std::vector<JournalEntry>& entries) const;
    // The same of the account's lines alone, given in the order of their vouchers' listing.
    std::vector<LedgerMovement> ledger(const Account& account, std::vector<AccountLine> lines) const;
    // The vouchers with a line on one of the codes, each once, oldest first.
    std::vector<JournalEntry> bookEntries(const QSet<QString>& codes, const std::vector<JournalEntry>& entries) const;

    std::vector<JournalLine> feeReceiptLines(const QString& narration, bool viaBank, Money amount) const;
    std::vector<JournalLine> simpleIncomeLines(const QString& narration, bool viaBank, Money amount) const;
    std::vector<JournalLine> simpleExpenseLines(const QString& narration, bool viaBank, Money amount) const;
    std::vector<JournalLine> payrollLines(const QString& narration, Money amount) const;
    // The payroll lines the other way round: Dr bank, Cr salary expense.
    std::vector<JournalLine> payrollReversalLines(const QString& narration, Money amount) const;

    // The vouchers in date order (then posting time, then id).
    static std::vector<JournalEntry> inDateOrder(std::vector<JournalEntry> entries);
};

} // namespace morvik
