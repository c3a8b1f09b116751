// The notices of a desk with the offline stack: offline the lists come from the rows the synchroniser
// downloaded into the local message table, in the cloud's order and pages, of the school in effect only.
#include "app/features/communication/data/hybrid_communication_repository.h"

#include "app/core/offline/sync/downloaded_row.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/offline/sync/sync_download_targets.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/notice_dto.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The access sources and the rows of n1 to n3 share this value, so those are the notices in scope
// and the row of school-b is not.
const QString hybridNoticeSchool = QStringLiteral("school-a");

// Folds both outcomes into one list so that a single comparison covers them: a failure becomes one
// entry starting with "failure: ", which cannot be mistaken for an empty page.
QStringList hybridNoticeIds(const FailureOr<std::vector<Notice>>& notices) {
    if (!notices) return {"failure: " + notices.failure().message};
    QStringList ids;
    for (const Notice& notice : *notices)
        ids << notice.id;
    return ids;
}

// Over a ready stack of school A's desk: notices n1..n3 of school A issued on May 1..3 (n2 a circular),
// one of school B, and a lifecycle row beside them, as the synchroniser stores them.
class HybridCommunicationRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(offline.build());
        // Rows go in only once the manager reports no run, so the tests do not start from a table
        // that a run is still working on.
        ASSERT_TRUE(
            testing::processEventsUntil([&] { return !offline.stack.syncManager().currentStatus().isRunning; }));
        // Nobody is signed in; the school alone comes from the second source.
        const RegisterAccessSources access{[] { return std::optional<AppUser>(); },
                                           [] { return std::optional<QString>(hybridNoticeSchool); }};
        // Built here and not as a plain member because it takes services of the offline stack,
        // which is ready only after build().
        repository.emplace(std::make_shared<CommunicationRepositoryImpl>(*offline.cloud, access), access,
                           OfflineRegisterStore::servicesOf(offline.stack));
        // The days rise with the ids, so newest first is the reverse of the order of insertion and
        // a list in table order would fail.
        downloaded("n1", 1, hybridNoticeSchool);
        downloaded("n2", 2, hybridNoticeSchool, QStringLiteral("Circular"));
        downloaded("n3", 3, hybridNoticeSchool);
        // The newest row of all: without the school check it would head each unfiltered list.
        downloaded("other-school", 4, QStringLiteral("school-b"));
        // It shares the table and the school with the notices and differs by its kind, so a read
        // that looked only at the school would take it for a notice.
        Json lifecycle = {{"id", "life_n1"},
                          {"kind", "life"},
                          {"schoolId", toStd(hybridNoticeSchool)},
                          {"payload", {{"noticeId", "n1"}, {"status", "published"}}}};
        ASSERT_TRUE(offline.db.put(LocalEntityType::message, lifecycle));
    }

    // The school goes both into the document and into the row around it, and the two must agree.
    void downloaded(const QString& id, int day, const QString& school, const QString& type = QStringLiteral("Notice")) {
        Notice notice{.id = id,
                      .title = QStringLiteral("Notice ") + id,
                      .content = QStringLiteral("Sports day"),
                      .date = QDateTime(QDate(2026, 5, day), QTime(9, 0)),
                      .priority = QStringLiteral("Normal"),
                      .audience = QStringLiteral("All"),
                      .type = type};
        const SyncDownloadTarget target{collections::notices, LocalEntityType::message, noticeLocalKind};
        ASSERT_TRUE(offline.db.putAllDocuments(LocalEntityType::message,
                                               {downloadedRow(target, id, noticeToDocument(notice, school), school)}));
    }

    // Declared before the stack, which takes its path on construction; members are destroyed in
    // reverse, so the folder outlasts both the stack and the repository.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::optional<HybridCommunicationRepository> repository;
};

TEST_F(HybridCommunicationRepositoryTest, OfflineTheSchoolsNoticesComeNewestFirstPageByPage) {
    offline.network->set(false);
    EXPECT_EQ(hybridNoticeIds(repository->getNotices({})), (QStringList{"n3", "n2", "n1"}));
    // The second argument is the id of the last notice already shown. With pages of two, no cursor
    // gives n3 and n2, the cursor n2 gives n1, and the cursor n1 gives an empty page, not a
    // failure.
    EXPECT_EQ(hybridNoticeIds(repository->getNoticePage({}, std::nullopt, 2)), (QStringList{"n3", "n2"}));
    EXPECT_EQ(hybridNoticeIds(repository->getNoticePage({}, QStringLiteral("n2"), 2)), QStringList{"n1"});
    EXPECT_EQ(hybridNoticeIds(repository->getNoticePage({}, QStringLiteral("n1"), 2)), QStringList{});
    // An unknown cursor fails instead of starting again from the newest notice.
    EXPECT_EQ(hybridNoticeIds(repository->getNoticePage({}, QStringLiteral("gone"), 2)),
              QStringList{"failure: Notice not found"});
    CommunicationQueryParams notices;
    notices.type = QStringLiteral("Notice");
    // The circular n2 drops out and the order of the rest stays.
    EXPECT_EQ(hybridNoticeIds(repository->getNotices(notices)), (QStringList{"n3", "n1"}));

    const auto byId = repository->getNoticeById(QStringLiteral("n2"));
    ASSERT_TRUE(byId) << byId.failure().message.toStdString();
    EXPECT_EQ(byId->title, QStringLiteral("Notice n2"));
    EXPECT_EQ(byId->date.dateTime, QDateTime(QDate(2026, 5, 2), QTime(9, 0)));
    // The row is in the local table, so it is the school that keeps it from being read by id.
    EXPECT_FALSE(repository->getNoticeById(QStringLiteral("other-school"))) << "another school's notice";
}

TEST_F(HybridCommunicationRepositoryTest, OnlineTheCloudAnswers) {
    // The local rows from SetUp are still there; an empty answer shows that an online read neither
    // mixes them in nor falls back to them.
    EXPECT_EQ(hybridNoticeIds(repository->getNotices({})), QStringList{}) << "the cloud holds no notice";
    EXPECT_FALSE(repository->getNoticeById(QStringLiteral("n1")));
}

} // namespace
} // namespace morvik
