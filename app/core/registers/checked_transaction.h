#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// One attempt of a write that decides on what the database holds when it commits: the body reads inside
// the transaction, checks what it read (the pending amount, the stock, the copies, another record) and
// either stages its writes or refuses with the text a person reads. A refusal ends the attempt with
// nothing written; a commit that finds a read document changed runs the body again from the start.
class CheckedTransaction {
public:
    explicit CheckedTransaction(Transaction& transaction) : transaction_(transaction) {}

    Transaction& writes() { return transaction_; }
    PlatformResult<DocumentSnapshot> get(const DocumentReference& document) { return transaction_.get(document); }
    // The first id from `id` on that no document of `collection` has, read in the transaction: a counted
    // id (a whole number as decimal text, as the clock's milliseconds) counts up one at a time; none when
    // `id` is taken and is no such number.
    PlatformResult<std::optional<QString>> freeCountedId(const CollectionReference& collection, const QString& id);

    // Records the refusal and gives the error that ends the attempt: `return checked.refuse(...)`.
    PlatformError refuse(Failure refusal);
    const std::optional<Failure>& refusal() const { return refusal_; }

private:
    Transaction& transaction_;
    std::optional<Failure> refusal_;
};

// What a checked transaction came to: committed, refused by its body, or failed in the store.
struct CheckedTransactionOutcome {
    FailureOr<void> result;
    // Whether `result` is the body's refusal (not the store's failure).
    bool refused = false;
};

// Runs `body` as a transaction of `database` (again after a conflicting commit, each attempt afresh). The
// body's refusal comes back as it was given; a store's error as its failure.
FailureOr<void> runCheckedTransaction(const DocumentDatabase& database,
                                      const std::function<PlatformResult<void>(CheckedTransaction&)>& body);
// The same, for a caller that treats a refusal otherwise than a store that could not be reached.
CheckedTransactionOutcome
checkedTransactionOutcome(const DocumentDatabase& database,
                          const std::function<PlatformResult<void>(CheckedTransaction&)>& body);

} // namespace morvik
