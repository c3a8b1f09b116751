/*
 * Checks who may save a communication campaign and follows one saved campaign through dispatch.
 * Each session replaces the channel registry with one driven by a hand-moved delay scheduler, so
 * the result arrives only as the test runs events and moves time on. The teacher's case goes
 * through to a queue document; the parent's ends at the refused save.
 */
#include "app/features/communication/presentation/campaign_providers.h"

#include "communication_test_users.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/communication/presentation/communication_queue_providers.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// A signed-in session whose mock channel providers pause until the test moves time on.
class CampaignSession : public RuledSignedInContainer {
public:
    explicit CampaignSession(AppUser user) : RuledSignedInContainer(std::move(user)) {
        start({channelProviderRegistryProvider.overrideWithValue(
            std::make_shared<ChannelProviderRegistry>(buildDefaultChannelRegistry(delays)))});
    }

    // Made by its initializer before the constructor body runs, so start() above can already hand
    // it to the registry.
    std::shared_ptr<ManualDelayScheduler> delays = std::make_shared<ManualDelayScheduler>();
};

CommunicationCampaign providerCampaign() {
    CommunicationCampaign campaign;
    campaign.title = QStringLiteral("Holiday");
    campaign.body = QStringLiteral("School closes on Monday");
    campaign.channels = {CommunicationChannel::email};
    campaign.status = CampaignStatus::sending;
    campaign.createdAt = QDateTime(QDate(2026, 6, 1), QTime(9, 0));
    campaign.schoolId = QStringLiteral("school-a");
    campaign.userIds = {QStringLiteral("u-reader")};
    return campaign;
}

TEST(CampaignProviders, TheSignedInSenderSavesAndDispatchesThroughTheMockProviders) {
    struct Case {
        const AppUser& user;
        bool sends;
    };
    for (const Case& c : std::vector<Case>{{teacherOfA, true}, {parentOfA, false}}) {
        SCOPED_TRACE(c.user.uid.toStdString());
        CampaignSession session(c.user);
        const std::shared_ptr<CampaignRepository> repository = session.container().read(campaignRepositoryProvider);
        ASSERT_TRUE(repository);
        CommunicationCampaign campaign = providerCampaign();
        const FailureOr<QString> id = repository->save(campaign);
        ASSERT_EQ(bool(id), c.sends);
        if (!id) continue;
        campaign.id = *id;
        // The campaign addresses u-reader by id over email, so this user record has to exist
        // before the dispatch reads the audience.
        ASSERT_TRUE(session.service()
                        .collection("users")
                        .doc("u-reader")
                        .set({{"schoolId", "school-a"}, {"role", "teacher"}, {"email", "reader@school-a.test"}}));
        std::optional<FailureOr<CampaignDispatched>> outcome;
        repository->dispatch(campaign, [&](const FailureOr<CampaignDispatched>& result) { outcome = result; });
        EXPECT_FALSE(outcome) << "the audience is read on later turns";
        // Each turn runs the waiting events, then moves the delays on by one second. The limit of
        // 20 makes a dispatch that never reports fail at the assertion below instead of hanging.
        for (int turn = 0; turn < 20 && !outcome; ++turn) {
            QCoreApplication::processEvents();
            session.delays->advance(std::chrono::seconds(1));
        }
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(*outcome);
        EXPECT_EQ(
            session.service().collection("communication_campaigns").doc(*id).get()->data().value("status").toText(),
            "sending");
        // One recipient on one channel makes one queue document.
        EXPECT_EQ(*session.service().collection("communication_queue").count(), 1);
    }
}

} // namespace
} // namespace morvik::testing
