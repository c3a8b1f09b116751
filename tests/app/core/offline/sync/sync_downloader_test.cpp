/*
 * Tests how a download turns the documents of an in-memory cloud into local rows, checkpoints,
 * counters and progress figures. A test seeds the cloud, runs the asynchronous download by turning
 * the event loop until its future ends, and then reads what the desk has stored. Rows and
 * checkpoints last from one download to the next within a test, while the counters start afresh,
 * so the order of the calls decides what a run should find. One manual clock drives both the
 * desk's time and the server's, which may lag behind it. Access rules and wrapping backends refuse
 * queries or counts to bring about failures in the middle of a run.
 */
#include "app/core/offline/sync/sync_downloader.h"
#include "app/features/students/data/student_collections.h"

#include "app/core/offline/store/local_database_memory.h"
#include "app/core/offline/sync/collection_download.h"
#include "app/core/offline/sync/conflict_resolver.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/sync/downloaded_row.h"
#include "app/core/offline/sync/sync_checkpoint_store.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/session/user_role.h"
#include "app/core/utils/date_time_text.h"

#include "app/shell/tenant_access_rule_table.h"
#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/document_database.h"

#include "support/sync_collections.h"
#include "support/conflict_strategies.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <tuple>

namespace morvik {
namespace {

using testing::ConsoleCapture;
using testing::enterpriseConflictStrategies;
using testing::processEventsUntil;

// The fixture's clock starts 24 hours after this moment, so minute(n) lies in the desk's past for
// n below 1440 and ahead of its clock above that. Tests that expect a document's own update time
// in the checkpoint depend on staying in the past.
const QDateTime downloadStart(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime);
const QString downloadSchool = QStringLiteral("s1");

// A cloud time `minutes` after the start of the test.
Timestamp minute(int minutes) {
    // Negative minutes work too: minute(-10) is 08:50, which lies before a checkpoint completed at
    // minute(0).
    return Timestamp::fromDateTime(downloadStart.addSecs(60 * minutes));
}

// A QDateTime holds no more than milliseconds, so the remaining microseconds are passed on
// separately. Without them the text of a time such as .123456 would lose its last three digits.
QString localText(const Timestamp& time) {
    return isoDateTimeText(time.toDateTime(), time.extraMicroseconds());
}

// Ids that sort as their numbers do.
QString docId(int n) {
    // The cursors and page limits in these tests rely on text order: d00009 comes before d00010,
    // while unpadded d9 would come after d10. Five digits keep this true up to 99999.
    return QStringLiteral("d%1").arg(n, 5, 10, QChar(u'0'));
}

// The school and the time are set last and so replace fields of the same name given by the caller.
// A document with an unusual updatedAt, such as a text, has to be built without this helper.
DocumentMap doc(const Timestamp& updatedAt, DocumentMap fields = {}, const QString& schoolId = downloadSchool) {
    fields.set("schoolId", schoolId);
    fields.set("updatedAt", updatedAt);
    return fields;
}

// Denies every read of one collection, as the access rules do for a caller without the right.
class CollectionDenied final : public DocumentAccessRules {
public:
    explicit CollectionDenied(QString collection) : collection_(std::move(collection)) {}
    // The path alone decides, whatever kind of access the request asks for. The comparison is
    // exact, so a path below the collection would not be covered.
    bool allows(const DocumentAccessRequest& request) const override {
        return request.key.collectionPath != collection_;
    }
    // Queries are judged apart from single documents, and the downloader reads its pages by query.
    // Without this override's comparison the collection's pages would not be the ones refused.
    bool allowsQuery(const CallerIdentity&, const QuerySpec& query) const override {
        return query.collectionPath != collection_;
    }

private:
    QString collection_;
};

// Holds one desk and its cloud. The members are built from the top down, and the downloader is
// made from the ones above it, so the stores, the clocks and the cloud client must stay declared
// before it.
class SyncDownloaderTest : public ::testing::Test {
protected:
    // A day past the seeded times, because a completed checkpoint never goes beyond the download's
    // start less the clock margin. Documents at minute 2 or minute 1000 are then old enough for
    // their own time to be noted.
    ManualClock clock{downloadStart.addSecs(24 * 3600)};
    LocalDatabase db{std::make_unique<LocalDatabaseMemory>(clock)};
    SyncCheckpointStore checkpoints{db, clock};
    ConflictResolver resolver{enterpriseConflictStrategies()};
    int nextLogId = 0;
    // Log ids are counted up, 1, 2 and so on, which keeps them the same from one test run to the
    // next.
    SyncObservability observability{db, clock, [this] { return QString::number(++nextLogId); }};
    // How far the desk's clock (`clock`) runs ahead of the server's.
    qint64 deskAheadSeconds = 0;
    // Worked out anew at each call, so a test may set the lead after the fixture is built. With a
    // lead of 120 the server reads two minutes less than the desk, and both advance together with
    // the manual clock.
    QDateTime serverNow() const { return clock.now().addSecs(-deskAheadSeconds); }
    std::shared_ptr<MemoryDocumentDatabase> backend =
        std::make_shared<MemoryDocumentDatabase>([this] { return Timestamp::fromDateTime(serverNow()); });
    // The synchroniser downloads for the signed-in user of school s1.
    std::shared_ptr<DocumentDatabase> cloud =
        std::make_shared<DocumentDatabase>(backend, CallerIdentity{"admin-1", "schooladmin", "s1"});
    // Looked up, like `cloud` itself, whenever the downloader asks for its client. A test can
    // therefore take the cloud away or put a wrapped one in its place without building a new
    // downloader.
    bool cloudAvailable = true;
    // The downloader holds a lambda that calls this member, so a new condition set between two
    // downloads takes effect in the next.
    std::function<bool()> stopWhen = [] { return false; };
    std::vector<double> progress;
    // The callbacks capture the fixture and read its members when called. They hold no copies of
    // the test's settings, which is what lets a test change them after construction.
    std::unique_ptr<SyncDownloader> downloader = std::make_unique<SyncDownloader>(SyncDownloadContext{
        .cloud = [this] { return cloudAvailable ? cloud : nullptr; },
        .localDb = db,
        .checkpoints = checkpoints,
        .conflictResolver = resolver,
        .observability = observability,
        .shouldStop = [this] { return stopWhen(); },
        .reportProgress = [this](double p) { progress.push_back(p); },
        .clock = clock,
        .progressChanged =
            [this](const SyncDownloadProgress& now) {
                if (progressChanged) progressChanged(now);
            },
        .targets = testing::programSyncCollections().downloadTargets(),
    });
    // Empty unless a test watches the progress, hence the check before the call. It may be set
    // again between downloads, as the tests that look at a second run do.
    std::function<void(const SyncDownloadProgress&)> progressChanged;

    void SetUp() override { db.initialize(); }

    SyncMetrics& counters() { return observability.session(); }

    // Writes through `cloud`, so as its present caller and under the backend's present rules. A
    // test that switches to a caller with fewer rights has to seed its documents first.
    void put(const QString& collection, const QString& id, const DocumentMap& data) {
        // A failed ASSERT leaves only this helper and not the test that called it, so the test
        // goes on with the failure recorded.
        ASSERT_TRUE(cloud->collection(collection).doc(id).set(data));
    }

