#include "app/core/registers/checked_transaction.h"

namespace morvik {

PlatformError CheckedTransaction::refuse(Failure refusal) {
    PlatformError error(QStringLiteral("failed-precondition"), refusal.message);
    refusal_ = std::move(refusal);
    return error;
}

FailureOr<void> runCheckedTransaction(const DocumentDatabase& database,
                                      const std::function<PlatformResult<void>(CheckedTransaction&)>& body) {
    std::optional<Failure> refusal;
    const PlatformResult<void> committed = database.runTransaction([&](Transaction& transaction) {
        CheckedTransaction checked(transaction);
        PlatformResult<void> staged = body(checked);
        refusal = checked.refusal();
        return staged;
    });
    if (refusal) return *refusal;
    return asFailureOr(committed);
}

} // namespace morvik
