/*
 * Builds the stack the fee data tests share: a local offline store, a cloud and the repositories
 * over them. HybridFeeRepository sits on top, calls the cloud through FeeCountingCloud, and that
 * passes each call on to FeeRepositoryImpl. Tests act through repository, switch the network with
 * goOffline() and goOnline(), and run uploads with sync(). The other helpers write or read the
 * cloud and the local database directly, so what they do is not counted as a repository call.
 * Queued work refers to these members, so it has to be run before they are destroyed.
 */
#pragma once

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/core/offline/sync/sync_collection_table.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/fees/data/hybrid_fee_repository.h"
#include "app/features/accounting/data/accounting_posting_service.h"

#include "app/core/offline/memory_offline_stack.h"
#include "document_database/sqlite_document_database.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvik::testing {

// The cloud side of the fee tests with a count of the cloud calls it passes on.
class FeeCountingCloud final : public FeeRepository {
public:
    explicit FeeCountingCloud(std::shared_ptr<FeeRepository> cloud) : cloud_(std::move(cloud)) {}

    FailureOr<std::vector<FeeStructure>> getFeeStructures(const QString& s, const QString& y) override {
        // Counted before the call is passed on, so a call that fails counts as well.
        ++calls;
        return cloud_->getFeeStructures(s, y);
    }
    FailureOr<std::vector<FeeLedger>> getStudentLedgers(const QString& s, const QString& y) override {
        ++calls;
        return cloud_->getStudentLedgers(s, y);
    }
    FailureOr<std::optional<FeeLedger>> getLedgerForStudent(const QString& s, const QString& st,
                                                            const QString& y) override {
        ++calls;
        return cloud_->getLedgerForStudent(s, st, y);
    }
    FailureOr<std::vector<FeePayment>> getPayments(const QString& s, const QString& l) override {
        ++calls;
        return cloud_->getPayments(s, l);
    }
    FailureOr<void> recordPayment(const FeePayment& p) override {
        ++calls;
        return cloud_->recordPayment(p);
    }
    FailureOr<void> saveFeeLedger(const FeeLedger& l) override {
        ++calls;
        return cloud_->saveFeeLedger(l);
    }
    FailureOr<FeeDashboardMetrics> getDashboardMetrics(const QString& s, const QString& y) override {
        ++calls;
        return cloud_->getDashboardMetrics(s, y);
    }

    // Tests compare it with zero or with a value taken earlier to tell a local answer from one
    // that asked the cloud.
    int calls = 0;

private:
    std::shared_ptr<FeeRepository> cloud_;
};

// The offline stack with the fee uploads (or the synchroniser uploads given) over a memory cloud (or,
// asked, an embedded SQLite one), the cloud fee repository and the offline-first one over both, for
// school "s1".
class FeeStackFixture : public ::testing::Test {
protected:
    explicit FeeStackFixture(SyncEntityUploads uploads = syncEntityUploadsOf(feeCollections()))
        : offline{folder.path(), std::move(uploads)} {}
    // The ledger postings a test left queued run while the stack they reach still stands.
    ~FeeStackFixture() override { drainEvents(); }

    static inline const QString school = QStringLiteral("s1");
    static inline const QString year = QStringLiteral("2025-2026");

    void SetUp() override { buildStack(false); }

    // Returns void because the ASSERT macros need it. A fatal failure in here, reached from SetUp,
    // keeps the test body from running.
    void buildStack(bool sqlite) {
        if (sqlite) {
            auto opened = SqliteDocumentDatabase::open(folder.path() + QStringLiteral("/cloud"));
            ASSERT_TRUE(opened);
            // The cloud is replaced before build() and before the repositories take it; a later
            // change would leave them on different databases.
            offline.cloud =
                std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        }
        ASSERT_TRUE(offline.build());
        // build() can leave a synchroniser run under way, and the tests should start from an idle
        // one.
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        // The sources are functions, so the service looks up the cloud and the stack when it needs
        // them. The stack is a plain member of offline, hence the shared_ptr with a deleter that
        // does nothing: it lends the stack without owning it.
        posting = std::make_shared<AccountingPostingService>(AccountingPostingService::Sources{
            [this] { return offline.cloud; },
            [this] { return std::shared_ptr<HybridOfflineBootstrap>(&offline.stack, [](HybridOfflineBootstrap*) {}); },
            &offline.clock});
        cloudSide = std::make_shared<FeeRepositoryImpl>(*offline.cloud, posting, offline.clock);
        counting = std::make_shared<FeeCountingCloud>(cloudSide);
        // The hybrid repository gets the counting wrapper, not cloudSide, so calls shows exactly
        // what it asked of the cloud.
        repository =
            std::make_shared<HybridFeeRepository>(counting, OfflineRegisterStore::servicesOf(offline.stack), posting);
    }