    // `count` documents d<first>... , each written in batches as the service allows.
    void putMany(const QString& collection, int first, int count, const std::function<DocumentMap(int)>& data) {
        // Each step takes as many documents as one commit may hold, and the end is cut at first +
        // count. With first 300 and count 10 the documents written are d00300 to d00309.
        for (int from = first; from < first + count; from += static_cast<int>(maxWritesPerCommit)) {
            auto batch = cloud->batch();
            for (int n = from; n < std::min(first + count, from + static_cast<int>(maxWritesPerCommit)); ++n)
                batch.set(cloud->collection(collection).doc(docId(n)), data(n));
            ASSERT_TRUE(batch.commit());
        }
    }

    // One whole download, its counters started afresh.
    void download(bool incremental = true) {
        // Only the counters are cleared. Rows and checkpoints stay, and it is the checkpoint left
        // by the run before that makes the next one incremental or lets it go on from a cursor.
        counters().resetSession();
        auto future = downloader->downloadLatest(incremental, downloadSchool);
        // The download advances on the event loop, so waiting without processing events would
        // never see it finish.
        ASSERT_TRUE(processEventsUntil([&] { return future.isFinished(); }, 5000));
        EXPECT_FALSE(future.isCanceled());
    }

    SyncCheckpoint checkpointOf(const QString& collection) {
        // A missing checkpoint is recorded as a failure, and an empty one is returned in its
        // place. The caller's further checks then still run instead of reading an empty optional.
        auto checkpoint = checkpoints.get(downloadSchool, collection);
        EXPECT_TRUE(checkpoint) << collection.toStdString();
        return checkpoint.value_or(SyncCheckpoint{});
    }

    std::set<QString> rowIds(LocalEntityType table) {
        std::set<QString> ids;
        for (const auto& row : db.getAll(table))
            ids.insert(fromStd(row["id"].get<std::string>()));
        return ids;
    }

    // A missing row comes back as a null Json, which is how tests tell with is_null() that a
    // record has been dropped.
    Json row(LocalEntityType table, const QString& id) { return db.getById(table, id).value_or(Json()); }

    CollectionDownloadProgress progressOf(const QString& collection) const {
        // The lookup gives a null pointer for a collection the downloader does not report. That is
        // recorded as a failure and answered with empty figures, not dereferenced.
        const auto* found = downloader->progress().find(collection);
        EXPECT_NE(found, nullptr) << collection.toStdString();
        return found ? *found : CollectionDownloadProgress{};
    }
};

TEST_F(SyncDownloaderTest, AFirstDownloadReadsEveryDocumentOfTheSchoolInPagesOrderedById) {
    // Update times run against the ids, so an order by time would show in the cursor.
    putMany("students", 0, 450, [](int n) { return doc(minute(1000 - n)); });
    put("students", "other-school", doc(minute(2000), {}, "s2"));

    // The run is started by hand here because download() returns only at the end, and this test
    // needs to see the checkpoint between the first page and the last.
    counters().resetSession();
    auto future = downloader->downloadLatest(true, downloadSchool);
    // The checkpoint is saved as the pages are stored, so polling it stops the event loop while
    // the download is under way with one page done.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto checkpoint = checkpoints.get(downloadSchool, "students");
        return checkpoint && checkpoint->page == 1;
    }));
    EXPECT_EQ(checkpointOf("students").cursor, docId(199)) << "the first page holds the 200 lowest ids";
    EXPECT_FALSE(checkpointOf("students").lastModifiedAt) << "a download in id order notes no time";
    ASSERT_TRUE(processEventsUntil([&] { return future.isFinished(); }));

    EXPECT_EQ(db.count(LocalEntityType::student), 450);
    EXPECT_FALSE(db.getById(LocalEntityType::student, "other-school"));
    const auto checkpoint = checkpointOf("students");
    EXPECT_TRUE(checkpoint.completed);
    EXPECT_FALSE(checkpoint.cursor);
    EXPECT_EQ(checkpoint.page, 0);
    EXPECT_EQ(checkpoint.lastModifiedAt, minute(1000).toDateTime()) << "the newest update time";
    EXPECT_FALSE(checkpoint.lastError);
    // Pages of 200, 200 and 50; each of the eleven empty collections reads one page and counts once.
    EXPECT_EQ(counters().batchWrites, 3);
    // Three pages of students, one query for each of the thirteen other collections and one read
    // of the school profile make 17. The profile is no collection, so the attempts below come to
    // 14, and since it does not exist here it adds no success to the 450 + 13.
    EXPECT_EQ(counters().firestoreReads, 3 + 13 + 1);
    EXPECT_EQ(counters().downloadsAttempted, 14);
    EXPECT_EQ(counters().downloadsSucceeded, 450 + 13);
    EXPECT_EQ(counters().downloadsFailed, 0);
}

TEST_F(SyncDownloaderTest, AnIncrementalRunAsksOnlyForDocumentsUpdatedAfterTheCheckpoint) {
    putMany("students", 0, 3, [](int n) { return doc(minute(n)); });
    download();
    // The newest of minutes 0, 1 and 2. The second run asks for what came after it, so of the
    // students only the one at minute 5 is read again.
    ASSERT_EQ(checkpointOf("students").lastModifiedAt, minute(2).toDateTime());

    put("students", docId(7), doc(minute(5), {{"name", "New"}}));
    // Built without doc(), which would put a cloud time in place of the text. A query for times
    // after the checkpoint does not match a text, though this one names a far later date.
    put("students", "text-time", DocumentMap{{"schoolId", downloadSchool}, {"updatedAt", "2099-01-01T00:00:00"}});
    download();

    EXPECT_EQ(row(LocalEntityType::student, docId(7))["name"], "New");
    EXPECT_FALSE(db.getById(LocalEntityType::student, "text-time")) << "only cloud times are compared";
    EXPECT_EQ(counters().downloadsSucceeded, 1 + 13);
    EXPECT_EQ(checkpointOf("students").lastModifiedAt, minute(5).toDateTime());

    // A forced run reads everything again, whatever the checkpoint says.
    download(false);
    // The five students are d00000 to d00002, d00007 and the one with the text time, which a
    // forced run reaches because it does not filter by time. The thirteen empty collections count
    // one each.
    EXPECT_EQ(counters().downloadsSucceeded, 5 + 13);
    EXPECT_TRUE(checkpointOf("students").completed);
    EXPECT_EQ(checkpointOf("students").lastModifiedAt, clock.now().addSecs(-SyncDownloader::clockMargin.count()))
        << "a time seen ahead of the download's start (text times included) is not taken: later changes "
           "would never arrive";
}

