// Whole sync runs with the real uploader and downloader: against the memory database, and between two
// devices (two data folders, two offline stacks) sharing the embedded SQLite database.
#include "app/core/offline/sync/sync_manager.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"

#include "app/core/offline/sync/sync_device_stack.h"

#include "app/core/offline/store/file_local_database.h"
#include "app/core/offline/queue/sync_queue_store.h"

#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/document_database.h"

#include "support/cloud_probe.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <atomic>

namespace morvik {
namespace {

using testing::DeviceStack;
using testing::probeCloudNow;
using testing::TemporaryFolder;

// The school that device-a's queue items, the signed-in callers and the cloud teachers share. The
// two-device test expects it to come back as "s1" in the downloaded row.
const QString sharedSchool = DeviceStack::school;

// One simulated desk over an in-memory cloud. The members are declared in dependency order: the
// time source reads `clock` and `commits`, `cloud` wraps `memory`, and `device` holds on to the
// folder, the cloud and the clock. Destruction runs the other way, so the device stack is gone
// before the folder and clock it uses.
class SyncWithMemoryCloud : public ::testing::Test {
protected:
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime)};
    // Added to the clock's moment in microseconds. The manual clock stands still between steps, so
    // without this counter two commits of one step would carry the same server time.
    qint64 commits = 0;
    // Server time: the test clock's moment, a microsecond later for every commit.
    std::shared_ptr<MemoryDocumentDatabase> memory = std::make_shared<MemoryDocumentDatabase>(
        [this] { return Timestamp::fromMicrosSinceEpoch(clock.now().toMSecsSinceEpoch() * 1000 + ++commits); });
    // The desk and the tests share this one object, so `setCaller` changes who the desk's uploads
    // and downloads run as, and also who the test's own reads run as. Faults and access rules are
    // set on `memory` underneath it.
    std::shared_ptr<DocumentDatabase> cloud = std::make_shared<DocumentDatabase>(memory);
    TemporaryFolder folder;
    std::unique_ptr<DeviceStack> device = std::make_unique<DeviceStack>(folder.path(), cloud, clock, "device-a");

    // Gives nothing for a failed read as well as for a missing document, so comparing the result
    // with an expected name fails the test instead of reading an absent value.
    std::optional<QString> cloudFirstName(const QString& id) {
        const auto document = cloud->collection(collections::students).doc(id).get();
        if (!document || !document->exists()) return std::nullopt;
        return document->data().value(QStringLiteral("firstName")).toText();
    }
    // False also when the read is refused. A check that something is absent therefore says
    // something only while a caller who may read the collection is signed in.
    bool inCloud(const QString& collection, const QString& id) {
        const auto document = cloud->collection(collection).doc(id).get();
        return document && document->exists();
    }

    // Writes straight to the cloud, past the desk's queue, so the teacher can reach the local
    // table through a download alone. The id doubles as the first name, which lets tests recognise
    // the row.
    void putTeacher(const QString& id) {
        ASSERT_TRUE(
            cloud->collection(collections::teachers)
                .doc(id)
                .set({{"schoolId", sharedSchool}, {"firstName", id}, {"updatedAt", FieldValue::serverTimestamp()}}));
    }
};

// The teacher exists only in the cloud and the student only on the desk, so one run has to carry
// data both ways: the student's document proves the upload, the teacher's row the download.
TEST_F(SyncWithMemoryCloud, ARunUploadsTheQueueAndThenDownloadsTheSchool) {
    device->start();
    putTeacher("t1");
    device->writeStudent("st1", "Asha");
    device->sync();

    const auto uploaded = cloud->collection(collections::students).doc("st1").get();
    ASSERT_TRUE(uploaded && uploaded->exists());
    EXPECT_EQ(uploaded->data().value("firstName"), DocumentValue("Asha"));
    EXPECT_EQ(uploaded->data().value("clientDeviceId"), DocumentValue("device-a"));

    const Json student = device->row(LocalEntityType::student, "st1").value();
    // The student is uploaded and then downloaded again in the same run. The row must end clean,
    // and its time is now the server's, stored as text because local rows are JSON.
    EXPECT_EQ(student["dirty"], false);
    EXPECT_EQ(student["syncStatus"], "synced");
    EXPECT_TRUE(student["updatedAt"].is_string()) << "the server time came back as text";
    // The cloud document holds only a firstName; the row's "name" is filled in on the way into the
    // local table.
    EXPECT_EQ(device->row(LocalEntityType::teacher, "t1").value()["name"], "t1");
    EXPECT_EQ(device->queue.pending().value().size(), 0u);

    const auto& status = device->manager.currentStatus();
    EXPECT_EQ(status.currentPhase, "completed");
    EXPECT_EQ(status.uploadedCount, 1);
    EXPECT_EQ(status.downloadedCount, device->run().downloadsSucceeded);
    // A collection that yields nothing still adds one to this counter, which is why it reads 14
    // although only two records arrived.
    EXPECT_EQ(device->run().downloadsSucceeded, 2 + 12) << "the student and the teacher; 12 collections had nothing";
    EXPECT_TRUE(device->checkpoints.get(sharedSchool, "teachers").value().completed);
}

