// Two desks over one cloud (the memory database and the embedded SQLite one) changing one record while
// apart: an update sends the fields it changed, so different fields both stay; the same field follows
// the entity's conflict strategy.
#include "app/core/offline/sync/sync_device_stack.h"

#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"

#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::DeviceStack;
using testing::TemporaryFolder;

enum class FieldChangeCloud { memory, sqlite };

// An entity type, and which desk's value of a field both desks changed stays.
struct FieldChangeCase {
    const char* entityType;
    LocalEntityType table;
    QString collection;
    // Desk B uploads last in the test below but edited first. "Devi" is B's value, kept where the
    // change being sent wins field by field; "Mira" is A's, kept where the newer edit wins.
    const char* laterUploadOfSameField; // the value the cloud keeps
};

// Two desks over one cloud, run once for each kind of database. `cloud` is built by openCloud(),
// which uses `clock`, `commits` and `cloudFolder`, so those three have to be declared before it,
// and the desks after it.
class FieldChangesBetweenDesks : public ::testing::TestWithParam<FieldChangeCloud> {
protected:
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime)};
    qint64 commits = 0;
    TemporaryFolder cloudFolder, folderA, folderB;
    std::shared_ptr<DocumentDatabase> cloud = openCloud();
    DeviceStack a{folderA.path(), cloud, clock, "desk-a"};
    DeviceStack b{folderB.path(), cloud, clock, "desk-b"};

    std::shared_ptr<DocumentDatabase> openCloud() {
        // Each commit is one microsecond later than the one before, even while the clock stands
        // still. Both databases get the same time source, so the expectations hold for either.
        CommitClock serverTime = [this] {
            return Timestamp::fromMicrosSinceEpoch(clock.now().toMSecsSinceEpoch() * 1000 + ++commits);
        };
        if (GetParam() == FieldChangeCloud::memory)
            return std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>(serverTime));
        auto backend = SqliteDocumentDatabase::open(cloudFolder.path(), serverTime);
        EXPECT_TRUE(backend) << (backend ? "" : backend.error().message().toStdString());
        return std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
    }

    std::string now() const { return toStd(isoDateTimeText(PreciseDateTime(clock.now()))); }

    // A record created on `desk`, sent, and read by both desks.
    void createEverywhere(const FieldChangeCase& kind, const QString& id) {
        // Generic fields instead of a real student or homework: the test is about the way fields
        // merge, and the same record has to serve both entity types.
        const Json record = {{"id", toStd(id)},
                             {"schoolId", toStd(DeviceStack::school)},
                             {"first", "Asha"},
                             {"second", "Rao"},
                             {"updatedAt", now()}};
        ASSERT_TRUE(a.db.put(kind.table, {{"id", toStd(id)}, {"dirty", true}, {"payload", record}}));
        ASSERT_TRUE(a.queue.enqueue(id, kind.entityType, SyncQueueOperation::insert, record, SyncQueuePriority::change,
                                    DeviceStack::school));
        // The order matters: A must have committed before B downloads. Forced, because records are
        // created repeatedly within the 45 seconds in which an unforced download is skipped.
        a.sync(true);
        b.sync(true);
        ASSERT_TRUE(b.row(kind.table, id)) << kind.entityType;
    }

    // An edit on `desk` as an offline-first register keeps it: the whole record, naming what changed.
    void edit(DeviceStack& desk, const FieldChangeCase& kind, const QString& id, const Json& changes) {
        // The row as this desk last saw it. It is kept unchanged, since the queued change names
        // the fields in which the new record differs from it.
        const Json base = desk.row(kind.table, id).value();
        Json record = EntityJsonCodec::domainMap(base);
        // These describe the row's sync state and not the record. Left in, they would be part of
        // the record that is stored and queued.
        for (const char* bookkeeping : {"dirty", "syncStatus", "clientDeviceId"})
            record.erase(bookkeeping);
        for (const auto& [field, value] : changes.items())
            record[field] = value;
        record["updatedAt"] = now();
        // The row keeps its other columns and takes the new record as its payload. Row and queue
        // item are written together, as a dirty row without an item would not be sent.
        Json row = base;
        row["payload"] = record;
        row["dirty"] = true;
        ASSERT_TRUE(desk.db.put(kind.table, row));
        ASSERT_TRUE(desk.queue.enqueue(id, kind.entityType, SyncQueueOperation::update,
                                       withSyncFieldChange(record, base), SyncQueuePriority::change,
                                       DeviceStack::school));
    }

    QString cloudField(const FieldChangeCase& kind, const QString& id, const QString& field) {
        const auto document = cloud->collection(kind.collection).doc(id).get();
        if (!document || !document->exists()) return {};
        return document->data().value(field).toText();
    }
    // An empty text stands for a missing field, so the comparison fails instead of throwing.
    QString deskField(DeviceStack& desk, const FieldChangeCase& kind, const QString& id, const char* field) {
        const Json row = desk.row(kind.table, id).value();
        return fromStd(EntityJsonCodec::domainMap(row).value(field, std::string()));
    }
};

