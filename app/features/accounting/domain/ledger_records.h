#pragma once

#include "app/core/utils/json.h"
#include "app/core/utils/money.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

class Clock;

// The kinds of account of the chart, in their stored order.
enum class AccountType { asset, liability, equity, income, expense };

// The stored name ("asset" ... "expense").
QString accountTypeName(AccountType type);
// The stored text, lower-cased: "asset", "liability", "equity" and "income" read as themselves, any
// other text (an empty one included) as expense.
AccountType parseAccountType(const QString& text);
// Assets and expenses grow on the debit side; liabilities, equity and income on the credit side.
bool isDebitNormal(AccountType type);
// "Asset", "Liability", "Equity", "Income", "Expense".
QString accountTypeLabel(AccountType type);

// One account of a school's chart. Its id is the school id and the code joined by "_".
struct Account {
    QString id;
    QString schoolId;
    QString code;
    QString name;
    AccountType type = AccountType::expense;
    std::optional<QString> parentCode;
    bool isCash = false;
    bool isBank = false;
    bool isSystem = false;
    bool isActive = true;
    // Before the first voucher; positive on the account's normal side.
    Money openingBalance;

    Json toJson() const;
    static Account fromJson(const Json& map);

    bool operator==(const Account&) const = default;
};

// One line of a voucher.
struct JournalLine {
    QString accountCode;
    // As it stood when the line was made.
    QString accountName;
    Money debit;
    Money credit;
    QString narration;

    Json toJson() const;
    static JournalLine fromJson(const Json& map);

    bool operator==(const JournalLine&) const = default;
};

// One voucher of two or more balanced lines.
struct JournalEntry {
    static inline const QString postedStatus = QStringLiteral("posted");
    static inline const QString voidStatus = QStringLiteral("void");
    static inline const QString manualModule = QStringLiteral("manual");

    QString id;
    QString schoolId;
    QString entryNo;
    QDateTime date;
    QString narration;
    std::vector<JournalLine> lines;
    // "manual", "fees", "payroll", "library", "expense" or "income".
    QString sourceModule = manualModule;
    std::optional<QString> sourceId;
    QString status = postedStatus;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdAt;

    Money totalDebit() const;
    Money totalCredit() const;
    bool isVoid() const { return status == voidStatus; }

    Json toJson() const;
    // A date that is missing or unreadable is read as the clock's present time.
    static JournalEntry fromJson(const Json& map, const Clock& clock);

    bool operator==(const JournalEntry&) const = default;
};

// "JV-" + the year and two-digit month of the voucher's date + "-" + the first six characters of its
// id in upper case: JV-202503-9F1C2A.
QString voucherNumber(const QDateTime& date, const QString& id);

// The date rule of stored vouchers: an ISO-8601 text is read as such; anything else (unparsable text,
// another type, nothing) as the clock's present time.
QDateTime parseLedgerDate(const Json& value, const Clock& clock);

// The user on whose behalf the ledger writes.
struct AccountingActor {
    QString userId;
    // The role's name as the enumeration spells it ("accountant", "schoolAdmin").
    QString role;
    QString schoolId;
};

// The results of the engine; never stored.
struct TrialBalanceRow {
    QString code;
    QString name;
    AccountType type = AccountType::asset;
    Money debit;
    Money credit;

    bool operator==(const TrialBalanceRow&) const = default;
};

struct StatementLine {
    QString code;
    QString name;
    Money amount;

    bool operator==(const StatementLine&) const = default;
};

struct IncomeStatement {
    std::vector<StatementLine> income;
    std::vector<StatementLine> expense;
    Money totalIncome;
    Money totalExpense;
    Money netSurplus;

    bool operator==(const IncomeStatement&) const = default;
};

struct BalanceSheet {
    std::vector<StatementLine> assets;
    std::vector<StatementLine> liabilities;
    std::vector<StatementLine> equity;
    Money totalAssets;
    Money totalLiabilities;
    Money totalEquity;

    bool operator==(const BalanceSheet&) const = default;
};

struct LedgerMovement {
    QDateTime date;
    // The voucher number, or "OPEN" for the opening row.
    QString reference;
    QString narration;
    Money debit;
    Money credit;
    // The running balance after the row.
    Money balance;

    bool operator==(const LedgerMovement&) const = default;
};

// The chart every school starts with.
struct StandardChartOfAccounts {
    // The eleven accounts, in code order, as system accounts of the school.
    static std::vector<Account> seed(const QString& schoolId);
};

} // namespace morvik