TEST_F(SyncWithMemoryCloud, ASecondDownloadWithin45SecondsIsSkippedUnlessForced) {
    device->start();
    device->sync();
    putTeacher("t1");

    // The window includes its last second: exactly 45 seconds after the first download the next
    // one is still skipped, so the teacher added in between stays unseen.
    clock.advanceSeconds(45);
    device->sync();
    EXPECT_EQ(device->run().duplicateDownloadsSkipped, 1);
    EXPECT_FALSE(device->row(LocalEntityType::teacher, "t1"));

    device->sync(true);
    EXPECT_TRUE(device->row(LocalEntityType::teacher, "t1")) << "a forced run downloads at once";

    putTeacher("t2");
    // 46 seconds after the forced run, and 91 after the first, is past the window whichever of the
    // two downloads it is counted from.
    clock.advanceSeconds(46);
    device->sync();
    EXPECT_EQ(device->run().duplicateDownloadsSkipped, 0);
    EXPECT_TRUE(device->row(LocalEntityType::teacher, "t2"));
}

TEST_F(SyncWithMemoryCloud, AnUploadPassWritesEachFileOnceInsteadOfOncePerItem) {
    std::atomic<int> rewrites = 0; // counted on the store's workers
    AtomicWriteOptions counting;
    // Called before each step of an atomic file write. Creating the temporary file happens once
    // per rewrite, so it stands for one rewrite; returning true lets the step go ahead.
    counting.allowStep = [&rewrites](AtomicWriteStep step) {
        if (step == AtomicWriteStep::createTemporary) ++rewrites;
        return true;
    };
    TemporaryFolder dataFolder;
    DeviceStack counted(dataFolder.path(), cloud, clock, "device-c", counting);
    // With an interval of an hour no rewrite can fall due by time while the pass runs, so what is
    // counted comes from the end of the pass.
    counted.db.setHeldRewriteInterval(std::chrono::hours(1));
    counted.start();
    constexpr int items = 60; // more than two chunks of the pass
    for (int n = 0; n < items; ++n)
        counted.writeStudent(QStringLiteral("st%1").arg(n), QStringLiteral("Pupil%1").arg(n));
    // Queuing 60 students marks files for rewriting too. They are written out here, before the
    // counter is set back, or they would be counted as the pass's own.
    ASSERT_TRUE(counted.db.flush());
    rewrites = 0;

    // Only the upload pass, not a whole run: nothing is downloaded, and the completed items stay
    // in the queue, where the check of the reopened files finds all 60.
    counted.runToEnd(counted.manager.uploadPending());
    // The hold's end starts the writes; they end on the store's workers.
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !counted.db.hasPendingRewrites(); }));
    EXPECT_EQ(counted.run().uploadsSucceeded, items);
    EXPECT_LE(rewrites, 3) << "the queue, the students and the sync bookkeeping, each once";
    EXPECT_FALSE(counted.db.hasPendingRewrites()) << "the pass's end writes what it marked";

    // The files alone, as a restart would read them: every change sent, every row clean.
    LocalDatabase reopened(std::make_unique<FileLocalDatabase>(dataFolder.filePath("devu_dediv/v1"), clock));
    reopened.initialize();
    // A second store over the same folder sees only what reached the disk, so a change still held
    // in the first store's memory would show up here as an item that is not completed.
    const auto stored = SyncQueueStore(reopened, clock).allItems().value();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(items));
    for (const auto& item : stored)
        EXPECT_EQ(item.status, SyncOperationStatus::completed) << item.entityId.toStdString();
    for (const auto& row : reopened.getAll(LocalEntityType::student))
        EXPECT_EQ(row["syncStatus"], "synced") << row["id"];
}

