// Two desks over one cloud (the memory database, the embedded SQLite one and a store of the PostgreSQL
// test server): a record deleted on one
// desk leaves a deletion log entry, and the other desk's download removes its copy; an unsent edit of it
// is refused at upload and kept as a dead letter; a desk away longer than the log keeps its entries
// reads its collections whole. A delete made while an upload of the record is under way wins over it,
// on the same desk and on another.
#include "app/core/offline/sync/sync_device_stack.h"

#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/utils/date_time_text.h"

#include "document_database/memory_document_database.h"
#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include "support/postgres_test_server.h"
#include "support/second_desk_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::DeviceStack;
using testing::TemporaryFolder;

enum class DeletionCloud { memory, sqlite, postgres };

class DeletionsBetweenDesks : public ::testing::TestWithParam<DeletionCloud> {
protected:
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime)};
    qint64 commits = 0;
    TemporaryFolder cloudFolder, folderA, folderB;
    std::shared_ptr<DocumentDatabase> cloud = openCloud();
    DeviceStack a{folderA.path(), cloud, clock, "desk-a"};
    DeviceStack b{folderB.path(), cloud, clock, "desk-b"};

    void SetUp() override {
        if (!cloud) GTEST_SKIP() << "PostgreSQL deletion tests skipped: the test server cannot start";
        a.start();
        b.start();
    }

    std::shared_ptr<DocumentDatabase> openCloud() {
        CommitClock serverTime = [this] {
            return Timestamp::fromMicrosSinceEpoch(clock.now().toMSecsSinceEpoch() * 1000 + ++commits);
        };
        if (GetParam() == DeletionCloud::memory)
            return std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>(serverTime));
        if (GetParam() == DeletionCloud::postgres) {
            testing::PostgresTestServer& server = testing::PostgresTestServer::shared();
            const auto store = server.isRunning() ? server.createStore() : std::nullopt;
            if (!store) return nullptr;
            auto backend = PostgresDocumentDatabase::open(*store, serverTime);
            EXPECT_TRUE(backend) << (backend ? "" : backend.error().message().toStdString());
            if (!backend) return nullptr;
            return std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        }
        auto backend = SqliteDocumentDatabase::open(cloudFolder.path(), serverTime);
        EXPECT_TRUE(backend) << (backend ? "" : backend.error().message().toStdString());
        return std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
    }

    // Students created on desk A, sent, and read by desk B.
    void createEverywhere(const QStringList& ids) {
        for (const QString& id : ids)
            a.writeStudent(id, "Asha");
        a.sync(true);
        clock.advanceSeconds(120);
        b.sync(true);
        for (const QString& id : ids)
            ASSERT_TRUE(b.row(LocalEntityType::student, id)) << id.toStdString();
    }

    // A delete as the offline-first register keeps it: the row marked deleted, the delete queued.
    static void deleteStudent(DeviceStack& desk, const QString& id) {
        desk.db.softDelete(LocalEntityType::student, id);
        ASSERT_TRUE(desk.queue.enqueue(id, QStringLiteral("student"), SyncQueueOperation::remove,
                                       desk.row(LocalEntityType::student, id).value_or(Json{{"id", toStd(id)}}),
                                       SyncQueuePriority::deletion, DeviceStack::school));
    }

    // An edit of the first name, kept as a dirty row and a queued change.
    static void editStudent(DeviceStack& desk, const QString& id, const QString& firstName) {
        Json row = desk.row(LocalEntityType::student, id).value();
        row["dirty"] = true;
        row["firstName"] = toStd(firstName);
        ASSERT_TRUE(desk.db.put(LocalEntityType::student, row));
        desk.updateStudent(id, firstName);
    }

    // An edit of the first name as the offline-first register keeps it: the whole record, naming the
    // field it changes over the desk's row.
    void editFirstName(DeviceStack& desk, const QString& id, const QString& firstName) {
        const Json base = desk.row(LocalEntityType::student, id).value();
        Json record = EntityJsonCodec::domainMap(base);
        for (const char* bookkeeping : {"dirty", "syncStatus", "clientDeviceId"})
            record.erase(bookkeeping);
        record["firstName"] = toStd(firstName);
        record["updatedAt"] = toStd(isoDateTimeText(PreciseDateTime(clock.now())));
        Json row = base;
        row["dirty"] = true;
        row["firstName"] = toStd(firstName);
        ASSERT_TRUE(desk.db.put(LocalEntityType::student, row));
        ASSERT_TRUE(desk.queue.enqueue(id, QStringLiteral("student"), SyncQueueOperation::update,
                                       withSyncFieldChange(record, base), SyncQueuePriority::change,
                                       DeviceStack::school));
    }

    // A delete made online as the student register makes it: the document and its log entry removed in
    // the cloud, then the desk's row forgotten and the record's creations and changes cancelled.
    void deleteOnline(DeviceStack& desk, const QString& id) {
        WriteBatch batch = cloud->batch();
        removeWithLogEntry(batch, *cloud, DeviceStack::school, collections::students, id);
        ASSERT_TRUE(batch.commit());
        desk.db.hardDelete(LocalEntityType::student, id);
        ASSERT_TRUE(desk.queue.cancelEntityItems(QStringLiteral("student"), id,
                                                 {SyncQueueOperation::insert, SyncQueueOperation::update}));
    }

    bool inCloud(const QString& id) const {
        const auto document = cloud->collection(collections::students).doc(id).get();
        EXPECT_TRUE(document);
        return document && document->exists();
    }

    qint64 logEntries() const {
        const auto entries = cloud->collection(collections::deletionLog).get();
        EXPECT_TRUE(entries);
        return entries ? entries->size() : -1;
    }

    std::vector<SyncQueueItemModel> deadLetters(DeviceStack& desk) const {
        std::vector<SyncQueueItemModel> dead;
        for (const auto& item : desk.queue.allItems().value())
            if (item.status == SyncOperationStatus::deadLetter) dead.push_back(item);
        return dead;
    }
};