TEST_F(SyncDownloaderTest, ChangesMadeBetweenThePagesOfADownloadArriveWithTheNextOne) {
    // Written before the download starts, so all older than its start.
    putMany("students", 0, 1000, [](int n) { return doc(minute(n % 60)); });
    // The run is held open by hand so that the cloud can change between two of its pages. The 1000
    // students make five pages of 200.
    counters().resetSession();
    const QFuture<void> running = downloader->downloadLatest(false, downloadSchool); // in id order
    ASSERT_TRUE(processEventsUntil([&] {
        const auto checkpoint = checkpoints.get(downloadSchool, "students");
        return checkpoint && checkpoint->page >= 1;
    }));
    // Guards the test itself: if the loop had already run through the last page, d00900 would have
    // been read before its change and the checks below would prove nothing.
    ASSERT_LT(checkpointOf("students").page, 5) << "the last page is still ahead";
    // While the pages are read: a document already passed changes, then one still ahead does.
    put("students", docId(5), doc(Timestamp::fromDateTime(clock.now().addSecs(1)), {{"name", "passed, then changed"}}));
    // The fifth page covers d00800 to d00999. The condition above leaves it still to come, so this
    // change is read by the running download while the one to d00005 is not.
    put("students", docId(900), doc(Timestamp::fromDateTime(clock.now().addSecs(2)), {{"name", "changed ahead"}}));
    ASSERT_TRUE(processEventsUntil([&] { return running.isFinished(); }, 5000));
    EXPECT_EQ(row(LocalEntityType::student, docId(900))["name"], "changed ahead");
    EXPECT_NE(row(LocalEntityType::student, docId(5))["name"], "passed, then changed") << "read before it changed";
    const auto completed = checkpointOf("students");
    EXPECT_TRUE(completed.completed);
    EXPECT_EQ(completed.lastModifiedAt, clock.now().addSecs(-SyncDownloader::clockMargin.count()))
        << "no later than the start of the download";

    // The two changes are stamped one and two seconds after the start. Having the clock pass them
    // makes their times ordinary past ones, and the next query, which starts a margin before the
    // first download, finds d00005.
    clock.advanceSeconds(300);
    download();
    EXPECT_EQ(row(LocalEntityType::student, docId(5))["name"], "passed, then changed");
}

TEST_F(SyncDownloaderTest, DocumentsBecomeRowsOfTheirTargetTable) {
    // One document for several targets, to show that the id, the kind and some field names of a
    // row depend on the collection it came from.
    put("fee_payments", "X", doc(minute(1), {{"amount", 750}, {"studentId", "st1"}}));
    put("students", "st1",
        doc(minute(1),
            {{"firstName", "Asha"}, {"admissionNumber", "A-17"}, {"classId", "c1"}, {"sectionId", nullptr}}));
    put("teachers", "t1", doc(minute(1), {{"employeeId", "E-9"}}));
    put("examinations", "e1", doc(minute(1), {{"title", "Midterm"}}));
    put("settings", "fees", doc(minute(1)));
    put("settings", "other-school", doc(minute(1), {}, "s2"));
    download();

    // Payments and fee structures share one table, so their row ids carry a prefix, as in
    // payment_X and structure_f1. Without it two documents with the same id would overwrite each
    // other; entityId keeps the id the cloud knows.
    const Json payment = row(LocalEntityType::fee, "payment_X");
    EXPECT_EQ(payment["kind"], "payment");
    EXPECT_EQ(payment["entityId"], "X");
    EXPECT_EQ(payment["amount"], 750);
    EXPECT_EQ(payment["studentId"], "st1");
    EXPECT_EQ(payment["dirty"], false);
    EXPECT_EQ(payment["syncStatus"], "synced");
    EXPECT_EQ(payment["name"], "X") << "no name field: the document id";
    EXPECT_EQ(payment["payload"]["id"], "X");
    EXPECT_EQ(payment["payload"]["kind"], "payment");
    EXPECT_EQ(payment["payload"]["amount"], 750);

    const Json student = row(LocalEntityType::student, "st1");
    EXPECT_EQ(student["name"], "Asha");
    // The row has its own names for some fields: admissionNumber becomes admissionNo, and a
    // teacher's employeeId becomes employeeCode. The payload holds the document's fields beside
    // them.
    EXPECT_EQ(student["admissionNo"], "A-17");
    EXPECT_EQ(student["classId"], "c1");
    EXPECT_FALSE(student.contains("kind"));
    EXPECT_EQ(student["payload"]["id"], "st1");
    EXPECT_EQ(row(LocalEntityType::teacher, "t1")["employeeCode"], "E-9");
    EXPECT_EQ(row(LocalEntityType::result, "exam_e1")["name"], "Midterm");
    EXPECT_EQ(rowIds(LocalEntityType::settings), std::set<QString>{"fees"}) << "settings of the school only";
}

TEST_F(SyncDownloaderTest, CloudTimesAreStoredAsLocalIsoText) {
    // The added 123456 microseconds are more than a QDateTime can hold, so the test fails if the
    // conversion drops the part below a millisecond.
    const Timestamp updatedAt = Timestamp::fromMicrosSinceEpoch(minute(3).toMicrosSinceEpoch() + 123456);
    put("homeworks", "h1",
        doc(updatedAt, {{"dueDate", minute(60)}, {"attachments", DocumentList{DocumentMap{{"at", minute(61)}}}}}));
    download();

    const Json homework = row(LocalEntityType::homework, "h1");
    EXPECT_EQ(homework["updatedAt"], toStd(localText(updatedAt)));
    // The same time put together without localText(): 180 seconds for minute 3, 123 milliseconds
    // and 456 microseconds. This keeps the check from resting on the helper alone.
    EXPECT_EQ(homework["updatedAt"], toStd(isoDateTimeText(downloadStart.addSecs(180).addMSecs(123), 456)));
    EXPECT_EQ(homework["dueDate"], toStd(localText(minute(60))));
    EXPECT_EQ(homework["payload"]["updatedAt"], toStd(localText(updatedAt)));
    // Times are converted inside nested lists and maps as well, here in the first entry of the
    // attachments.
    EXPECT_EQ(homework["payload"]["attachments"][0]["at"], toStd(localText(minute(61))));
}

// A local row with unsent changes meeting its document, per collection strategy.
struct DownloadConflictCase {
    // PrintTo below gives this name to the test output, so a failing case is named there instead
    // of being printed as raw bytes.
    const char* name;
    QString collection;
    LocalEntityType table;
    QString localId;
    Json local;
    Json expected; // fields of the stored row afterwards
    // How often each outcome is counted for the one conflict of the case, so exactly one of the
    // three is 1.
    qint64 serverWins, clientWins, merged;

