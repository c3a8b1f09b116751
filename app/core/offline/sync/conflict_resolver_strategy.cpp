#include "app/core/offline/sync/conflict_resolver_strategy.h"

#include <array>

namespace morvik {

QString conflictPolicyName(ConflictPolicy policy) {
    static const std::array<const char*, 5> names = {"lastWriteWins", "serverWins", "clientWins", "newestTimestamp",
                                                     "fieldMerge"};
    return QString::fromLatin1(names[static_cast<std::size_t>(policy)]);
}

QString conflictWinnerName(ConflictWinner winner) {
    static const std::array<const char*, 3> names = {"local", "remote", "merge"};
    return QString::fromLatin1(names[static_cast<std::size_t>(winner)]);
}

} // namespace morvik