TEST_P(DeletionsBetweenDesks, ADeletionReachesTheOtherDeskAndAnEditOfItThereIsRefusedWithItsData) {
    // Desk B reads from its checkpoint (a sync) and whole (a forced one); both remove the copies.
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole" : "from the checkpoint");
        const QString prefix = whole ? QStringLiteral("w-") : QStringLiteral("c-");
        const QString clean = prefix + "clean", edited = prefix + "edited", kept = prefix + "kept";
        createEverywhere({clean, edited, kept});

        clock.advanceSeconds(120);
        deleteStudent(a, clean);
        deleteStudent(a, edited);
        editStudent(b, edited, "Devi"); // made on desk B before it learns of the delete
        a.sync(true);
        EXPECT_FALSE(inCloud(clean));
        const auto entry = deletionLogEntry(*cloud, DeviceStack::school, collections::students, clean).get();
        ASSERT_TRUE(entry && entry->exists());
        EXPECT_EQ(entry->get(deletionLogFields::documentId).toText(), clean);
        EXPECT_EQ(entry->get(deletionLogFields::collection).toText(), collections::students);
        EXPECT_TRUE(entry->get(deletionLogFields::deletedAt).isTimestamp()) << "stamped by the server";

        clock.advanceSeconds(120);
        b.runToEnd(b.manager.downloadLatest(!whole, DeviceStack::school));
        EXPECT_FALSE(b.row(LocalEntityType::student, clean));
        EXPECT_TRUE(b.row(LocalEntityType::student, kept));
        EXPECT_TRUE(b.row(LocalEntityType::student, edited)) << "its unsent change stays until it is sent";

        b.runToEnd(b.manager.uploadPending());
        EXPECT_FALSE(inCloud(edited)) << "the edit did not bring the record back";
        EXPECT_FALSE(b.row(LocalEntityType::student, edited)) << "the desk no longer shows it";
        const auto dead = deadLetters(b);
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_EQ(dead[0].entityId, edited);
        EXPECT_EQ(dead[0].lastError.value_or(QString()), "The record was deleted on another desk");
        EXPECT_EQ(dead[0].payload.value("firstName", std::string()), "Devi");
        ASSERT_TRUE(b.queue.discardDeadLetter(dead[0].id));
    }
}