    friend void PrintTo(const DownloadConflictCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadConflicts : public SyncDownloaderTest, public ::testing::WithParamInterface<DownloadConflictCase> {};

TEST_P(DownloadConflicts, ADirtyRowMeetsItsDocumentInTheResolver) {
    const auto& c = GetParam();
    // The document is newer than the checkpoint but older than the local change.
    put(c.collection, "x", doc(minute(20), {{"name", "Cloud"}, {"phone", "cloud phone"}}));
    // Puts the three times in order: checkpoint at minute 10, document at minute 20, local change
    // at minute 30. The document is new enough to be fetched, and the local change is the later of
    // the two sides.
    ASSERT_TRUE(checkpoints.markComplete(c.collection, minute(10).toDateTime(), downloadSchool));
    ASSERT_TRUE(db.put(c.table, c.local));
    download();

    const Json stored = row(c.table, c.localId);
    // A field the row does not have reads as null, so an expected nullptr means absent. The
    // attendance case uses this to show that the cloud's phone was not taken over.
    for (const auto& [field, value] : c.expected.items())
        EXPECT_EQ(stored.value(field, Json()), value) << field;
    EXPECT_EQ(counters().conflictsResolved, 1);
    EXPECT_EQ(counters().conflictsServerWins, c.serverWins);
    EXPECT_EQ(counters().conflictsClientWins, c.clientWins);
    EXPECT_EQ(counters().conflictsMerged, c.merged);
    // When the server wins the document is stored and the time goes on to minute 20. When the
    // local side is kept or merged it stays at minute 10, so the next incremental run asks for the
    // same document again.
    const QDateTime checkpointTime = c.serverWins ? minute(20).toDateTime() : minute(10).toDateTime();
    EXPECT_EQ(checkpointOf(c.collection).lastModifiedAt, checkpointTime)
        << "only a document that was stored moves the checkpoint on";
}

// The change is dated minute 30, ten minutes after the documents it meets. The localOnly field
// exists in no document, so finding it afterwards shows that the stored row was built on the local
// one.
Json localChange(const char* id, Json payload = Json::object()) {
    Json row = {{"id", id},           {"schoolId", "s1"},        {"name", "Local"},
                {"dirty", true},      {"syncStatus", "pending"}, {"updatedAt", toStd(localText(minute(30)))},
                {"localOnly", "kept"}};
    // Left out altogether when empty, so the cases without a payload start from a row that has no
    // such field.
    if (!payload.empty()) row["payload"] = std::move(payload);
    return row;
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, DownloadConflicts,
    ::testing::Values(
        DownloadConflictCase{"server wins on examinations",
                             "examinations",
                             LocalEntityType::result,
                             "exam_x",
                             localChange("exam_x"),
                             {{"name", "Cloud"}, {"dirty", false}, {"syncStatus", "synced"}, {"kind", "exam"}},
                             1,
                             0,
                             0},
        DownloadConflictCase{"server wins on settings",
                             "settings",
                             LocalEntityType::settings,
                             "x",
                             localChange("x"),
                             {{"name", "Cloud"}, {"dirty", false}, {"localOnly", "kept"}},
                             1,
                             0,
                             0},
        DownloadConflictCase{"a newer attendance change is kept",
                             "attendance",
                             LocalEntityType::attendance,
                             "x",
                             localChange("x"),
                             {{"name", "Local"}, {"dirty", true}, {"syncStatus", "pending"}, {"phone", nullptr}},
                             0,
                             1,
                             0},
        DownloadConflictCase{"a student change is merged field by field",
                             "students",
                             LocalEntityType::student,
                             "x",
                             localChange("x", {{"id", "x"}, {"name", "Local"}}),
                             {{"name", "Local"},
                              {"phone", "cloud phone"},
                              {"localOnly", "kept"},
                              {"dirty", true},
                              {"syncStatus", "pending"}},
                             0,
                             0,
                             1}));

TEST_F(SyncDownloaderTest, AMergedRowKeepsTheUnsentChangeInTheRecordItIsReadAs) {
    put("students", "x", doc(minute(20), {{"name", "Cloud"}, {"phone", "cloud phone"}}));
    // The local payload has only an id and a name. The phone and the school found in it afterwards
    // can therefore only come from the document, while the name shows that the unsent change was
    // laid over it.
    ASSERT_TRUE(db.put(LocalEntityType::student, localChange("x", {{"id", "x"}, {"name", "Local"}})));
    download();

    const Json payload = row(LocalEntityType::student, "x")["payload"];
    EXPECT_EQ(payload["name"], "Local");
    EXPECT_EQ(payload["phone"], "cloud phone");
    EXPECT_EQ(payload["schoolId"], "s1");
}

TEST_F(SyncDownloaderTest, AFailingCollectionFailsAloneAndIsRecorded) {
    // The rules sit on the backend and refuse this one collection, so the puts that follow for the
    // others are still allowed.
    backend->setAccessRules(std::make_shared<CollectionDenied>("homeworks"));
    put("students", "st1", doc(minute(1)));
    put("attendance", "a1", doc(minute(1)));
    put("fee_structures", "f1", doc(minute(1)));
    ConsoleCapture console;
    download();

    // Code and message joined by a colon. The same text has to appear in the checkpoint, on the
    // console and in the log entry.
    const QString error = "permission-denied: Missing or insufficient permissions.";
    const auto homeworks = checkpointOf("homeworks");
    EXPECT_EQ(homeworks.lastError, error);
    EXPECT_FALSE(homeworks.completed);
    EXPECT_EQ(console.matching("download homeworks failed: " + error).size(), 1);

    const auto entries = observability.log().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].event, "sync.download_failed");
    EXPECT_EQ(entries[0].message, error);
    EXPECT_EQ(entries[0].level, SyncLogLevel::warning);
    EXPECT_EQ(entries[0].schoolId, downloadSchool);
    EXPECT_EQ(entries[0].entityType, "homeworks");

    for (const char* collection : {"students", "teachers", "attendance", "fee_structures", "settings"})
        EXPECT_TRUE(checkpointOf(collection).completed) << collection;
    EXPECT_TRUE(db.getById(LocalEntityType::student, "st1"));
    EXPECT_TRUE(db.getById(LocalEntityType::fee, "structure_f1"));
    EXPECT_EQ(counters().downloadsFailed, 1);
    // Fourteen collections less the refused one leave thirteen: three with a single document and
    // ten empty ones that count one each.
    EXPECT_EQ(counters().downloadsSucceeded, 3 + 10);
}

TEST_F(SyncDownloaderTest, ForParentsAndStudentsTheRefusedStudentsDownloadFailsAlone) {
    backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
    put("students", "st1", doc(minute(1)));
    put("homeworks", "h1", doc(minute(1)));
    for (const char* role : {"parent", "student"}) {
        SCOPED_TRACE(role);
        cloud->setCaller(CallerIdentity{"st1", role, downloadSchool});
        ConsoleCapture console;
        // Forced, so that the second role does not merely ask for what is newer than the
        // checkpoints completed under the first.
        download(false);
        const QString error = checkpointOf("students").lastError.value_or(QString());
        EXPECT_TRUE(error.startsWith("permission-denied")) << error.toStdString();
        EXPECT_TRUE(checkpointOf("homeworks").completed) << "the other collections go on";
        EXPECT_TRUE(db.getById(LocalEntityType::homework, "h1"));
    }
}

TEST_F(SyncDownloaderTest, WithoutTheCloudEveryCollectionAndTheProfileFailUnavailable) {
    cloudAvailable = false;
    ConsoleCapture console;
    download();

    EXPECT_EQ(counters().downloadsAttempted, 14);
    // The fourteen failures are those of the collections. The profile's failure is printed to the
    // console, as checked below, but is not among the counted ones.
    EXPECT_EQ(counters().downloadsFailed, 14);
    EXPECT_EQ(console.matching("download students failed: unavailable: ").size(), 1);
    EXPECT_EQ(console.matching("download school profile failed: unavailable: ").size(), 1);
    EXPECT_EQ(checkpointOf("settings").lastError, cloudUnavailableError());
}