    void goOffline() { offline.network->set(false); }
    void goOnline() { offline.network->set(true); }

    static FeeLedger ledger(const QString& id, double total, double paid, const QString& ledgerYear = year) {
        // The student id is derived from the ledger id, l1 giving st-l1. Only total and paid are
        // chosen; withEngineFigures fills in what follows from them, so a total of 1000 with 400
        // paid leaves 600 pending.
        return withEngineFigures(FeeLedger{id, school, QStringLiteral("st-") + id, ledgerYear, QStringLiteral("fs1"),
                                           rupees(total), rupees(paid), Money(), Money(), Money(), QString()});
    }
    FeePayment payment(const QString& id, const QString& ledgerId, double amount, int day = 10) {
        // The student id is built from the ledger id as in ledger(), so both name the same
        // student. The day, in May 2026, lets a test decide which payment is newer.
        return FeePayment{id,
                          school,
                          ledgerId,
                          QStringLiteral("st-") + ledgerId,
                          rupees(amount),
                          QStringLiteral("Cash"),
                          PreciseDateTime(QDateTime(QDate(2026, 5, day), QTime(9, 30), Qt::LocalTime), 250),
                          QString(),
                          QString()};
    }
    void putLedgerInCloud(const FeeLedger& stored) {
        ASSERT_TRUE(offline.cloud->collection(collections::feeLedgers).doc(stored.id).set(feeLedgerToDocument(stored)));
    }
    std::optional<FeeLedger> cloudLedger(const QString& id) {
        auto snapshot = offline.cloud->collection(collections::feeLedgers).doc(id).get();
        // A failed read and an absent document both give nullopt.
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        return feeLedgerFromDocument(*snapshot).value();
    }
    std::vector<DocumentSnapshot> cloudDocuments(const QString& collection) {
        auto snapshot = offline.cloud->collection(collection).get();
        // A failed read gives an empty list, so an expected size of zero would not tell it from an
        // empty collection.
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    // A missing row comes back as JSON null. Its "dirty" entry is then null too and equals neither
    // true nor false, so a check on it fails.
    Json row(const QString& id) { return offline.db.getById(LocalEntityType::fee, id).value_or(Json()); }
    // Writes the row past the repository, so no queue item is made for it.
    void putRow(const Json& stored) { ASSERT_TRUE(offline.db.put(LocalEntityType::fee, stored)); }
    // Items that still stand for work to do: completed and cancelled ones stay in the queue but
    // are left out.
    std::vector<SyncQueueItemModel> liveItems(const QString& entityType) {
        std::vector<SyncQueueItemModel> live;
        for (auto& item : offline.stack.syncQueue().allItems().value())
            if (item.entityType == entityType && item.status != SyncOperationStatus::cancelled &&
                item.status != SyncOperationStatus::completed)
                live.push_back(item);
        return live;
    }
    // The background work, then one full run of the synchroniser for the school.
    void sync() {
        // Queued work may still add uploads, and going online may already have started a run. Both
        // are finished first, so the run requested below begins idle and finds the complete queue.
        drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        const QFuture<void> run = offline.stack.syncManager().syncAll(school, true);
        ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
        // The run can queue further work, such as refreshes or postings; it ends here, before the
        // caller looks at the results.
        drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    }
    QString cacheKey(const QString& space) const { return CacheKeys::schoolScoped(space, school); }

    // Declared before offline, which takes its path while being constructed. In reverse order the
    // folder is removed last, after the databases in it are gone.
    TemporaryFolder folder;
    MemoryOfflineStack offline;
    std::shared_ptr<AccountingPostingService> posting;
    std::shared_ptr<FeeRepositoryImpl> cloudSide;
    std::shared_ptr<FeeCountingCloud> counting;
    std::shared_ptr<HybridFeeRepository> repository;
};

} // namespace morvik::testing
