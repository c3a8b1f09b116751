/*
 * Builds the table that pairs each fee entity name, in its singular and plural spelling, with the
 * strategy that settles a sync conflict on it.
 */
#include "app/features/fees/data/fee_sync_conflicts.h"

#include "app/core/offline/sync/conflict_strategies.h"

namespace morvik {

ConflictStrategyTable feeSyncConflicts() {
    return {
        {{QStringLiteral("fee_ledger"), QStringLiteral("fee_ledgers")}, std::make_shared<NewestTimestampStrategy>()},
        {{QStringLiteral("fee_structure"), QStringLiteral("fee_structures"), QStringLiteral("fee_payment"),
          QStringLiteral("fee_payments")},
         std::make_shared<ServerWinsStrategy>()}};
}

} // namespace morvik