TEST_P(DeletionsBetweenDesks, ARecordCreatedAgainAfterItsDeleteIsANewRecordOnEveryDesk) {
    createEverywhere({"st1"});
    clock.advanceSeconds(120);
    deleteStudent(a, "st1");
    a.sync(true);
    clock.advanceSeconds(120);
    a.db.hardDelete(LocalEntityType::student, "st1");
    a.writeStudent("st1", "Mira");
    a.sync(true);
    ASSERT_TRUE(inCloud("st1"));

    clock.advanceSeconds(120);
    b.sync(true);
    const auto row = b.row(LocalEntityType::student, "st1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("firstName", std::string()), "Mira");
    b.sync(true);
    EXPECT_TRUE(b.row(LocalEntityType::student, "st1")) << "the older entry does not remove the new record";
    EXPECT_TRUE(deadLetters(b).empty());
}

TEST_P(DeletionsBetweenDesks, ADeskAwayLongerThanTheLogKeepsItsEntriesReadsTheCollectionWhole) {
    createEverywhere({"gone", "stays", "edited"});
    // Made on desk B and not sent before it goes away.
    b.writeStudent("unsent", "Ravi");
    editStudent(b, "edited", "Devi");
    clock.advanceSeconds(120);
    deleteStudent(a, "gone");
    deleteStudent(a, "edited");
    a.sync(true);
    ASSERT_EQ(logEntries(), 2);

    clock.set(clock.now().addDays(defaultDeletionLogRetention.count() + 1));
    a.sync(true);
    EXPECT_EQ(logEntries(), 0) << "entries older than the retention are cleaned";

    b.runToEnd(b.manager.downloadLatest(true, DeviceStack::school));
    EXPECT_FALSE(b.row(LocalEntityType::student, "gone"));
    EXPECT_TRUE(b.row(LocalEntityType::student, "stays"));
    EXPECT_TRUE(b.row(LocalEntityType::student, "unsent")) << "an unsent change is kept";

    // The log no longer holds the edited record's entry: an edit older than the log's oldest entries
    // takes its record's absence for its deletion.
    b.runToEnd(b.manager.uploadPending());
    EXPECT_FALSE(inCloud("edited"));
    EXPECT_TRUE(inCloud("unsent"));
    const auto dead = deadLetters(b);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0].entityId, "edited");
    EXPECT_EQ(dead[0].lastError.value_or(QString()), deletedElsewhereMessage());
}

TEST_P(DeletionsBetweenDesks, ADeleteOnlineWhileTheSyncUploadsTheNewRecordKeepsItDeleted) {
    a.writeStudent("fresh", "Asha"); // created offline, uploaded first
    a.writeStudent("later", "Ravi");
    // The user deletes the new student while the sync holds its write, before the write goes out.
    bool deleted = false;
    Subscription whileUploading = a.manager.statusStream().listen([&](const HybridSyncStatus& status) {
        if (deleted || status.currentPhase != QStringLiteral("upload") || status.pendingCount != 1) return;
        deleted = true;
        deleteOnline(a, "fresh");
    });

    a.runToEnd(a.manager.uploadPending());
    ASSERT_TRUE(deleted) << "the delete came while the upload was under way";
    EXPECT_FALSE(inCloud("fresh")) << "the upload did not create the deleted record";
    EXPECT_TRUE(inCloud("later")) << "the other change of the pass went out";
    EXPECT_FALSE(a.row(LocalEntityType::student, "fresh"));
    for (const auto& item : a.queue.allItems().value())
        if (item.entityId == "fresh") EXPECT_EQ(item.status, SyncOperationStatus::cancelled);

    clock.advanceSeconds(120);
    a.sync(true);
    b.sync(true);
    EXPECT_FALSE(inCloud("fresh"));
    EXPECT_FALSE(a.row(LocalEntityType::student, "fresh"));
    EXPECT_FALSE(b.row(LocalEntityType::student, "fresh"));
    EXPECT_TRUE(b.row(LocalEntityType::student, "later"));
    EXPECT_TRUE(deadLetters(a).empty());
}