TEST_F(SyncDownloaderTest, ADeskClockAheadOfTheServerMissesNoChange) {
    // The desk now runs two minutes ahead. Changes are stamped by the server, so a checkpoint
    // taken from the desk's clock would lie 120 seconds too far on.
    deskAheadSeconds = 120;
    download();
    EXPECT_EQ(checkpointOf("students").lastModifiedAt, serverNow().addSecs(-SyncDownloader::clockMargin.count()))
        << "the server's time of the read, not the desk's";

    // Written by another desk half a minute later, stamped by the server.
    clock.advanceSeconds(30);
    put("students", "later", doc(Timestamp::fromDateTime(serverNow()), {{"name", "Written later"}}));
    download();
    EXPECT_EQ(row(LocalEntityType::student, "later")["name"], "Written later");
}

TEST_F(SyncDownloaderTest, ACollectionWithNothingNewCountsOneSuccess) {
    download();
    EXPECT_EQ(counters().downloadsAttempted, 14);
    EXPECT_EQ(counters().downloadsSucceeded, 14);
    // An empty page is counted as a success but writes nothing to the local store.
    EXPECT_EQ(counters().batchWrites, 0);
    const auto checkpoint = checkpointOf("fee_payments");
    EXPECT_TRUE(checkpoint.completed);
    EXPECT_EQ(checkpoint.lastModifiedAt, clock.now().addSecs(-SyncDownloader::clockMargin.count()))
        << "no time seen: the download's start, less the clock margin";
}

TEST_F(SyncDownloaderTest, ProgressIsReportedAfterEachGroup) {
    download();
    // Four groups give four reports, the last two with the same value: a report is made even when
    // the number has not moved.
    EXPECT_EQ(progress.size(), 4u);
    EXPECT_DOUBLE_EQ(progress.at(0), 0.66);
    EXPECT_DOUBLE_EQ(progress.at(1), 0.82);
    EXPECT_DOUBLE_EQ(progress.at(2), 0.9);
    EXPECT_DOUBLE_EQ(progress.at(3), 0.9);
    EXPECT_DOUBLE_EQ(observability.statistics().progress, 0.9);
    EXPECT_EQ(observability.statistics().currentPhase, "download");
}

TEST_F(SyncDownloaderTest, AStopBeforeAGroupSkipsTheRestButNotTheSchoolProfile) {
    put("school_profile", downloadSchool, DocumentMap{{"name", "Morvik Public School"}});
    // The first report comes after the first group, so from then on the condition holds and the
    // later groups are not begun. The first group has four collections, hence the four attempts.
    stopWhen = [this] { return !progress.empty(); };
    download();

    EXPECT_EQ(counters().downloadsAttempted, 4);
    EXPECT_EQ(progress, std::vector<double>{0.66});
    EXPECT_FALSE(checkpoints.get(downloadSchool, "fee_structures"));
    EXPECT_TRUE(db.getById(LocalEntityType::schoolProfile, downloadSchool));

    // Now the stop holds from the beginning and no collection is tried. The profile is still read,
    // and as it is not an attempted collection the counters show one success with no attempt.
    stopWhen = [] { return true; };
    download();
    EXPECT_EQ(counters().downloadsAttempted, 0);
    EXPECT_EQ(counters().downloadsSucceeded, 1) << "the school profile";
}

TEST_F(SyncDownloaderTest, TheSchoolProfileIsTheBoundSchoolsOwnDocument) {
    // This id sorts before "s1", so a download that took the first document of the collection
    // would store the wrong school.
    put("school_profile", "a-first-by-id", DocumentMap{{"name", "Another School"}});
    put("school_profile", downloadSchool, DocumentMap{{"name", "Morvik Public School"}, {"founded", minute(0)}});
    download();

    EXPECT_EQ(rowIds(LocalEntityType::schoolProfile), std::set<QString>{downloadSchool});
    const Json profile = row(LocalEntityType::schoolProfile, downloadSchool);
    // The document itself has no school field; the row gets it from the school the download was
    // asked for.
    EXPECT_EQ(profile["schoolId"], "s1");
    EXPECT_EQ(profile["name"], "Morvik Public School");
    EXPECT_EQ(profile["dirty"], false);
    EXPECT_EQ(profile["payload"]["id"], "s1");
    EXPECT_EQ(profile["payload"]["founded"], toStd(localText(minute(0))));
    // One success for each of the fourteen empty collections, and one more because the profile
    // document exists this time.
    EXPECT_EQ(counters().downloadsSucceeded, 14 + 1);
}