TEST_F(SyncWithMemoryCloud, ChangesMadeWhileNobodyIsSignedInAreHeldForTheSignIn) {
    memory->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    // An identity without a user. With the rule table installed the cloud turns its writes away as
    // unauthenticated, which holds the items; a refusal to a signed-in user dead-letters them
    // instead.
    cloud->setCaller(CallerIdentity{}); // signed out: the cloud refuses this caller
    device->start();
    device->writeStudent("st1", "Asha");
    device->writeStudent("st2", "Ravi");
    device->sync();

    auto items = device->queue.allItems().value();
    ASSERT_EQ(items.size(), 2u);
    for (const auto& item : items) {
        EXPECT_EQ(item.status, SyncOperationStatus::paused) << "held, not given up";
        EXPECT_EQ(item.failureKind, SyncFailureKind::unauthenticated);
        // Being signed out uses up no retry, so the item has its full allowance when it goes out
        // after the sign-in.
        EXPECT_EQ(item.retryCount, 0);
    }
    EXPECT_EQ(device->run().deadLetterCount, 0);

    cloud->setCaller(CallerIdentity{QStringLiteral("admin-1"), QStringLiteral("schooladmin"), sharedSchool});
    // Paused items are not picked up by an ordinary run. This call puts them back in line and
    // returns how many it released, here both students; it has to come before the sync.
    ASSERT_EQ(device->queue.resumeAfterSignIn().value(), 2);
    device->sync();
    for (const char* id : {"st1", "st2"}) {
        const auto uploaded = cloud->collection(collections::students).doc(id).get();
        ASSERT_TRUE(uploaded) << uploaded.error().message().toStdString();
        EXPECT_TRUE(uploaded->exists()) << id;
    }
    EXPECT_EQ(device->queue.count().value(), 0);
}

// For each error code the record goes through Asha (sent), Ravi (fails once) and Mira (queued
// behind it). The queue must not let Mira overtake Ravi, since Ravi sent afterwards would
// overwrite the newer name.
TEST_F(SyncWithMemoryCloud, AFailedChangeThenANewerOneOfTheSameRecordLeaveTheNewerInTheCloud) {
    device->start();
    for (const QString& code : {errorCodes::unavailable, errorCodes::deadlineExceeded, errorCodes::aborted}) {
        const QString student = QStringLiteral("st-") + code;
        const QString other = QStringLiteral("other-") + code;
        device->writeStudent(student, "Asha");
        device->sync();
        ASSERT_EQ(cloudFirstName(student), "Asha") << code.toStdString();

        // Armed after the read above and just before the failing run, so that the one failure
        // meets the desk's upload and not a check of the test.
        memory->failNextOperations(1, code);
        device->updateStudent(student, "Ravi");
        device->sync();
        // Read before the probe, which puts the desk back online and would hide the difference
        // between the codes.
        const bool wentOffline = !device->connectivity.online(); // an unavailable server turned the desk offline
        ASSERT_TRUE(probeCloudNow(device->connectivity));
        // Coming back online starts a run of its own; it has to end before the cloud is looked at.
        device->settle();
        // Back online, what waited only for the server goes at once; another failure waits out its back-off.
        EXPECT_EQ(cloudFirstName(student), wentOffline ? "Ravi" : "Asha") << code.toStdString();
        device->updateStudent(student, "Mira");
        device->writeStudent(other, "Devi");
        // One second is still inside the back-off of the failed change. If the desk never went
        // offline, Ravi is not due yet and Mira must wait behind it, while the other record goes
        // out in this same run.
        clock.advanceSeconds(1);
        device->sync();
        if (!wentOffline)
            EXPECT_EQ(cloudFirstName(student), "Asha")
                << code.toStdString() << ": the newer change waits for the older";
        EXPECT_EQ(cloudFirstName(other), "Devi") << code.toStdString() << ": other records go on";

        // Now 61 seconds after the failure, past its wait, so one run sends whatever is left of
        // the record's changes in their order and empties the queue.
        clock.advanceSeconds(60);
        device->sync();
        EXPECT_EQ(cloudFirstName(student), "Mira") << code.toStdString();
        EXPECT_EQ(device->queue.count().value(), 0) << code.toStdString();
    }
}

