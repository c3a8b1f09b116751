// A desk of the shared cloud whose PostgreSQL server stops and starts again under it.
#include "app/features/teachers/data/hybrid_teacher_repository.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/save_outcome_messages.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/teachers/data/teacher_repository_impl.h"
#include "app/features/teachers/data/teacher_collections.h"

#include "document_database/postgres_document_database.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/cloud_probe.h"
#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/postgres_test_server.h"
#include "support/temporary_folder.h"
#include "teacher_fixtures.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::PostgresTestServer;
using testing::processEventsUntil;
using testing::sampleTeacher;

// Runs teacher saves while a real PostgreSQL server is killed and restarted, and checks what the
// desk keeps, reports and later sends. SetUp writes teacher t1 to the cloud and to the local
// store, so both sides start equal. One test saves through the hybrid repository, which queues the
// change; the other saves through the cloud repository alone, which fails and queues nothing. Both
// restart the server and probe it before they expect the desk to be online again.
class TeacherDeskServerRestart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server().isRunning())
            GTEST_SKIP() << "PostgreSQL desk tests skipped: the test server cannot start ("
                         << server().failure().toStdString() << ")";
        QString failure;
        const auto store = server().createStore(&failure);
        ASSERT_TRUE(store) << failure.toStdString();
        auto backend = PostgresDocumentDatabase::open(*store);
        ASSERT_TRUE(backend) << backend.error().message().toStdString();
        // Assigned before build(), so the offline stack is assembled with the PostgreSQL cloud
        // already in place.
        offline.cloud =
            std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        ASSERT_TRUE(offline.build());
        settle();
        // The lambda reads user when it is called, not when it is created. Both repositories take
        // this same access.
        const RegisterAccessSources access{[this] { return user; }, [] { return QStringLiteral("A"); }};
        cloud = std::make_shared<TeacherRepositoryImpl>(*offline.cloud, access);
        repository.emplace(cloud, OfflineRegisterStore::servicesOf(offline.stack), access);

        // Seeded directly on the cloud collection and the local store, past the repositories, so
        // no pending change arises: after one hybrid save the queue holds exactly 1.
        DocumentMap data = teacherToDocument(sampleTeacher("t1"));
        data.set("schoolId", "A");
        ASSERT_TRUE(offline.cloud->collection(collections::teachers).doc("t1").set(data));
        ASSERT_TRUE(offline.db.put(LocalEntityType::teacher, HybridTeacherRepository::rowOf(sampleTeacher("t1"), false,
                                                                                            "A", offline.clock.now())));
    }
    void TearDown() override {
        // The server is shared between tests, so one that ends early with it stopped must not
        // leave it down for the next. This also runs after a skipped SetUp, where the restart may
        // fail again; the result is dropped.
        if (!server().isRunning()) (void)server().startAgain();
    }
    static PostgresTestServer& server() { return PostgresTestServer::shared(); }

    // Pending events are drained first so that a sync they start is seen as running before the
    // wait begins. A failed ASSERT here leaves settle() alone; the calling test carries on.
    void settle() {
        testing::drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
    }
    // Reads the cloud itself, not the local row, so the server must be up. A missing document
    // gives an empty string without a failure of its own.
    QString cloudFirstName() {
        const auto document = offline.cloud->collection(collections::teachers).doc("t1").get();
        EXPECT_TRUE(document) << document.error().message().toStdString();
        return document && document->exists() ? document->data().value("firstName").toText() : QString();
    }
    qint64 pending() { return offline.stack.syncQueue().count().value(); }

    testing::ConsoleCapture console;
    testing::TemporaryFolder folder;
    // Declared after folder because its initializer uses the path; reverse destruction also ends
    // the stack before the folder goes.
    testing::MemoryOfflineStack offline{folder.path()};
    std::optional<AppUser> user =
        AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")};
    std::shared_ptr<TeacherRepositoryImpl> cloud;
    std::optional<HybridTeacherRepository> repository;
};

TEST_F(TeacherDeskServerRestart, AnOfflineFirstSaveIsKeptOnTheDeskAndSentWhenTheServerIsBack) {
    HybridConnectivityService& connectivity = offline.stack.connectivity();
    // The desk must still believe it is online here, so that the save itself meets the lost
    // server.
    ASSERT_TRUE(connectivity.online());
    ASSERT_TRUE(server().stopAbruptly());

    const auto saved = repository->updateTeacher(sampleTeacher("t1", "Ravi"));
    ASSERT_TRUE(saved) << saved.failure().message.toStdString();
    EXPECT_FALSE(connectivity.online());
    EXPECT_EQ(pending(), 1);
    // A true result means the probe was carried out, not that the server answered: the desk is
    // still offline on the next line.
    ASSERT_TRUE(testing::probeCloudNow(connectivity));
    EXPECT_FALSE(connectivity.online()) << "the server is still away";

    ASSERT_TRUE(server().startAgain());
    ASSERT_TRUE(testing::probeCloudNow(connectivity));
    EXPECT_TRUE(connectivity.online());
    // Lets any sync started by the return online finish before syncAll() is asked for, so the two
    // do not overlap.
    settle();
    const QFuture<void> run = offline.stack.syncManager().syncAll(QStringLiteral("A"), true);
    ASSERT_TRUE(processEventsUntil([&] { return run.isFinished(); }));
    settle();

    EXPECT_EQ(cloudFirstName(), "Ravi");
    EXPECT_EQ(pending(), 0);
}

TEST_F(TeacherDeskServerRestart, AnOnlineOnlySaveSaysNothingWasSavedAndTheDeskShowsOffline) {
    HybridConnectivityService& connectivity = offline.stack.connectivity();
    ASSERT_TRUE(server().stopAbruptly());

    // The cloud repository alone is what an online-only record's form saves through.
    const auto saved = cloud->updateTeacher(sampleTeacher("t1", "Ravi"));
    ASSERT_FALSE(saved);
    // online() is checked after this call, which also receives the connectivity service, so the
    // test does not tell whether the save or the message lookup took the desk offline.
    EXPECT_EQ(saveFailureMessage(saved.failure(), &connectivity),
              "The server cannot be reached; nothing was saved. Try again.");
    EXPECT_FALSE(connectivity.online());

    ASSERT_TRUE(server().startAgain());
    ASSERT_TRUE(testing::probeCloudNow(connectivity));
    EXPECT_TRUE(connectivity.online());
    // The seeded name is still in the cloud and the queue is empty, so the failed save was neither
    // written nor kept for later.
    EXPECT_EQ(cloudFirstName(), "Anil");
    EXPECT_EQ(pending(), 0);
}

} // namespace
} // namespace morvik