TEST(DownloadedRow, NameFallsBackThroughTheUsualFieldsToTheDocumentId) {
    // The fields are tried in the order name, title, firstName, subject. A null counts as missing,
    // which is why the second case gives "T" although the name field is there.
    const SyncDownloadTarget homeworks{"homeworks", LocalEntityType::homework, std::nullopt};
    const struct {
        DocumentMap document;
        DocumentValue name;
    } cases[] = {
        {{{"name", "N"}, {"title", "T"}}, "N"},
        {{{"name", nullptr}, {"title", "T"}, {"firstName", "F"}}, "T"},
        {{{"firstName", "F"}, {"subject", "S"}}, "F"},
        {{{"subject", "S"}}, "S"},
        {{}, "h1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(downloadedRow(homeworks, "h1", c.document, "s1").value("name"), c.name);
}

TEST(DownloadedRow, TheDocumentsOwnSchoolIsKept) {
    const SyncDownloadTarget students{"students", LocalEntityType::student, std::nullopt};
    EXPECT_EQ(downloadedRow(students, "x", {{"schoolId", "own"}}, "s1").value("schoolId"), DocumentValue("own"));
    // A null school is treated like none and replaced by the school of the download, so the row is
    // not left without an owner.
    EXPECT_EQ(downloadedRow(students, "x", {{"schoolId", nullptr}}, "s1").value("schoolId"), DocumentValue("s1"));
}

// Downloads beyond the page limit of one run.
struct LongDownloadCase {
    const char* name;
    bool fromCompletedCheckpoint; // else the collection was never downloaded (an id-ordered download)
    // The time the checkpoint holds once the second run has finished; it differs between the two
    // orders.
    QDateTime completedAt;

    friend void PrintTo(const LongDownloadCase& c, std::ostream* os) { *os << c.name; }
};

class LongDownloads : public SyncDownloaderTest, public ::testing::WithParamInterface<LongDownloadCase> {
protected:
    // Groups of 300 documents share one update time, so page and run boundaries fall inside them. In
    // id order the times run against the ids, so a resumption by time would skip documents.
    void putTwelveThousand(bool timesAgainstIds) {
        // The division gives 40 groups at minutes 1 to 40. Against the ids, d00000 has minute 40
        // and d11999 minute 1. The first run's last document, d09999, falls in the middle of the
        // group d09900 to d10199, so going on from its time alone would repeat or lose documents.
        putMany("students", 0, 12000, [&](int n) { return doc(minute(1 + (timesAgainstIds ? 11999 - n : n) / 300)); });
    }
};

TEST_P(LongDownloads, MoreThanOneRunsWorthOfDocumentsArrivesWholeOverTwoRuns) {
    if (GetParam().fromCompletedCheckpoint) {
        // Completed at minute 0, just before the earliest document, so the run is incremental in
        // update-time order and still has the whole collection to read.
        ASSERT_TRUE(checkpoints.markComplete("students", minute(0).toDateTime(), downloadSchool));
    }
    putTwelveThousand(!GetParam().fromCompletedCheckpoint);

    download();
    EXPECT_EQ(db.count(LocalEntityType::student), 10000);
    auto stopped = checkpointOf("students");
    EXPECT_FALSE(stopped.completed) << "a run stopped by the page limit is not finished";
    // Both orders stop at the same document. In time order the times rise with the ids here, and
    // documents sharing a time follow one another by id.
    EXPECT_EQ(stopped.cursor, docId(9999));
    EXPECT_EQ(stopped.page, 50);

    download();
    EXPECT_EQ(db.count(LocalEntityType::student), 12000);
    // Only the remaining 2000 documents are read, in ten pages of 200. The thirteen empty
    // collections count one each again.
    EXPECT_EQ(counters().downloadsSucceeded, 2000 + 13);
    EXPECT_EQ(counters().batchWrites, 10);
    const auto done = checkpointOf("students");
    EXPECT_TRUE(done.completed);
    EXPECT_FALSE(done.cursor);
    EXPECT_EQ(done.lastModifiedAt, GetParam().completedAt);
}

// An id-ordered download spread over two runs ends at the epoch instead of the newest time seen. A
// document already passed may have changed between the runs, and the early time makes the next
// download go over the collection again.
INSTANTIATE_TEST_SUITE_P(Orders, LongDownloads,
                         ::testing::Values(LongDownloadCase{"in id order", false, QDateTime::fromMSecsSinceEpoch(0)},
                                           LongDownloadCase{"in update time order", true, minute(40).toDateTime()}));

TEST_F(LongDownloads, AChangeBetweenTheRunsOfAnIdOrderedDownloadIsNotLost) {
    putTwelveThousand(true);
    download();
    // The first run has passed d00005 and stopped at d09999, so the second run cannot meet this
    // change. The one to d11000 below still lies ahead of it.
    put("students", docId(5), doc(minute(100), {{"name", "passed, then changed"}}));
    put("students", docId(11000), doc(minute(200), {{"name", "changed ahead"}}));
    download();
    EXPECT_EQ(row(LocalEntityType::student, docId(11000))["name"], "changed ahead");

    // The next download goes over the collection again in update-time order.
    download();
    // Reading the 12,000 documents again also takes two runs. By time d00005 at minute 100 comes
    // near the very end, after the thousands at minutes 1 to 40, so the first of the two does not
    // reach it.
    download();
    EXPECT_EQ(row(LocalEntityType::student, docId(5))["name"], "passed, then changed");
    EXPECT_TRUE(checkpointOf("students").completed);
    EXPECT_EQ(checkpointOf("students").lastModifiedAt, minute(200).toDateTime());
}

// A desk away longer than the deletion log keeps its entries reads the collection whole, over two runs
// here, and drops the clean rows of records the cloud no longer holds on either side of the first run's
// last page; a row with an unsent change stays.
TEST_F(LongDownloads, ARefreshOfADeskAwayTooLongDropsWhatTheCloudNoLongerHoldsOverEveryRun) {
    putTwelveThousand(false);
    ASSERT_TRUE(checkpoints.markComplete("students", minute(0).toDateTime(), downloadSchool));
    // The suffixes set the place of these rows among the cloud's ids: d00050-gone lies between two
    // documents of the first run, the other two lie past d09999 and belong to the second. None of
    // the three exists in the cloud.
    const QString early = docId(50) + "-gone", late = docId(11000) + "-gone", unsent = docId(11001) + "-unsent";
    for (const QString& id : {early, late, unsent})
        ASSERT_TRUE(db.put(LocalEntityType::student,
                           Json{{"id", toStd(id)}, {"schoolId", toStd(downloadSchool)}, {"dirty", id == unsent}}));
    // With the checkpoint a day older than the clock already, this puts it beyond the retention
    // time. Deletions since then may no longer be in the log, so only a full reading can show
    // which rows have to go.
    clock.set(clock.now().addDays(defaultDeletionLogRetention.count() + 1));

    download();
    // The first run has read the ids on both sides of this row without meeting it, which is what
    // allows it to be dropped. Nothing can be said yet about rows past the last page.
    EXPECT_TRUE(row(LocalEntityType::student, early).is_null());
    EXPECT_FALSE(row(LocalEntityType::student, late).is_null()) << "not yet passed";
    download();
    EXPECT_TRUE(row(LocalEntityType::student, late).is_null());
    EXPECT_FALSE(row(LocalEntityType::student, unsent).is_null());
    // The 12,000 documents of the cloud and the one row with an unsent change, which the cloud has
    // never held.
    EXPECT_EQ(db.count(LocalEntityType::student), 12001);
    EXPECT_TRUE(checkpointOf("students").completed);
}

// Where an unfinished download resumes. The cloud holds d00000..d00299 sharing one update time and
// d00300..d00309 later; the checkpoint stopped after d00150.
struct ResumeCase {
    const char* name;
    bool notesTime;                                     // the checkpoint of a download ordered by time
    std::function<void(DocumentDatabase&)> changeCloud; // between the runs
    std::function<bool(int)> expectedRow;               // which documents the resumed run stores

    friend void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }
};

class Resumption : public SyncDownloaderTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resumption, AResumedDownloadLosesNoDocument) {
    const auto& c = GetParam();
    putMany("students", 0, 300, [](int) { return doc(minute(5)); });
    putMany("students", 300, 10, [](int n) { return doc(minute(n)); });
    // Only the checkpoint is written, without the rows an earlier run would have stored. The local
    // table afterwards therefore shows exactly which documents the resumed run read.
    SyncCheckpoint checkpoint;
    checkpoint.collection = "students";
    checkpoint.schoolId = downloadSchool;
    checkpoint.cursor = docId(150);
    checkpoint.page = 1;
    // The noted time is what tells the two kinds of unfinished download apart: with it the run
    // goes on in update-time order, without it in id order.
    if (c.notesTime) checkpoint.lastModifiedAt = minute(5).toDateTime();
    ASSERT_TRUE(checkpoints.save(checkpoint));
    // An empty function means the cloud stays as it was, and calling it would throw.
    if (c.changeCloud) c.changeCloud(*cloud);

