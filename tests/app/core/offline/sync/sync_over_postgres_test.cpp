// Two desks of one school (two data folders, two offline stacks, two clients) syncing through one
// store of the PostgreSQL test server: offline changes, live lists, and the server dying mid-sync.
#include "app/core/offline/sync/sync_device_stack.h"

#include "app/core/offline/sync/sync_upload_pass.h"

#include "morvik/platform/collection_names.h"

#include "document_database/postgres_document_database.h"

#include "support/cloud_probe.h"
#include "support/event_loop.h"
#include "support/postgres_test_server.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>

#include <chrono>

namespace morvik {
namespace {

using testing::DeviceStack;
using testing::PostgresTestServer;
using testing::TemporaryFolder;

// How soon a desk's live list shows a change another desk made.
constexpr std::chrono::milliseconds postgresLiveListDeadline{1000};

class SyncOverPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server().isRunning())
            GTEST_SKIP() << "PostgreSQL sync tests skipped: the test server cannot start ("
                         << server().failure().toStdString() << ")";
        QString failure;
        const auto store = server().createStore(&failure);
        ASSERT_TRUE(store) << failure.toStdString();
        store_ = *store;
        office = std::make_unique<DeviceStack>(officeFolder.path(), openClient(), clock, "office-desk");
        accounts = std::make_unique<DeviceStack>(accountsFolder.path(), openClient(), clock, "accounts-desk");
        office->start();
        accounts->start();
    }
    // A case that failed while the server was stopped leaves it running for the next.
    void TearDown() override {
        if (!server().isRunning()) (void)server().startAgain();
    }

    static PostgresTestServer& server() { return PostgresTestServer::shared(); }

    // A client of the store of its own, as a desk's program opens it.
    std::shared_ptr<DocumentDatabase> openClient() {
        // Server time follows the test clock, a microsecond later for every commit of either desk.
        auto backend = PostgresDocumentDatabase::open(store_, [this] {
            return Timestamp::fromMicrosSinceEpoch(clock.now().toMSecsSinceEpoch() * 1000 + ++commits);
        });
        EXPECT_TRUE(backend) << (backend ? "" : backend.error().message().toStdString());
        if (!backend) return nullptr;
        return std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
    }

    qint64 storedStudents() {
        auto counted = openClient()->collection(collections::students).count();
        EXPECT_TRUE(counted) << (counted ? "" : counted.error().message().toStdString());
        return counted ? *counted : -1;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::LocalTime)};
    qint64 commits = 0;
    QString store_;
    TemporaryFolder officeFolder, accountsFolder;
    std::unique_ptr<DeviceStack> office, accounts;
};

TEST_F(SyncOverPostgres, AStudentAddedOfflineAtOneDeskReachesTheOtherOnceBothReconnect) {
    office->network->set(false);
    accounts->network->set(false);
    office->writeStudent("st1", "Asha");
    office->sync();
    EXPECT_EQ(storedStudents(), 0) << "nothing leaves a desk that is offline";

    office->reconnect(); // back online: a run uploads at once
    accounts->reconnect();
    accounts->sync(true);

    const auto downloaded = accounts->row(LocalEntityType::student, "st1");
    ASSERT_TRUE(downloaded) << "the accounts desk has the office desk's student";
    const Json& student = *downloaded;
    EXPECT_EQ(student["name"], "Asha");
    EXPECT_EQ(student["admissionNo"], "A-st1");
    EXPECT_EQ(student["schoolId"], "s1");
    EXPECT_EQ(student["syncStatus"], "synced");
    EXPECT_EQ(student["payload"]["clientDeviceId"], "office-desk");
    EXPECT_EQ(office->row(LocalEntityType::student, "st1").value()["syncStatus"], "synced");
    EXPECT_EQ(office->queue.count().value(), 0);
    EXPECT_EQ(storedStudents(), 1);
}

