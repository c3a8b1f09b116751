/*
 * Runs a body inside a database transaction and keeps its refusal apart from a store error.
 * `refuse` records the failure and returns an error, which the body has to pass back to end the
 * attempt; the outcome looks at that record first.
 */
#include "app/core/registers/checked_transaction.h"

namespace morvik {

PlatformError CheckedTransaction::refuse(Failure refusal) {
    // Built before the move below, which may empty `refusal.message`.
    PlatformError error(QStringLiteral("failed-precondition"), refusal.message);
    refusal_ = std::move(refusal);
    return error;
}

PlatformResult<std::optional<QString>> CheckedTransaction::freeCountedId(const CollectionReference& collection,
                                                                         const QString& id) {
    bool isNumber = false;
    qint64 counted = id.toLongLong(&isNumber);
    QString candidate = id;
    while (true) {
        auto read = transaction_.get(collection.doc(candidate));
        if (!read) return read.error();
        if (!read->exists()) return std::optional<QString>(candidate);
        if (!isNumber) return std::optional<QString>();
        // With "41" and "42" taken, the reads go 41, 42, 43 and "43" comes back; a taken "abc"
        // gives none after one read.
        candidate = QString::number(++counted);
    }
}

FailureOr<void> runCheckedTransaction(const DocumentDatabase& database,
                                      const std::function<PlatformResult<void>(CheckedTransaction&)>& body) {
    return checkedTransactionOutcome(database, body).result;
}

CheckedTransactionOutcome
checkedTransactionOutcome(const DocumentDatabase& database,
                          const std::function<PlatformResult<void>(CheckedTransaction&)>& body) {
    std::optional<Failure> refusal;
    const PlatformResult<void> committed = database.runTransaction([&](Transaction& transaction) {
        CheckedTransaction checked(transaction);
        PlatformResult<void> staged = body(checked);
        // Set anew on each attempt, so an earlier run's refusal is cleared when the body runs
        // again without one.
        refusal = checked.refusal();
        return staged;
    });
    // Checked before `committed`, so the caller gets the body's own `Failure` and not one made
    // from the error that ended the attempt.
    if (refusal) return {*refusal, true};
    return {asFailureOr(committed)};
}

} // namespace morvik
