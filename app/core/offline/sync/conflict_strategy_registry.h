#pragma once

#include "app/core/offline/sync/conflict_strategies.h"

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
    const ConflictResolverStrategy& forEntity(const QString& key) const;

    // Field merge for students and teachers; newest timestamp for attendance, homework, fee ledgers
    // and marks; server wins for fee structures and payments, examinations, settings and the school
    // profile; client wins for chat messages.
    void applyEnterpriseDefaults();

private:
    std::shared_ptr<const ConflictResolverStrategy> defaultStrategy_;
    QHash<QString, std::shared_ptr<const ConflictResolverStrategy>> strategies_;
};

} // namespace morvik