    download();
    std::set<QString> expected;
    for (int n = 0; n < 310; ++n)
        if (c.expectedRow(n)) expected.insert(docId(n));
    EXPECT_EQ(rowIds(LocalEntityType::student), expected);
    EXPECT_TRUE(checkpointOf("students").completed);
    EXPECT_EQ(checkpointOf("students").page, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, Resumption,
    ::testing::Values(
        ResumeCase{"after the cursor inside documents sharing its time", true, {}, [](int n) { return n > 150; }},
        ResumeCase{"after the cursor in id order", false, {}, [](int n) { return n > 150; }},
        ResumeCase{"from the cursor's time when the cursor document has moved on", true,
                   [](DocumentDatabase& cloud) {
                       // At minute 400 the cursor document no longer marks a place among those of
                       // minute 5. The run starts again from that time and reads all 310, with
                       // d00150 now coming last.
                       ASSERT_TRUE(cloud.collection(collections::students).doc(docId(150)).set(doc(minute(400))));
                   },
                   [](int) { return true; }},
        ResumeCase{"from the cursor's time when the cursor document is gone", true,
                   [](DocumentDatabase& cloud) {
                       // The cursor document cannot be found, but the checkpoint still has its
                       // time. Starting again at minute 5 repeats d00000 to d00149 and leaves
                       // nothing out.
                       ASSERT_TRUE(cloud.collection(collections::students).doc(docId(150)).remove());
                   },
                   [](int n) { return n != 150; }},
        ResumeCase{"from the first document in id order when the cursor document is gone", false,
                   [](DocumentDatabase& cloud) {
                       // An id-ordered checkpoint has no time to fall back on, so the run begins
                       // at the first document. Repeating documents is accepted here; skipping
                       // them is not.
                       ASSERT_TRUE(cloud.collection(collections::students).doc(docId(150)).remove());
                   },
                   [](int n) { return n != 150; }}));

// Runs `beforeFirstPage` when the first page of one collection is asked for, then fails the second
// page as a dropped call would.
class PagesOfOneCollection final : public testing::ForwardingBackend {
public:
    PagesOfOneCollection(std::shared_ptr<DocumentDatabaseBackend> inner, QString collection,
                         std::function<void()> beforeFirstPage)
        : ForwardingBackend(std::move(inner)), collection_(std::move(collection)),
          beforeFirstPage_(std::move(beforeFirstPage)) {}
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        // The path is compared first, so queries of other collections do not raise the count. The
        // callback runs before the query is passed on, and the first page already shows what it
        // changed.
        if (query.collectionPath == collection_ && ++pages_ == 1) beforeFirstPage_();
        // Only the second query of the collection fails. From the third on they pass, so a later
        // download through the same client can finish.
        if (query.collectionPath == collection_ && pages_ == 2)
            return PlatformError(errorCodes::unavailable, QStringLiteral("The call was dropped"));
        return ForwardingBackend::runQuery(caller, query);
    }

private:
    QString collection_;
    std::function<void()> beforeFirstPage_;
    int pages_ = 0;
};

// A record deleted after the download read the deletion log and before its first page, which ends
// with documents changed after that delete; the download stops at its second page. The run that goes
// on from the first page's cursor still removes the desk's copy of the deleted record.
TEST_F(SyncDownloaderTest, ADeletionLoggedWhileAnUnfinishedDownloadReadsItsPagesReachesTheDesk) {
    ASSERT_TRUE(checkpoints.markComplete("students", minute(0).toDateTime(), downloadSchool));
    const QString gone = QStringLiteral("gone");
    // Older than the checkpoint at minute 0, so an incremental query would not return this
    // document in any case. Only its deletion can tell the desk that its copy has to go.
    put("students", gone, doc(minute(-10)));
    ASSERT_TRUE(db.put(LocalEntityType::student,
                       Json{{"id", toStd(gone)}, {"schoolId", toStd(downloadSchool)}, {"dirty", false}}));
    // Another user's client straight to the backend, to act as a second desk outside the wrapped
    // client that the downloader uses.
    const auto direct = std::make_shared<DocumentDatabase>(backend, CallerIdentity{"admin-2", "schooladmin", "s1"});
    cloud = std::make_shared<DocumentDatabase>(
        std::make_shared<PagesOfOneCollection>(backend, collections::students,
                                               [&] {
                                                   // Another desk deletes the record, then changes 250 others.
                                                   WriteBatch removal = direct->batch();
                                                   // The removal and its log entry go into one batch,
                                                   // so neither is committed without the other.
                                                   removeWithLogEntry(removal, *direct, downloadSchool,
                                                                      collections::students, gone);
                                                   ASSERT_TRUE(removal.commit());
                                                   // One second after the clock, so the first page
                                                   // brings documents dated later than the deletion. A
                                                   // run that read deletions only from the time of that
                                                   // page on would miss the one logged before it.
                                                   const Timestamp later =
                                                       Timestamp::fromDateTime(clock.now().addSecs(1));
                                                   putMany("students", 0, 250, [&](int) { return doc(later); });
                                               }),
        CallerIdentity{"admin-1", "schooladmin", "s1"});

    download();
    const auto stopped = checkpointOf("students");
    ASSERT_FALSE(stopped.completed);
    // The first page was stored before the second failed, so the cursor stands at its 200th
    // document and the next run goes on from there.
    ASSERT_EQ(stopped.cursor, docId(199));
    ASSERT_FALSE(row(LocalEntityType::student, gone).is_null()) << "deleted after the log was read";

    // Moves the clock past the documents stamped one second ahead before the download is taken up
    // again.
    clock.advanceSeconds(5);
    download();
    EXPECT_TRUE(checkpointOf("students").completed);
    EXPECT_EQ(db.count(LocalEntityType::student), 250);
    EXPECT_TRUE(row(LocalEntityType::student, gone).is_null()) << "the deletion is read when the download goes on";
}

TEST_F(SyncDownloaderTest, ADownloaderGoneMidRunLeavesItsFutureCancelled) {
    putMany("students", 0, 450, [](int n) { return doc(minute(n)); });
    auto future = downloader->downloadLatest(true, downloadSchool);
    // The first checkpoint is there after a page has been stored, so the downloader is taken away
    // in the middle of its work.
    ASSERT_TRUE(processEventsUntil([&] { return checkpoints.get(downloadSchool, "students").has_value(); }));
    downloader.reset();
    // Gives work still queued on the event loop its turn, so that anything running on after the
    // reset would show in the row count.
    testing::drainEvents();
    EXPECT_TRUE(future.isFinished());
    EXPECT_TRUE(future.isCanceled());
    EXPECT_LT(db.count(LocalEntityType::student), 450) << "nothing runs after the downloader is gone";
}

// ---- progress ----------------------------------------------------------------------------------------

// A collection's state, documents read and total, as the dashboard sees them.
using ProgressFigures = std::tuple<CollectionDownloadState, qint64, std::optional<qint64>, bool>;

// The last figure says whether the total is only a lower bound. Where a run took up again and why
// a count failed are left out, so tests look at those separately.
ProgressFigures figuresOf(const CollectionDownloadProgress& progress) {
    return {progress.state, progress.done, progress.total, progress.totalIsLowerBound};
}

// Counts refused for one collection, as a cloud that cannot count them; its documents can still be read.
class CountRefused final : public testing::ForwardingBackend {
public:
    CountRefused(std::shared_ptr<DocumentDatabaseBackend> inner, QString collection)
        : ForwardingBackend(std::move(inner)), collection_(std::move(collection)) {}
    // Only counting is overridden. Queries go to the inner backend, which separates a missing
    // total from a failed download.
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override {
        if (query.collectionPath == collection_)
            return PlatformError(errorCodes::unavailable, QStringLiteral("Counting is not available"));
        return ForwardingBackend::runCount(caller, query);
    }

private:
    QString collection_;
};

