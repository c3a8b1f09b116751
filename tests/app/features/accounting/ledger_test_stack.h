#pragma once

#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/session/user_role.h"
#include "app/features/accounting/data/accounting_repository.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvik::testing {

// The offline stack over a memory cloud, for the ledger's tests: a user of school "s1" signed in, a
// switch for the cloud's reachability, and what is stored in the cloud, the local copy and the queue.
class LedgerStackFixture : public ::testing::Test {
protected:
    static inline const QString school = QStringLiteral("s1");

    void SetUp() override {
        ASSERT_TRUE(offline.build());
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        audit = std::make_shared<AuditLogger>(*offline.cloud, offline.clock);
    }

    // A repository with the local copy and queue, for the signed-in user (or the system, when asked).
    AccountingRepository repository(bool asSystem = false, bool withLocalCopy = true) {
        AccountingRepositoryOptions options;
        if (withLocalCopy) {
            options.localDb = &offline.db;
            options.queue = &offline.stack.syncQueue();
        }
        options.clock = &offline.clock;
        if (!asSystem) {
            options.audit = audit;
            options.currentUser = [this] { return user; };
            options.schoolInEffect = [] { return std::optional<QString>(school); };
        }
        return AccountingRepository(*offline.cloud, std::move(options));
    }

    void signIn(UserRole role) {
        user = AppUser{.uid = QStringLiteral("u-") + userRoleName(role), .role = role, .schoolId = school};
    }
    void setReachable(bool reachable) { offline.backend->setUnreachable(!reachable); }

    std::vector<DocumentSnapshot> cloudDocuments(const QString& collection) {
        const bool wasUnreachable = offline.backend->isUnreachable();
        offline.backend->setUnreachable(false);
        auto snapshot = offline.cloud->collection(collection).get();
        offline.backend->setUnreachable(wasUnreachable);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    std::vector<SyncQueueItemModel> queued(const QString& entityType) {
        std::vector<SyncQueueItemModel> items;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityType == entityType && item.status != SyncOperationStatus::completed &&
                item.status != SyncOperationStatus::cancelled)
                items.push_back(item);
        return items;
    }
    Json localRow(LocalEntityType table, const QString& id) { return offline.db.getById(table, id).value_or(Json()); }
    // One full run of the synchroniser for the school.
    void sync() {
        drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        const QFuture<void> run = offline.stack.syncManager().syncAll(school, true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        drainEvents();
    }

    TemporaryFolder folder;
    MemoryOfflineStack offline{folder.path()};
    std::shared_ptr<AuditLogger> audit;
    std::optional<AppUser> user =
        AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = school};
};

} // namespace morvik::testing
