#include "app/features/communication/presentation/communication_platform_providers.h"

#include "app/core/session/session_providers.h"
#include "app/features/communication/presentation/communication_repository_providers.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class NoticeProvidersSession : public testing::RuledSignedInContainer {
public:
    explicit NoticeProvidersSession(AppUser user) : RuledSignedInContainer(std::move(user)) { start({}); }
};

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

    const auto notice = service->createWithLifecycle(
        NoticeLifecycle{.noticeId = {}, .schoolId = "school-a", .status = NoticeLifecycleStatus::scheduled},
        providerNotice("Due"));
    ASSERT_TRUE(notice) << notice.failure().message.toStdString();
    EXPECT_EQ(noticeTitlesOf(session.container().read(noticeListProvider)), QStringList({"Due"}));
    ASSERT_TRUE(service->listVisibleNotices());
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const auto lifecycle = service->getLifecycle(notice->id);
        return lifecycle && *lifecycle && (*lifecycle)->status == NoticeLifecycleStatus::published;
    }));
}

TEST(CommunicationPlatformProviders, WithoutADocumentDatabaseThereIsNoServiceAndTheListFails) {
    ProviderContainer bare({documentDatabaseProvider.overrideWithValue(nullptr)});
    EXPECT_FALSE(bare.read(communicationPlatformServiceProvider));
    EXPECT_TRUE(bare.read(noticeListProvider).hasError());
}

} // namespace
} // namespace morvik