TEST_F(SyncDownloaderTest, EachCollectionShowsItsDocumentsReadOfThoseTheCloudCounted) {
    putMany("students", 0, 450, [](int n) { return doc(minute(n)); });
    std::vector<ProgressFigures> seen;
    progressChanged = [&](const SyncDownloadProgress& now) {
        const ProgressFigures figures = figuresOf(*now.find("students"));
        // The callback also fires when other collections move on, so repeated figures are dropped
        // and only real changes for students remain to be compared.
        if (seen.empty() || seen.back() != figures) seen.push_back(figures);
    };
    download();

    using S = CollectionDownloadState;
    const std::vector<ProgressFigures> expected = {
        {S::waiting, 0, std::nullopt, false}, {S::running, 0, std::nullopt, false}, {S::running, 0, 450, false},
        {S::running, 200, 450, false},        {S::running, 400, 450, false},        {S::running, 450, 450, false},
        {S::completed, 450, 450, false}};
    EXPECT_EQ(seen, expected) << "counted before the first page, then page by page";
    EXPECT_FALSE(progressOf("students").resumedAt);
    EXPECT_EQ(figuresOf(progressOf("teachers")), (ProgressFigures{S::completed, 0, 0, false}));
    ASSERT_EQ(downloader->progress().collections.size(), 14u);
}

TEST_F(LongDownloads, ADownloadLongerThanARunKeepsItsFiguresIntoTheNextRun) {
    putTwelveThousand(false);
    download();
    using S = CollectionDownloadState;
    // One run reads 10,000 documents at most and the count stops there as well. The flag tells the
    // reader that the total means at least that many.
    EXPECT_EQ(figuresOf(progressOf("students")), (ProgressFigures{S::continuing, 10000, 10000, true}))
        << "the count goes over one run's worth at most: more than 10,000";

    std::optional<ProgressFigures> atTheCount;
    progressChanged = [&](const SyncDownloadProgress& now) {
        const auto& students = *now.find("students");
        // Keeps the first figures with an exact total while the run is under way. Later pages
        // would change them, and the total known at the end would not show how it was come by.
        if (!atTheCount && students.state == S::running && students.total && !students.totalIsLowerBound)
            atTheCount = figuresOf(students);
    };
    download();
    // The 10,000 read before and the 2,000 counted as left. Counting the whole collection anew
    // would stop at the limit of one run again.
    EXPECT_EQ(atTheCount, (ProgressFigures{S::running, 10000, 12000, false})) << "what is left, counted exactly";
    EXPECT_EQ(figuresOf(progressOf("students")), (ProgressFigures{S::completed, 12000, 12000, false}));
    EXPECT_FALSE(progressOf("students").resumedAt) << "the same download, not one taken up after an interruption";
}

// A program closed after the first page: the next program's download goes on from the checkpoint and
// says so, counting the documents read before it.
TEST_F(SyncDownloaderTest, ADownloadInterruptedAndResumedSaysWhereItTookUpAgain) {
    putMany("students", 0, 450, [](int n) { return doc(minute(n)); });
    auto interrupted = downloader->downloadLatest(true, downloadSchool);
    ASSERT_TRUE(processEventsUntil([&] { return checkpoints.get(downloadSchool, "students").has_value(); }));
    // Takes the figures held in memory away with the downloader. What the next one knows about the
    // earlier reading can only come from the stored checkpoint.
    downloader.reset();
    testing::drainEvents();
    ASSERT_EQ(db.count(LocalEntityType::student), 200);

    // Stands for the program after a restart: the same store and checkpoints, but a new
    // downloader. It gets no progress callbacks, so it also has to work without them.
    downloader = std::make_unique<SyncDownloader>(SyncDownloadContext{
        .cloud = [this] { return cloud; },
        .localDb = db,
        .checkpoints = checkpoints,
        .conflictResolver = resolver,
        .observability = observability,
        .shouldStop = [] { return false; },
        .reportProgress = {},
        .clock = clock,
        .targets = testing::programSyncCollections().downloadTargets(),
    });
    download();
    const auto students = progressOf("students");
    // One page of 200 was stored before the interruption. The total of 450 is those 200 and the
    // 250 that were left.
    EXPECT_EQ(students.resumedAt, 200);
    EXPECT_EQ(figuresOf(students), (ProgressFigures{CollectionDownloadState::completed, 450, 450, false}));
    EXPECT_EQ(db.count(LocalEntityType::student), 450);
}

TEST_F(SyncDownloaderTest, ACountTheCloudCannotAnswerIsShownAsSuchAndTheDownloadGoesOn) {
    // Takes the place of the client before the download starts, and the downloader picks it up
    // because it asks the fixture for the cloud.
    cloud = std::make_shared<DocumentDatabase>(std::make_shared<CountRefused>(backend, "students"),
                                               CallerIdentity{"admin-1", "schooladmin", "s1"});
    putMany("students", 0, 450, [](int n) { return doc(minute(n)); });
    std::optional<CollectionDownloadProgress> midway;
    progressChanged = [&](const SyncDownloadProgress& now) {
        // Caught after the first page of 200, while the total is still unknown. At the end the
        // total is filled in from the documents read, which would hide the missing count.
        if (now.find("students")->done == 200) midway = *now.find("students");
    };
    download();

    ASSERT_TRUE(midway);
    EXPECT_EQ(midway->countError, "unavailable: Counting is not available");
    EXPECT_FALSE(midway->total) << "no total is made up";
    EXPECT_EQ(db.count(LocalEntityType::student), 450);
    EXPECT_EQ(figuresOf(progressOf("students")), (ProgressFigures{CollectionDownloadState::completed, 450, 450, false}))
        << "once every document is read, that is the total";
}

// The school's administrators and the super administrator, under the application's access rules: the
// counts and pages of every collection are allowed, and another school's documents are not counted.
TEST_F(SyncDownloaderTest, UnderTheAppsRulesTheAdministratorsCountsAndPagesAreAllowed) {
    backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
    // Seeds under the service identity, because the application's rules are in force and one of
    // the documents belongs to another school.
    const DocumentDatabase service(backend, serviceCallerIdentity());
    for (int n = 0; n < 250; ++n)
        ASSERT_TRUE(service.collection("attendance").doc(docId(n)).set(doc(minute(n))));
    ASSERT_TRUE(service.collection("attendance").doc("other-school").set(doc(minute(1), {}, "s2")));
    ASSERT_TRUE(service.collection("students").doc("st1").set(doc(minute(1))));
    const CallerIdentity callers[] = {{"admin-1", userRoleString(UserRole::schoolAdmin), downloadSchool},
                                      {"super-1", userRoleString(UserRole::superAdmin), QString()}};
    for (const CallerIdentity& caller : callers) {
        SCOPED_TRACE(caller.role.toStdString());
        cloud->setCaller(caller);
        std::optional<qint64> counted;
        progressChanged = [&](const SyncDownloadProgress& now) {
            // Keeps the first total reported, which comes from the count. The final one would
            // equal the documents read and would not show what the count had answered.
            if (!counted && now.find("attendance")->total) counted = now.find("attendance")->total;
        };
        // Forced, so that the second caller counts and reads the collections in full instead of
        // finding nothing newer than the first caller's checkpoints.
        download(false);
        // The other school's document would make it 251.
        EXPECT_EQ(counted, 250);
        for (const CollectionDownloadProgress& collection : downloader->progress().collections) {
            EXPECT_EQ(collection.state, CollectionDownloadState::completed) << collection.collection.toStdString();
            EXPECT_FALSE(collection.countError) << collection.collection.toStdString();
        }
        EXPECT_EQ(figuresOf(progressOf("students")),
                  (ProgressFigures{CollectionDownloadState::completed, 1, 1, false}));
    }
}

} // namespace
} // namespace morvik
