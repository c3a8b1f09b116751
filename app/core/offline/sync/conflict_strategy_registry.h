#pragma once

#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/offline/sync/conflict_strategy_table.h"

#include <QtCore/QHash>

#include <memory>

namespace morvik {

// The conflict strategy of each entity type (as the queue names it) and collection (as the download
// names it); last write wins for anything not registered.
class ConflictStrategyRegistry {
public:
    ConflictStrategyRegistry();

    // Adds or replaces the strategy of a key.
    void registerStrategy(const QString& key, std::shared_ptr<const ConflictResolverStrategy> strategy);
    // Registers every key of the rows in their order.
    void registerTable(const ConflictStrategyTable& table);
    const ConflictResolverStrategy& forEntity(const QString& key) const;

    // The features' rows (the program's come from the shell), then those of the entities no feature
    // owns (`coreConflictStrategies`).
    void applyEnterpriseDefaults(const ConflictStrategyTable& featureStrategies);

private:
    std::shared_ptr<const ConflictResolverStrategy> defaultStrategy_;
    QHash<QString, std::shared_ptr<const ConflictResolverStrategy>> strategies_;
};

// The rows of the entities that no feature owns: server wins for the settings and the school profile,
// client wins for chat messages.
ConflictStrategyTable coreConflictStrategies();

} // namespace morvik
