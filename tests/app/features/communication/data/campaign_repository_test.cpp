#include "app/features/communication/data/campaign_repository.h"

#include "../communication_test_users.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_campaign_dto.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/domain/channel_provider_registry.h"
#include "app/shell/tenant_access_rule_table.h"
#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/clock.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

using namespace std::chrono_literals;

const QDateTime campaignNow(QDate(2026, 6, 1), QTime(9, 0));
const QString campaignSchool = QStringLiteral("school-a");

// A store whose commits fail while `failing` picks them.
class FaultyCampaignCommits final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        for (const DocumentWrite& write : writes)
            if (failing && failing(write))
                return PlatformError(errorCodes::unavailable, QStringLiteral("Injected failure"));
        return inner_->commit(caller, writes, reads);
    }

    std::function<bool(const DocumentWrite&)> failing;
};

bool queuesOver(const DocumentWrite& write, const char* channel) {
    const DocumentValue* message = write.data.find(QStringLiteral("message"));
    if (!message || !message->isMap()) return false;
    const DocumentValue* written = message->toMap().find(QStringLiteral("channel"));
    return written && written->isText() && written->toText() == QLatin1String(channel);
}

bool writesCampaignStatus(const DocumentWrite& write, const char* status) {
    const DocumentValue* written = write.data.find(QStringLiteral("status"));
    return written && written->isText() && written->toText() == QLatin1String(status);
}

CommunicationCampaign campaignOf(std::vector<CommunicationChannel> channels,
                                 CampaignStatus status = CampaignStatus::sending) {
    CommunicationCampaign campaign;
    campaign.title = QStringLiteral("Sports day");
    campaign.body = QStringLiteral("Friday at nine");
    campaign.category = CommunicationCategory::examReminder;
    campaign.channels = std::move(channels);
    campaign.status = status;
    campaign.createdAt = campaignNow;
    campaign.schoolId = campaignSchool;
    campaign.priority = QStringLiteral("High");
    campaign.audienceRoles = {QStringLiteral("parent"), QStringLiteral("student")};
    campaign.classIds = {QStringLiteral("class-7")};
    campaign.sectionIds = {QStringLiteral("7-a")};
    campaign.userIds = {QStringLiteral("u-1"), QStringLiteral("u-2")};
    campaign.departmentIds = {QStringLiteral("dept-1")};
    return campaign;
}

// The campaigns of one user over a store under the application's rules, with the real queue and the
// mock channel providers on a manual pause.
class CampaignDesk {
public:
    CampaignDesk(const std::shared_ptr<DocumentDatabaseBackend>& backend, ManualClock& clock,
                 const std::shared_ptr<ManualDelayScheduler>& delays, const AppUser& user) {
        const DocumentDatabase asUser(backend, ruledCallerOf(user));
        const auto config = std::make_shared<CommunicationConfigRepository>(asUser);
        const auto log = std::make_shared<CommunicationLogRepository>(asUser, clock);
        const ChannelServiceDeps channels{config, log, &clock};
        const auto queue = std::make_shared<CommunicationQueueService>(
            CommunicationQueueDeps{asUser, config, log, nullptr, std::make_shared<SmsService>(channels),
                                   std::make_shared<EmailService>(channels),
                                   std::make_shared<WhatsAppService>(channels), &clock, user, user.schoolId});
        repository = std::make_unique<CampaignRepository>(CampaignRepositoryDeps{
            asUser, queue, std::make_shared<ChannelProviderRegistry>(buildDefaultChannelRegistry(delays)), &clock,
            user});
    }

    std::unique_ptr<CampaignRepository> repository;
};

class CampaignRepositoryTest : public ::testing::Test {
protected:
    CampaignRepositoryTest() { memory_->setAccessRules(tenantAccessRulesFor(memory_, tenantAccessRuleTable())); }

    DocumentDatabase service() const { return DocumentDatabase(memory_, serviceCallerIdentity()); }
    CampaignDesk deskOf(const AppUser& user) { return CampaignDesk(memory_, clock_, delays_, user); }

