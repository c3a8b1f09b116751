#pragma once

#include "app/core/offline/sync/conflict_strategy_registry.h"

namespace morvik {

struct ConflictResolutionResult {
    ConflictWinner winner = ConflictWinner::remote;
    DocumentMap document;
    ConflictPolicy policy = ConflictPolicy::lastWriteWins;

    bool operator==(const ConflictResolutionResult&) const = default;
};

// Decides which side of a conflict wins and builds the combined document. Neither input is changed.
class ConflictResolver {
public:
    explicit ConflictResolver(ConflictStrategyRegistry registry) : registry_(std::move(registry)) {}

    // The strategy of `entityKey` decides from both sides' "updatedAt" and "version"; fails on a
    // "version" that is not an integer.
    FailureOr<ConflictResolutionResult> resolveDocuments(const QString& entityKey, const DocumentMap& local,
                                                         const DocumentMap& remote) const;

    // The combined document for a winner. Local (or merge): the remote fields overlaid by the local
    // ones, dirty, version = local version + 1. Remote: the local fields overlaid by the remote ones,
    // clean, version = the remote version, else the local one, else 1.
    static FailureOr<DocumentMap> mergePreferWinner(const DocumentMap& local, const DocumentMap& remote,
                                                    ConflictWinner winner);

    const ConflictStrategyRegistry& registry() const { return registry_; }

private:
    ConflictStrategyRegistry registry_;
};

} // namespace morvik
