/*
 * Maps entity and collection names to shared conflict strategies and falls back to last write wins
 * for unknown names. Tables are unpacked into single key entries, where a later registration
 * replaces an earlier one.
 */
#include "app/core/offline/sync/conflict_strategy_registry.h"

namespace morvik {

ConflictStrategyRegistry::ConflictStrategyRegistry() : defaultStrategy_(std::make_shared<LastWriteWinsStrategy>()) {}

void ConflictStrategyRegistry::registerStrategy(const QString& key,
                                                std::shared_ptr<const ConflictResolverStrategy> strategy) {
    strategies_.insert(key, std::move(strategy));
}

const ConflictResolverStrategy& ConflictStrategyRegistry::forEntity(const QString& key) const {
    const auto found = strategies_.constFind(key);
    // The pointer is dereferenced, so a registered strategy must not be null. The returned
    // reference is valid only while the strategy is still held, which replacing its key may end.
    return found != strategies_.constEnd() ? **found : *defaultStrategy_;
}

void ConflictStrategyRegistry::registerTable(const ConflictStrategyTable& table) {
    for (const ConflictStrategyRow& row : table)
        for (const QString& key : row.keys)
            registerStrategy(key, row.strategy);
}

void ConflictStrategyRegistry::applyEnterpriseDefaults(const ConflictStrategyTable& featureStrategies) {
    registerTable(featureStrategies);
    // Registered second, so these rows win over a feature row with the same key.
    registerTable(coreConflictStrategies());
}

ConflictStrategyTable coreConflictStrategies() {
    return {{{QStringLiteral("settings"), QStringLiteral("schoolProfile"), QStringLiteral("school_profile")},
             std::make_shared<ServerWinsStrategy>()},
            {{QStringLiteral("chat_message")}, std::make_shared<ClientWinsStrategy>()}};
}

} // namespace morvik