// Thirteen rounds, from minute 0 to minute 60, each with an attempt that does not reach the
// server. An item that used up a retry in each would be dead-lettered after eight.
TEST_F(SyncWithMemoryCloud, AnHourWithoutTheCloudGivesNoChangeUp) {
    device->start();
    memory->setUnreachable(true);
    device->writeStudent("st1", "Asha");
    for (int minutes = 0; minutes <= 60; minutes += 5) {
        // A flapping server: the probe found it, the next call does not reach it.
        device->connectivity.noteCloudOutcome(true);
        device->settle();
        device->sync();
        EXPECT_EQ(device->run().deadLetterCount, 0) << minutes;
        clock.advanceSeconds(300);
    }
    const auto item = device->queue.allItems().value().at(0);
    EXPECT_EQ(item.status, SyncOperationStatus::failed);
    EXPECT_EQ(item.retryCount, 0);
    EXPECT_EQ(item.failureKind, SyncFailureKind::network);
    // The wait grows with repeated failures but stops at the cap. The clock has moved 300 seconds
    // since the last attempt, so the due time may also lie in the past.
    EXPECT_LE(item.nextRetryAt.value(), clock.now().addSecs(SyncQueueStore::transientBackoffCap.count()));

    memory->setUnreachable(false);
    // The last attempt left the desk offline, and a run does no work while offline; the probe has
    // to find the server before the change can go.
    ASSERT_TRUE(probeCloudNow(device->connectivity));
    device->settle();
    device->sync();
    EXPECT_EQ(cloudFirstName("st1"), "Asha");
    EXPECT_EQ(device->queue.count().value(), 0);
    EXPECT_EQ(device->observability.lifetime().deadLetterCount, 0);
}

// A sync call that fails on a server that cannot be reached: whether the desk then counts as offline.
struct SyncCallCase {
    const char* name;
    // With a change waiting, the upload meets the fault; without one there is nothing to upload
    // and the download meets it.
    bool queuedChange;
    std::function<void(MemoryDocumentDatabase&)> fault;
    // Expected for the probing as well: the desk probes for the server exactly while it counts as
    // offline because of it.
    bool offlineAfter;
};

class SyncCallsTellTheConnectivity : public SyncWithMemoryCloud, public ::testing::WithParamInterface<SyncCallCase> {};

// Starts online, lets one call fail, checks the desk's verdict, then repairs the server and checks
// that the queued change still arrives and nothing was dead-lettered on the way.
TEST_P(SyncCallsTellTheConnectivity, AnUnreachableServerTurnsTheDeskOfflineUntilTheProbeFindsIt) {
    const SyncCallCase& c = GetParam();
    device->start();
    if (c.queuedChange) device->writeStudent("st1", "Asha");
    c.fault(*memory);
    // Forced, so that the 45-second window cannot skip the download that is meant to fail.
    device->sync(true);
    EXPECT_EQ(!device->connectivity.online(), c.offlineAfter);
    EXPECT_EQ(device->connectivity.isProbing(), c.offlineAfter);
    EXPECT_EQ(device->manager.currentStatus().networkState,
              c.offlineAfter ? HybridNetworkState::offline : HybridNetworkState::online);

    // Has an effect only in the case that made the server unreachable; the other two cases used up
    // their single failure in the run above.
    memory->setUnreachable(false);
    ASSERT_TRUE(probeCloudNow(device->connectivity));
    EXPECT_TRUE(device->connectivity.online());
    device->settle();                                                  // back online: a run starts by itself
    clock.advanceSeconds(SyncQueueStore::transientBackoffCap.count()); // past any back-off
    device->sync(true);
    EXPECT_EQ(device->queue.count().value(), 0);
    if (c.queuedChange) EXPECT_EQ(cloudFirstName("st1"), "Asha");
    EXPECT_EQ(device->observability.lifetime().deadLetterCount, 0);
}