TEST_P(DeletionsBetweenDesks, ADeleteOnAnotherDeskBetweenAnEditsReadAndWriteKeepsTheRecordDeleted) {
    createEverywhere({"st1"});
    clock.advanceSeconds(120);
    editFirstName(a, "st1", "Devi");
    // Desk A's uploads go through a client whose first commit lets desk B delete the record first,
    // after desk A has read the cloud's copy.
    auto interleaved = std::make_shared<testing::SecondDeskBackend>(cloud->backend());
    bool deletedBetween = false;
    interleaved->secondDesk = [&] {
        deletedBetween = true;
        deleteOnline(b, "st1");
    };
    a.cloud = std::make_shared<DocumentDatabase>(interleaved, cloud->caller());

    a.runToEnd(a.manager.uploadPending());
    ASSERT_TRUE(deletedBetween);
    EXPECT_FALSE(inCloud("st1")) << "no fragment of the edited field was written";
    EXPECT_FALSE(a.row(LocalEntityType::student, "st1")) << "desk A's row follows the delete";
    const auto dead = deadLetters(a);
    ASSERT_EQ(dead.size(), 1u);
    EXPECT_EQ(dead[0].entityId, "st1");
    EXPECT_EQ(dead[0].lastError.value_or(QString()), deletedElsewhereMessage());
    EXPECT_EQ(dead[0].payload.value("firstName", std::string()), "Devi") << "the change is kept in the dead letter";

    clock.advanceSeconds(120);
    a.sync(true);
    b.sync(true);
    EXPECT_FALSE(inCloud("st1"));
    EXPECT_FALSE(a.row(LocalEntityType::student, "st1"));
    EXPECT_FALSE(b.row(LocalEntityType::student, "st1"));
}

TEST_P(DeletionsBetweenDesks, AnEditSentAgainAfterAnotherDesksWriteMeetsItsLaterDeleteAndIsRefusedAtOnce) {
    createEverywhere({"st1"});
    clock.advanceSeconds(120);
    editFirstName(a, "st1", "Devi");
    // Before desk A's batch goes out desk B changes the record, so A sends its edit again on its own;
    // before that write goes out desk B deletes the record.
    auto interleaved = std::make_shared<testing::SecondDeskBackend>(cloud->backend());
    int interleavings = 0;
    interleaved->secondDesk = [&] {
        ++interleavings;
        ASSERT_TRUE(
            cloud->collection(collections::students).doc("st1").set({{"lastName", "Iyer"}}, SetOptions::merged()));
        interleaved->secondDesk = [&] {
            ++interleavings;
            deleteOnline(b, "st1");
        };
    };
    a.cloud = std::make_shared<DocumentDatabase>(interleaved, cloud->caller());

    a.runToEnd(a.manager.uploadPending());
    ASSERT_EQ(interleavings, 2);
    EXPECT_FALSE(inCloud("st1")) << "no fragment of the edited field was written";
    EXPECT_FALSE(a.row(LocalEntityType::student, "st1"));
    const auto dead = deadLetters(a);
    ASSERT_EQ(dead.size(), 1u) << "refused in this pass, not left to a retry";
    EXPECT_EQ(dead[0].lastError.value_or(QString()), deletedElsewhereMessage());
}

INSTANTIATE_TEST_SUITE_P(Clouds, DeletionsBetweenDesks,
                         ::testing::Values(DeletionCloud::memory, DeletionCloud::sqlite, DeletionCloud::postgres),
                         [](const auto& info) {
                             switch (info.param) {
                             case DeletionCloud::memory:
                                 return std::string("Memory");
                             case DeletionCloud::sqlite:
                                 return std::string("Sqlite");
                             case DeletionCloud::postgres:
                                 break;
                             }
                             return std::string("Postgres");
                         });

} // namespace
} // namespace morvik