    // Starts a dispatch; its outcome once the providers have answered.
    std::optional<FailureOr<void>> dispatched(const CampaignRepository& repository,
                                              const CommunicationCampaign& campaign) {
        std::optional<FailureOr<void>> outcome;
        repository.dispatch(campaign, [&](const FailureOr<void>& result) { outcome = result; });
        delays_->advance(1s);
        return outcome;
    }
    DocumentMap stored(const QString& id) const {
        return service().collection("communication_campaigns").doc(id).get().value().data();
    }
    std::vector<QueuedMessage> queueItems() const {
        std::vector<QueuedMessage> items;
        for (const DocumentSnapshot& d : service().collection("communication_queue").get().value())
            items.push_back(queuedMessageFromDocument(d, clock_.now()).value());
        std::sort(items.begin(), items.end(),
                  [](const QueuedMessage& a, const QueuedMessage& b) { return a.createdAt < b.createdAt; });
        return items;
    }
    CommunicationCampaign saved(CommunicationCampaign campaign) {
        campaign.id = desk_.repository->save(campaign).value();
        return campaign;
    }
    std::vector<CommunicationCampaign> watched(const CampaignRepository& repository,
                                               const std::optional<QString>& schoolId) {
        std::optional<FailureOr<std::vector<CommunicationCampaign>>> seen;
        Subscription watching =
            repository.watch(schoolId, [&](const FailureOr<std::vector<CommunicationCampaign>>& c) { seen = c; });
        EXPECT_TRUE(processEventsUntil([&] { return seen.has_value(); }));
        EXPECT_TRUE(*seen) << seen->failure().message.toStdString();
        return *seen ? seen->value() : std::vector<CommunicationCampaign>{};
    }

    ManualClock clock_{campaignNow};
    std::shared_ptr<ManualDelayScheduler> delays_ = std::make_shared<ManualDelayScheduler>(&clock_);
    std::shared_ptr<FaultyCampaignCommits> memory_ = std::make_shared<FaultyCampaignCommits>(
        std::make_shared<MemoryDocumentDatabase>([this] { return Timestamp::fromDateTime(clock_.now()); }));
    CampaignDesk desk_ = deskOf(adminOfA);
};

TEST_F(CampaignRepositoryTest, PushAndSmsQueueOneItemEachWithTheCampaignsDataAfterTheProvidersAnswer) {
    const CommunicationCampaign campaign =
        saved(campaignOf({CommunicationChannel::fcm, CommunicationChannel::sms}, CampaignStatus::sending));
    std::optional<FailureOr<void>> outcome;
    desk_.repository->dispatch(campaign, [&](const FailureOr<void>& result) { outcome = result; });
    EXPECT_FALSE(outcome) << "it waits for the push provider";
    EXPECT_EQ(stored(campaign.id).value("status").toText(), "sending");
    EXPECT_TRUE(queueItems().empty());

    delays_->advance(1s);
    ASSERT_TRUE(outcome && *outcome) << outcome->failure().message.toStdString();
    const DocumentMap document = stored(campaign.id);
    EXPECT_EQ(document.value("status").toText(), "sent");
    EXPECT_TRUE(document.value("sentAt").isTimestamp());
    EXPECT_EQ(documentMapToJson(document.value("stats").toMap()), (Json{{"queued", 2}}));

    const std::vector<QueuedMessage> items = queueItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].message.channel, CommunicationChannel::fcm);
    EXPECT_EQ(items[1].message.channel, CommunicationChannel::sms);
    const Json data{{"campaignId", toStd(campaign.id)},   {"priority", "High"},
                    {"roles", {"parent", "student"}},     {"classIds", Json::array({"class-7"})},
                    {"sectionIds", Json::array({"7-a"})}, {"userIds", {"u-1", "u-2"}}};
    for (const QueuedMessage& item : items) {
        EXPECT_EQ(item.status, DeliveryStatus::queued);
        EXPECT_EQ(item.message.data, data) << "no department ids are passed on";
        EXPECT_EQ(item.message.title, "Sports day");
        EXPECT_EQ(item.message.category, CommunicationCategory::examReminder);
        EXPECT_EQ(item.message.schoolId, campaignSchool);
        EXPECT_EQ(item.message.audience, CommunicationAudience::all);
    }
}