// Student records merge field by field (the unsent change's field wins); homework keeps the newer time.
const FieldChangeCase fieldChangeCases[] = {
    {"student", LocalEntityType::student, collections::students, "Devi"},
    {"homework", LocalEntityType::homework, collections::homeworks, "Mira"},
};

// Worked through for field "first" of the `same` record: B writes Devi at +300 s, A writes Mira at
// +600 s and uploads first. When B uploads, a student takes B's Devi over Mira, while homework
// sees that A's edit is newer and keeps Mira. For the `apart` record A sent only "second" and B
// only "first", so Devi and Iyer both stay.
TEST_P(FieldChangesBetweenDesks, DifferentFieldsBothStayAndTheSameFieldFollowsTheStrategy) {
    a.start();
    b.start();
    for (const auto& kind : fieldChangeCases) {
        SCOPED_TRACE(kind.entityType);
        const QString apart = QStringLiteral("apart-") + kind.entityType;
        const QString same = QStringLiteral("same-") + kind.entityType;
        createEverywhere(kind, apart);
        createEverywhere(kind, same);

        // Desk B edits first, desk A later; A's change reaches the cloud first.
        clock.advanceSeconds(300);
        edit(b, kind, apart, {{"first", "Devi"}});
        edit(b, kind, same, {{"first", "Devi"}});
        clock.advanceSeconds(300);
        edit(a, kind, apart, {{"second", "Iyer"}});
        edit(a, kind, same, {{"first", "Mira"}});
        // A commits, B meets A's version and settles the conflict, and A's second run fetches what
        // B's upload left, so that both desks can be compared with the cloud.
        a.sync(true);
        b.sync(true);
        a.sync(true);

        EXPECT_EQ(cloudField(kind, apart, "first"), "Devi");
        EXPECT_EQ(cloudField(kind, apart, "second"), "Iyer");
        EXPECT_EQ(cloudField(kind, same, "first"), kind.laterUploadOfSameField);
        EXPECT_EQ(cloudField(kind, same, "second"), "Rao");
        for (DeviceStack* desk : {&a, &b}) {
            EXPECT_EQ(deskField(*desk, kind, apart, "first"), "Devi");
            EXPECT_EQ(deskField(*desk, kind, apart, "second"), "Iyer");
            EXPECT_EQ(deskField(*desk, kind, same, "first"), kind.laterUploadOfSameField);
        }
        // A change that lost its conflict is finished as well; it must not stay queued and be sent
        // again.
        EXPECT_EQ(a.queue.count().value(), 0);
        EXPECT_EQ(b.queue.count().value(), 0);
    }
}

// An update queued as a plain record, without the list of changed fields, has to replace both
// names. Reading it as an empty set of changes would lose the edit.
TEST_P(FieldChangesBetweenDesks, AWholeRecordUpdateQueuedBeforeStillUploadsWhole) {
    a.start();
    b.start();
    const FieldChangeCase& kind = fieldChangeCases[0];
    createEverywhere(kind, "st1");
    clock.advanceSeconds(60);
    const Json whole = {{"id", "st1"},
                        {"schoolId", toStd(DeviceStack::school)},
                        {"first", "Devi"},
                        {"second", "Iyer"},
                        {"updatedAt", now()}};
    // Only the queue item is written and the local row is left alone, so the cloud's new values
    // can come from nothing but the item's payload.
    ASSERT_TRUE(b.queue.enqueue("st1", kind.entityType, SyncQueueOperation::update, whole, SyncQueuePriority::change,
                                DeviceStack::school));
    b.sync(true);
    EXPECT_EQ(cloudField(kind, "st1", "first"), "Devi");
    EXPECT_EQ(cloudField(kind, "st1", "second"), "Iyer");
    EXPECT_EQ(b.queue.count().value(), 0);
}

// The generated suffix must be a valid test name, hence plain words for the two databases.
INSTANTIATE_TEST_SUITE_P(Clouds, FieldChangesBetweenDesks,
                         ::testing::Values(FieldChangeCloud::memory, FieldChangeCloud::sqlite), [](const auto& info) {
                             return std::string(info.param == FieldChangeCloud::memory ? "Memory" : "Sqlite");
                         });

} // namespace
} // namespace morvik
