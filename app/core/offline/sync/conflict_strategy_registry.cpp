#include "app/core/offline/sync/conflict_strategy_registry.h"

#include <initializer_list>

namespace morvik {

ConflictStrategyRegistry::ConflictStrategyRegistry() : defaultStrategy_(std::make_shared<LastWriteWinsStrategy>()) {}

void ConflictStrategyRegistry::registerStrategy(const QString& key,
                                                std::shared_ptr<const ConflictResolverStrategy> strategy) {
    strategies_.insert(key, std::move(strategy));
}

const ConflictResolverStrategy& ConflictStrategyRegistry::forEntity(const QString& key) const {
    const auto found = strategies_.constFind(key);
    return found != strategies_.constEnd() ? **found : *defaultStrategy_;
}

void ConflictStrategyRegistry::applyEnterpriseDefaults() {
    const auto registerAll = [this](std::initializer_list<const char*> keys,
                                    const std::shared_ptr<const ConflictResolverStrategy>& strategy) {
        for (const char* key : keys)
            registerStrategy(QString::fromLatin1(key), strategy);
    };
    registerAll({"student", "students", "teacher", "teachers"}, std::make_shared<FieldMergeStrategy>());
    registerAll({"attendance", "homework", "homeworks", "fee_ledger", "fee_ledgers", "student_mark", "student_marks"},
                std::make_shared<NewestTimestampStrategy>());
    registerAll({"fee_structure", "fee_structures", "fee_payment", "fee_payments", "examination", "examinations",
                 "settings", "schoolProfile", "school_profile"},
                std::make_shared<ServerWinsStrategy>());
    registerAll({"chat_message"}, std::make_shared<ClientWinsStrategy>());
}

} // namespace morvik
