#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/utils/money.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// The older single-entry book of a school's income and expenses, beside the general ledger: one
// document per entry in accounting_transactions, written once. It posts no voucher.
namespace single_entry {

inline const QString incomeType = QStringLiteral("Income");
inline const QString expenseType = QStringLiteral("Expense");

// "General", "Salary", "Maintenance", "Utilities", "Events".
const QStringList& categories();

} // namespace single_entry

// One entry as it is read: a missing amount is 0, a stored amount is taken to the paisa, a missing text
// is empty, a date that is not a timestamp is none.
struct SingleEntry {
    QString id;
    QString schoolId;
    QString type;
    QString category;
    Money amount;
    QString description;
    std::optional<QDateTime> date;
    QString createdBy;

    // Any type other than "Income" counts as an expense.
    bool isIncome() const { return type == single_entry::incomeType; }
};

SingleEntry singleEntryFromDocument(const DocumentSnapshot& snapshot);

// The book's figures over all its entries.
struct SingleEntryTotals {
    Money income;
    Money expense;

    Money net() const { return income - expense; }
};

SingleEntryTotals singleEntryTotals(const std::vector<SingleEntry>& entries);

// What the add dialog writes.
struct NewSingleEntry {
    QString schoolId;
    QString type;
    QString category;
    // Stored as its number of rupees; zero and negative amounts are kept as given.
    Money amount;
    // As typed, not trimmed.
    QString description;
    QDateTime date;
};

// The entries of a school, newest first.
Query singleEntryQuery(const DocumentDatabase& database, const QString& schoolId);

// Adds the entry for `user`, who needs the permission to manage the accounts; the new document's id.
FailureOr<QString> addSingleEntry(const DocumentDatabase& database, const std::optional<AppUser>& user,
                                  const NewSingleEntry& entry);

} // namespace morvik
