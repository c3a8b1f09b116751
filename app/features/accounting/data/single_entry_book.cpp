/*
 * Reads, totals and writes the single-entry book of a school's income and expenses. The query
 * built here finds a school's documents, each snapshot becomes an entry, and the totals are summed
 * in memory from those entries. Reading is lenient, so a document with missing or wrongly typed
 * fields still gives an entry. Adding checks the user's permission first and then stores the same
 * field names that the reader looks for, so the two must change together.
 */
#include "app/features/accounting/data/single_entry_book.h"

#include "app/core/session/require_permission.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// A field that is absent or holds something other than text gives an empty text, so one odd
// document cannot stop a listing.
QString textOf(const DocumentSnapshot& snapshot, const QString& field) {
    const DocumentValue value = snapshot.get(field);
    return value.isText() ? value.toText() : QString();
}

} // namespace

const QStringList& single_entry::categories() {
    static const QStringList all{QStringLiteral("General"), QStringLiteral("Salary"), QStringLiteral("Maintenance"),
                                 QStringLiteral("Utilities"), QStringLiteral("Events")};
    return all;
}

SingleEntry singleEntryFromDocument(const DocumentSnapshot& snapshot) {
    SingleEntry entry;
    entry.id = snapshot.id();
    entry.schoolId = textOf(snapshot, QStringLiteral("schoolId"));
    entry.type = textOf(snapshot, QStringLiteral("type"));
    entry.category = textOf(snapshot, QStringLiteral("category"));
    // An amount stored as text is not parsed: it reads as zero and adds nothing to the totals.
    const DocumentValue amount = snapshot.get(QStringLiteral("amount"));
    entry.amount = amount.isNumber() ? Money::fromRupees(amount.toNumber()) : Money();
    entry.description = textOf(snapshot, QStringLiteral("description"));
    const DocumentValue date = snapshot.get(QStringLiteral("date"));
    // The stored instant is turned into the local time zone of the machine that shows it.
    if (date.isTimestamp()) entry.date = date.toTimestamp().toDateTime().toLocalTime();
    entry.createdBy = textOf(snapshot, QStringLiteral("createdBy"));
    return entry;
}

SingleEntryTotals singleEntryTotals(const std::vector<SingleEntry>& entries) {
    SingleEntryTotals totals;
    // Both sums grow by the amount as stored: 500 of "Income", 200 of "Expense" and 100 of an
    // unknown type give income 500, expense 300 and a net of 200.
    for (const SingleEntry& entry : entries)
        (entry.isIncome() ? totals.income : totals.expense) += entry.amount;
    return totals;
}

Query singleEntryQuery(const DocumentDatabase& database, const QString& schoolId) {
    return database.collection(collections::accountingTransactions)
        .whereEqualTo(QStringLiteral("schoolId"), schoolId)
        .orderBy(QStringLiteral("date"), Query::Direction::descending);
}

FailureOr<QString> addSingleEntry(const DocumentDatabase& database, const std::optional<AppUser>& user,
                                  const NewSingleEntry& entry) {
    // This has to stay ahead of the write: a refusal returns before anything is stored, and
    // `user->uid` below needs a user to be present.
    if (auto allowed = requirePermission(user, AppPermission::accountingManage); !allowed) return allowed.failure();
    const PlatformResult<DocumentReference> added =
        database.collection(collections::accountingTransactions)
            .add(DocumentMap{{QStringLiteral("schoolId"), entry.schoolId},
                             {QStringLiteral("type"), entry.type},
                             {QStringLiteral("category"), entry.category},
                             {QStringLiteral("amount"), entry.amount.rupees()},
                             {QStringLiteral("description"), entry.description},
                             {QStringLiteral("date"), Timestamp::fromDateTime(entry.date)},
                             {QStringLiteral("createdBy"), user->uid}});
    if (!added) return failureOf(added.error());
    return added->id();
}

} // namespace morvik
