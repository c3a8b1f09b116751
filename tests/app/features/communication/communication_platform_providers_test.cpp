/*
 * Checks the providers that hand out the communication service and the notice list, reading them
 * through a provider container instead of building the service by hand. A signed-in session
 * supplies the user and the document database. Each read of the list goes through a helper that
 * watches it and turns the Qt event loop until it stops loading, since pages arrive there and due
 * notices are published there. One test replaces the database with null to see the failing side.
 */
#include "app/features/communication/presentation/communication_platform_providers.h"

#include "app/core/session/session_providers.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/presentation/communication_repository_providers.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

namespace morvik {
namespace {

class NoticeProvidersSession : public testing::RuledSignedInContainer {
public:
    explicit NoticeProvidersSession(AppUser user) : RuledSignedInContainer(std::move(user)) { start({}); }
};

// The notice list once read, watched meanwhile, and the turns of the event loop its read took.
AsyncValue<std::vector<Notice>> readNoticeList(ProviderContainer& container, int* turns = nullptr) {
    // The subscription lives until the function returns, so the list stays watched over all the
    // turns; its listener is empty because the loop polls the state.
    const Subscription watching = container.watch(noticeListProvider, [](const auto&) {});
    int taken = 0;
    // At most 1000 turns: a list that does not settle is returned still loading and reads as "no
    // list", instead of hanging the test.
    for (; container.read(noticeListProvider).isLoading() && taken < 1000; ++taken)
        QCoreApplication::processEvents();
    if (turns) *turns = taken;
    return container.read(noticeListProvider);
}

QStringList noticeTitlesOf(const AsyncValue<std::vector<Notice>>& list) {
    if (list.hasError()) return {QStringLiteral("error: ") + list.failure().message};
    if (!list.hasValue()) return {QStringLiteral("no list")};
    QStringList titles;
    for (const Notice& notice : list.value())
        titles << notice.title;
    return titles;
}

Notice providerNotice(const QString& title) {
    return Notice{.title = title,
                  .content = "Body",
                  .date = PreciseDateTime(QDateTime(QDate(2026, 5, 4), QTime(8, 0), Qt::LocalTime)),
                  .priority = "Normal",
                  .audience = "All"};
}

TEST(CommunicationPlatformProviders, TheServiceActsForTheSignedInUserAndPublishesOnTheEventLoop) {
    NoticeProvidersSession session(
        AppUser{.uid = "u-admin", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("school-a")});
    const std::shared_ptr<CommunicationPlatformService> service =
        session.container().read(communicationPlatformServiceProvider);
    ASSERT_TRUE(service);
    const std::optional<NoticeActor> actor = service->actor();
    ASSERT_TRUE(actor);
    EXPECT_EQ(actor->role, "schoolAdmin");
    EXPECT_EQ(actor->schoolId, "school-a");
    EXPECT_EQ(actor->userId, "u-admin");

    // Scheduled without a time, the notice counts as due at once.
    const auto notice = service->createWithLifecycle(
        NoticeLifecycle{.noticeId = {}, .schoolId = "school-a", .status = NoticeLifecycleStatus::scheduled},
        providerNotice("Due"));
    ASSERT_TRUE(notice) << notice.failure().message.toStdString();
    EXPECT_EQ(noticeTitlesOf(readNoticeList(session.container())), QStringList({"Due"}));
    ASSERT_TRUE(service->listVisibleNotices());
    // Listing only starts the publication, so the record is polled while the loop turns; a failed
    // read or a missing record counts as not yet published.
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const auto lifecycle = service->getLifecycle(notice->id);
        return lifecycle && *lifecycle && (*lifecycle)->status == NoticeLifecycleStatus::published;
    }));
}

TEST(CommunicationPlatformProviders, WithoutADocumentDatabaseThereIsNoServiceAndTheListFails) {
    ProviderContainer bare({documentDatabaseProvider.overrideWithValue(nullptr)});
    EXPECT_FALSE(bare.read(communicationPlatformServiceProvider));
    EXPECT_TRUE(readNoticeList(bare).hasError());
}

// Past two pages of notices the list is read a page per turn of the event loop, every notice newest first.
TEST(CommunicationPlatformProviders, TheNoticeListReadsAPagePerTurnAndHoldsEveryNotice) {
    NoticeProvidersSession session(
        AppUser{.uid = "u-admin", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("school-a")});
    // Two full pages and three notices more, so a third page is needed.
    constexpr int count = 2 * CommunicationPlatformService::noticePageSize + 3;
    const DocumentDatabase stored = session.service();
    WriteBatch batch = stored.batch();
    for (int n = 0; n < count; ++n) {
        Notice notice = providerNotice(QStringLiteral("Notice %1").arg(n));
        // Each notice is a minute older than the one before, n = 2 at 07:58, so n is also its
        // place in the newest-first list.
        notice.date = PreciseDateTime(QDateTime(QDate(2026, 5, 4), QTime(8, 0), Qt::LocalTime).addSecs(-60 * n));
        batch.set(stored.collection(QStringLiteral("notices")).doc(QStringLiteral("n-%1").arg(n)),
                  noticeToDocument(notice, QStringLiteral("school-a")));
        if (batch.size() == maxWritesPerCommit) {
            ASSERT_TRUE(batch.commit());
            batch = stored.batch();
        }
    }
    ASSERT_TRUE(batch.commit());
    int turns = 0;
    const AsyncValue<std::vector<Notice>> list = readNoticeList(session.container(), &turns);
    ASSERT_TRUE(list.hasValue());
    ASSERT_EQ(list.value().size(), std::size_t(count));
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(list.value()[std::size_t(n)].title, QStringLiteral("Notice %1").arg(n)) << n;
    // A lower bound only, as other events may add turns.
    EXPECT_GE(turns, 3) << "one page per turn";
}

} // namespace
} // namespace morvik