TEST_F(SyncOverPostgres, ALiveListAtOneDeskFollowsTheOtherDesksUploadsWithinASecond) {
    std::vector<QStringList> listed;
    const Subscription list = accounts->cloud->collection(collections::students)
                                  .whereEqualTo("schoolId", DeviceStack::school)
                                  .addSnapshotListener([&](const PlatformResult<QuerySnapshot>& snapshot) {
                                      ASSERT_TRUE(snapshot) << snapshot.error().message().toStdString();
                                      QStringList ids;
                                      for (const auto& document : *snapshot)
                                          ids << document.id();
                                      listed.push_back(ids);
                                  });
    ASSERT_TRUE(testing::waitForEventsUntil([&] { return !listed.empty(); }));
    ASSERT_EQ(listed.back(), QStringList());

    // Each change goes up with the office desk's upload; the deadline runs from the upload's end.
    const auto uploadAndWaitFor = [&](const QStringList& expected) {
        office->runToEnd(office->manager.uploadPending());
        QElapsedTimer waited;
        waited.start();
        EXPECT_TRUE(testing::waitForEventsUntil([&] { return listed.back() == expected; }, postgresLiveListDeadline))
            << "listed " << listed.back().join(',').toStdString() << " after " << waited.elapsed() << " ms";
    };
    office->writeStudent("st1", "Asha");
    uploadAndWaitFor({"st1"});
    ASSERT_TRUE(office->queue.enqueue("st1", "student", SyncQueueOperation::remove, {{"id", "st1"}},
                                      SyncQueuePriority::change, DeviceStack::school));
    uploadAndWaitFor({});
}

TEST_F(SyncOverPostgres, KillingTheServerMidSyncLosesNothingAndDuplicatesNothing) {
    // More than one commit of the upload pass, so that the server dies after one was acknowledged.
    constexpr int queued = SyncUploadPass::itemsPerCommit + SyncUploadPass::itemsPerCommit / 2;
    for (int n = 0; n < queued; ++n)
        office->writeStudent(QStringLiteral("st%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("Pupil%1").arg(n));

    const QFuture<void> running = office->manager.syncAll(DeviceStack::school, true);
    ASSERT_TRUE(testing::processEventsUntil([&] { return office->run().uploadsSucceeded > 0; }, 100000));
    const int acknowledged = office->run().uploadsSucceeded;
    ASSERT_LT(acknowledged, queued) << "the pass is still going";
    ASSERT_TRUE(server().stopAbruptly());
    office->runToEnd(running);
    EXPECT_EQ(office->run().uploadsSucceeded, acknowledged) << "nothing is acknowledged while the server is away";

    // The queue keeps what the server did not acknowledge, to be sent again.
    const auto waiting = office->queue.allItems().value();
    ASSERT_EQ(waiting.size(), static_cast<std::size_t>(queued - acknowledged));
    for (const auto& item : waiting)
        EXPECT_TRUE(item.status == SyncOperationStatus::failed || item.status == SyncOperationStatus::pending)
            << item.entityId.toStdString() << " is to be sent again";

    ASSERT_TRUE(server().startAgain());
    ASSERT_TRUE(testing::probeCloudNow(office->connectivity)); // the desk finds the server again
    office->settle();
    clock.advanceSeconds(3600); // past the retries' back-off
    office->sync(true);         // the desk's own client, which has to find the server again
    EXPECT_EQ(office->run().uploadsSucceeded, queued - acknowledged) << "what was acknowledged is not sent again";
    EXPECT_EQ(office->manager.currentStatus().currentPhase, "completed");
    EXPECT_EQ(office->queue.count().value(), 0);

    EXPECT_EQ(storedStudents(), queued);
    accounts->sync(true);
    EXPECT_EQ(accounts->db.count(LocalEntityType::student), queued);
    for (const auto& row : accounts->db.getAll(LocalEntityType::student))
        EXPECT_EQ(row["syncStatus"], "synced") << row["id"];
}

} // namespace
} // namespace morvik