TEST_F(CampaignRepositoryTest, TheQueuedCountLeavesOutEnqueuesThatFailed) {
    struct Case {
        const char* name;
        std::vector<CommunicationChannel> channels;
        bool smsEnqueueFails;
        qint64 queued;
    };
    const std::vector<Case> cases{
        {"push and SMS", {CommunicationChannel::fcm, CommunicationChannel::sms}, false, 2},
        {"the SMS enqueue failing", {CommunicationChannel::fcm, CommunicationChannel::sms}, true, 1},
        {"no channel", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory_->failing = [&](const DocumentWrite& write) { return c.smsEnqueueFails && queuesOver(write, "sms"); };
        const CommunicationCampaign campaign = saved(campaignOf(c.channels));
        const std::optional<FailureOr<void>> outcome = dispatched(*desk_.repository, campaign);
        ASSERT_TRUE(outcome && *outcome);
        EXPECT_EQ(stored(campaign.id).value("status").toText(), "sent");
        EXPECT_EQ(stored(campaign.id).value("stats").toMap().value("queued").toInteger(), c.queued);
    }
}

TEST_F(CampaignRepositoryTest, ACampaignIsDispatchedOnceWhateverCopiesAskAgain) {
    const CommunicationCampaign draft = saved(campaignOf({CommunicationChannel::sms}, CampaignStatus::draft));
    std::optional<FailureOr<void>> first;
    std::optional<FailureOr<void>> pressedAgain;
    desk_.repository->dispatch(draft, [&](const FailureOr<void>& result) { first = result; });
    desk_.repository->dispatch(draft, [&](const FailureOr<void>& result) { pressedAgain = result; });
    ASSERT_TRUE(pressedAgain) << "refused at once, while the first is under way";
    EXPECT_FALSE(*pressedAgain);
    delays_->advance(1s);
    ASSERT_TRUE(first && *first);

    const std::optional<FailureOr<void>> fromStaleRow = dispatched(*deskOf(teacherOfA).repository, draft);
    ASSERT_TRUE(fromStaleRow);
    EXPECT_FALSE(*fromStaleRow) << "the stored campaign is no draft any more";
    EXPECT_EQ(queueItems().size(), 1u);
    EXPECT_EQ(stored(draft.id).value("status").toText(), "sent") << "a refused dispatch marks nothing failed";

    CommunicationCampaign unsaved = campaignOf({CommunicationChannel::sms});
    unsaved.id = QStringLiteral("never-saved");
    EXPECT_FALSE(dispatched(*desk_.repository, unsaved).value());
    EXPECT_EQ(queueItems().size(), 1u);
}

TEST_F(CampaignRepositoryTest, AnErrorDuringDispatchLeavesTheCampaignFailedAndItsQueuedMessagesQueued) {
    const CommunicationCampaign campaign = saved(campaignOf({CommunicationChannel::whatsapp}));
    memory_->failing = [](const DocumentWrite& write) { return writesCampaignStatus(write, "sent"); };
    const std::optional<FailureOr<void>> outcome = dispatched(*desk_.repository, campaign);
    ASSERT_TRUE(outcome);
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->failure().kind, Failure::Kind::server);
    EXPECT_TRUE(outcome->failure().message.contains("Injected failure"));
    EXPECT_EQ(stored(campaign.id).value("status").toText(), "failed");
    EXPECT_FALSE(stored(campaign.id).contains("sentAt"));
    EXPECT_EQ(queueItems().size(), 1u);

    const CommunicationCampaign unclaimed = saved(campaignOf({CommunicationChannel::sms}, CampaignStatus::draft));
    memory_->failing = [](const DocumentWrite& write) { return writesCampaignStatus(write, "sending"); };
    EXPECT_FALSE(dispatched(*desk_.repository, unclaimed).value());
    EXPECT_EQ(stored(unclaimed.id).value("status").toText(), "failed");
    EXPECT_EQ(queueItems().size(), 1u) << "nothing queued when the status could not move to sending";
}

