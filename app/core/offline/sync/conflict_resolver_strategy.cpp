/*
 * Turns conflict policies and winners into text through two constant tables, one for each enum.
 */
#include "app/core/offline/sync/conflict_resolver_strategy.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {
// A new policy needs an entry here, since conflictPolicyName takes its text from this table alone;
// the same holds for winners and the table below.
const EnumNames<ConflictPolicy> policyNames{
    {ConflictPolicy::lastWriteWins, "lastWriteWins"}, {ConflictPolicy::serverWins, "serverWins"},
    {ConflictPolicy::clientWins, "clientWins"},       {ConflictPolicy::newestTimestamp, "newestTimestamp"},
    {ConflictPolicy::fieldMerge, "fieldMerge"},
};

const EnumNames<ConflictWinner> winnerNames{
    {ConflictWinner::local, "local"},
    {ConflictWinner::remote, "remote"},
    {ConflictWinner::merge, "merge"},
};
} // namespace

QString conflictPolicyName(ConflictPolicy policy) {
    return policyNames.name(policy);
}

QString conflictWinnerName(ConflictWinner winner) {
    return winnerNames.name(winner);
}

} // namespace morvik
