/*
 * Settles a conflict between the local and remote copies of one document. The strategy registered
 * for the entity names a winner from both update times and versions. That winner steers a
 * field-by-field overlay, unless the strategy supplies a merged document itself. The first step
 * that fails ends the work and its failure is returned.
 */
#include "app/core/offline/sync/conflict_resolver.h"

namespace morvik {

FailureOr<ConflictResolutionResult> ConflictResolver::resolveDocuments(const QString& entityKey,
                                                                       const DocumentMap& local,
                                                                       const DocumentMap& remote) const {
    const auto& strategy = registry_.forEntity(entityKey);
    const auto localVersion = documentVersion(local);
    if (!localVersion) return localVersion.failure();
    const auto remoteVersion = documentVersion(remote);
    if (!remoteVersion) return remoteVersion.failure();

    const ConflictWinner winner =
        strategy.resolve(documentUpdateTime(local), *localVersion, documentUpdateTime(remote), *remoteVersion);
    if (winner == ConflictWinner::merge) {
        auto merged = strategy.mergeDocuments(local, remote);
        if (!merged) return merged.failure();
        // A strategy may succeed yet give no document; the overlay below then treats local as the
        // winner, while the result still reports merge.
        if (*merged) return ConflictResolutionResult{winner, std::move(**merged), strategy.policy()};
        auto combined = mergePreferWinner(local, remote, ConflictWinner::local);
        if (!combined) return combined.failure();
        return ConflictResolutionResult{winner, std::move(*combined), strategy.policy()};
    }
    auto combined = mergePreferWinner(local, remote, winner);
    if (!combined) return combined.failure();
    return ConflictResolutionResult{winner, std::move(*combined), strategy.policy()};
}

FailureOr<DocumentMap> ConflictResolver::mergePreferWinner(const DocumentMap& local, const DocumentMap& remote,
                                                           ConflictWinner winner) {
    const auto localVersion = documentVersion(local);
    if (!localVersion) return localVersion.failure();
    const bool localWins = winner != ConflictWinner::remote;
    // Starting from the losing side keeps fields that only it has: local {a:1, b:2} over remote
    // {b:3, c:4} gives a:1, b:2, c:4.
    DocumentMap combined = localWins ? remote : local;
    for (const auto& [field, value] : localWins ? local : remote)
        combined.set(field, value);
    // Set after the overlay, which may have copied a "dirty" value from either side.
    combined.set(QStringLiteral("dirty"), localWins);
    if (localWins) {
        // The remote version plays no part here: local 4 against remote 9 gives 5.
        combined.set(QStringLiteral("version"), *localVersion + 1);
        return combined;
    }
    // Looked up in the inputs because a null remote version may already have replaced the local
    // one in `combined`.
    const DocumentValue* remoteVersion = remote.find(QStringLiteral("version"));
    const DocumentValue* storedVersion = local.find(QStringLiteral("version"));
    if (remoteVersion && !remoteVersion->isNull())
        combined.set(QStringLiteral("version"), *remoteVersion);
    else if (storedVersion && !storedVersion->isNull())
        combined.set(QStringLiteral("version"), *storedVersion);
    else
        combined.set(QStringLiteral("version"), 1);
    return combined;
}

} // namespace morvik