TEST_F(CampaignRepositoryTest, SavingMergesIntoTheDocumentOfTheCampaignsId) {
    CommunicationCampaign scheduled = campaignOf({CommunicationChannel::email}, CampaignStatus::scheduled);
    const QString id = desk_.repository->save(scheduled).value();
    EXPECT_NE(desk_.repository->save(scheduled).value(), id) << "an empty id makes a new document";
    EXPECT_EQ(stored(id).keys(), (QStringList{"title", "body", "category", "channels", "status", "createdAt",
                                              "schoolId", "priority", "audienceRoles", "departmentIds", "classIds",
                                              "sectionIds", "userIds", "attachmentUrls", "stats"}))
        << "no schedule stored without one";

    ASSERT_TRUE(service().collection("communication_campaigns").doc(id).update({{"sentAt", "2026-05-01T08:00:00"}}));
    scheduled.id = id;
    scheduled.title = QStringLiteral("Sports day moved");
    EXPECT_EQ(desk_.repository->save(scheduled).value(), id);
    EXPECT_EQ(stored(id).value("title").toText(), "Sports day moved");
    EXPECT_EQ(stored(id).value("sentAt").toText(), "2026-05-01T08:00:00") << "a key the campaign lacks survives";
    EXPECT_EQ(*service().collection("communication_campaigns").count(), 2);
}

TEST_F(CampaignRepositoryTest, WatchingListsTheNewestFiftyOfTheSchoolThatHaveACreationTime) {
    for (int minute = 0; minute < 52; ++minute) {
        CommunicationCampaign campaign = campaignOf({});
        campaign.title = QStringLiteral("A%1").arg(minute);
        campaign.createdAt = campaignNow.addSecs(60 * minute);
        ASSERT_TRUE(desk_.repository->save(campaign));
    }
    CommunicationCampaign ofB = campaignOf({});
    ofB.schoolId = QStringLiteral("school-b");
    ofB.createdAt = campaignNow.addDays(1);
    ASSERT_TRUE(service().collection("communication_campaigns").add(communicationCampaignToDocument(ofB)));
    ASSERT_TRUE(
        service().collection("communication_campaigns").add({{"title", "Undated"}, {"schoolId", campaignSchool}}));

    const std::vector<CommunicationCampaign> listed = watched(*desk_.repository, campaignSchool);
    ASSERT_EQ(listed.size(), 50u);
    EXPECT_EQ(listed.front().title, "A51");
    EXPECT_EQ(listed.back().title, "A2");
    EXPECT_TRUE(watched(*desk_.repository, std::nullopt).empty()) << "no school, nothing read";
    const std::vector<CommunicationCampaign> platformWide = watched(*deskOf(platformOperator).repository, QString());
    ASSERT_EQ(platformWide.size(), 50u);
    EXPECT_EQ(platformWide.front().schoolId, "school-b");

    ASSERT_TRUE(service()
                    .collection("communication_campaigns")
                    .add({{"title", 7},
                          {"schoolId", campaignSchool},
                          {"createdAt", Timestamp::fromDateTime(campaignNow.addDays(2))}}));
    std::optional<FailureOr<std::vector<CommunicationCampaign>>> seen;
    Subscription watching = desk_.repository->watch(
        campaignSchool, [&](const FailureOr<std::vector<CommunicationCampaign>>& c) { seen = c; });
    ASSERT_TRUE(processEventsUntil([&] { return seen.has_value(); }));
    EXPECT_FALSE(*seen) << "a malformed document fails the list";
}

TEST_F(CampaignRepositoryTest, OnlyTheSchoolsSendersSaveAndDispatchItsCampaigns) {
    struct Case {
        const AppUser& user;
        bool allowed;
    };
    const std::vector<Case> cases{
        {adminOfA, true}, {teacherOfA, true}, {accountantOfA, false}, {parentOfA, false}, {adminOfB, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.uid.toStdString());
        const CommunicationCampaign draft = saved(campaignOf({CommunicationChannel::sms}, CampaignStatus::draft));
        const std::size_t queuedBefore = queueItems().size();
        const CampaignDesk desk = deskOf(c.user);
        EXPECT_EQ(bool(desk.repository->save(campaignOf({}, CampaignStatus::draft))), c.allowed);
        const std::optional<FailureOr<void>> outcome = dispatched(*desk.repository, draft);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(bool(*outcome), c.allowed);
        EXPECT_EQ(stored(draft.id).value("status").toText(), c.allowed ? "sent" : "draft");
        EXPECT_EQ(queueItems().size(), queuedBefore + (c.allowed ? 1u : 0u));
    }
}

} // namespace
} // namespace morvik::testing
