#pragma once

#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik {

class ConflictResolverStrategy;

// Keys of the synchroniser's conflict table, entity types as the queue names them ("student") and
// collections as the download names them ("students"), with the strategy they all get.
struct ConflictStrategyRow {
    QStringList keys;
    std::shared_ptr<const ConflictResolverStrategy> strategy;
};

// Rows in the order they are registered: a later row's key replaces an earlier one's.
using ConflictStrategyTable = std::vector<ConflictStrategyRow>;

} // namespace morvik