// "unavailable" and an unreachable server both mean no answer, so the desk goes offline. "aborted"
// is an answer from a server that is there, so the desk stays online although the upload failed.
INSTANTIATE_TEST_SUITE_P(
    Calls, SyncCallsTellTheConnectivity,
    ::testing::Values(
        SyncCallCase{"AnUpload", true,
                     [](MemoryDocumentDatabase& cloud) { cloud.failNextOperations(1, errorCodes::unavailable); }, true},
        SyncCallCase{"TheDownload", false, [](MemoryDocumentDatabase& cloud) { cloud.setUnreachable(true); }, true},
        SyncCallCase{"ARefusalIsAnAnswer", true,
                     [](MemoryDocumentDatabase& cloud) { cloud.failNextOperations(1, errorCodes::aborted); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncWithMemoryCloud, AnAccountantsPaymentWaitsWhileATeacherIsSignedIn) {
    memory->setAccessRules(std::make_shared<TenantAccessRules>(tenantAccessRuleTable()));
    const CallerIdentity accountant{QStringLiteral("acc-1"), QStringLiteral("accountant"), sharedSchool};
    const CallerIdentity teacher{QStringLiteral("t-1"), QStringLiteral("teacher"), sharedSchool};
    cloud->setCaller(accountant);
    device->start();
    const Json payment = {{"id", "pay-1"}, {"schoolId", "s1"}, {"studentId", "st1"}, {"amount", 500}};
    // The item remembers who was signed in when it was queued. That author, not the caller of a
    // later run, decides when it may be sent.
    ASSERT_TRUE(device->queue.enqueue("pay-1", QStringLiteral("fee_payment"), SyncQueueOperation::insert, payment,
                                      SyncQueuePriority::recordedEntry, sharedSchool));

    cloud->setCaller(teacher);
    device->sync();
    const auto waiting = device->queue.allItems().value().at(0);
    EXPECT_EQ(waiting.status, SyncOperationStatus::pending) << "neither refused nor given up";
    EXPECT_EQ(waiting.retryCount, 0);
    EXPECT_FALSE(waiting.lastError);
    // The item is passed over before an attempt is counted, so it stays pending with no error and
    // no retry. Sent as the teacher, it would have met the access rules under the wrong name.
    EXPECT_EQ(device->run().uploadsAttempted, 0);
    EXPECT_TRUE(device->queue.waitsForAuthor(waiting));
    EXPECT_EQ(waiting.author->email, "acc-1@school.test");

    clock.advanceSeconds(60);
    cloud->setCaller(accountant);
    // Checked after the accountant is signed in again, because the helper also gives false for a
    // refused read.
    EXPECT_FALSE(inCloud(collections::feePayments, "pay-1"));
    device->sync();
    EXPECT_TRUE(inCloud(collections::feePayments, "pay-1"));
    EXPECT_EQ(device->queue.count().value(), 0);
    EXPECT_EQ(device->observability.lifetime().deadLetterCount, 0);
}

TEST(SyncBetweenDevices, AStudentWrittenOfflineOnOneDeviceReachesTheOther) {
    // The system clock, unlike the other tests: nothing here depends on moving time forward.
    const Clock& clock = Clock::system();
    TemporaryFolder cloudFolder, folderA, folderB;
    // Each device opens the shared database file on its own, as two programs would.
    auto openCloud = [&] {
        auto backend = SqliteDocumentDatabase::open(cloudFolder.path());
        EXPECT_TRUE(backend) << (backend ? "" : backend.error().message().toStdString());
        return std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
    };
    DeviceStack a(folderA.path(), openCloud(), clock, "device-a");
    DeviceStack b(folderB.path(), openCloud(), clock, "device-b");
    a.start();
    b.start();

    // While the network is off, the run below records the offline state and sends nothing, so the
    // student stays in device A's queue.
    a.network->set(false);
    a.writeStudent("st1", "Asha");
    a.sync();
    EXPECT_EQ(a.manager.currentStatus().networkState, HybridNetworkState::offline);
    a.network->set(true); // back online: a run uploads at once
    a.settle();
    // The run started by the reconnection may have sent everything already; a further one then
    // finds an empty queue. Device B syncs only after it, since it can download only what is
    // committed.
    a.sync();
    b.sync();

    const Json student = b.row(LocalEntityType::student, "st1").value();
    EXPECT_EQ(student["name"], "Asha");
    EXPECT_EQ(student["firstName"], "Asha");
    EXPECT_EQ(student["admissionNo"], "A-st1");
    EXPECT_EQ(student["schoolId"], "s1");
    EXPECT_EQ(student["dirty"], false);
    EXPECT_EQ(student["syncStatus"], "synced");
    // The payload keeps the record as it came from the cloud, with the id put back in and the name
    // of the device that wrote it, here A and not the reading B.
    EXPECT_EQ(student["payload"]["id"], "st1");
    EXPECT_EQ(student["payload"]["clientDeviceId"], "device-a");
    // File rewrites can be held back for a while, so the table's file is sure to exist only after
    // a flush.
    ASSERT_TRUE(b.db.flush());
    EXPECT_TRUE(QFile::exists(folderB.filePath("devu_dediv/v1/student.json")));
    EXPECT_EQ(a.row(LocalEntityType::student, "st1").value()["syncStatus"], "synced");
}

} // namespace
} // namespace morvik
