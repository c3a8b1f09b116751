/*
 * Exercises the life of a messaging campaign: it is saved, dispatched to an audience found through
 * students, parents and accounts, turned into one queue item per recipient and channel, and
 * settled from what became of those items. Seeding and checking go through a service identity,
 * while the calls under test go through a desk bound to one user, all over the same in-memory
 * store with the application's access rules. Time and provider answers are manual, so a dispatch
 * finishes only while a test runs the event loop and advances the delays. Chosen commits can be
 * made to fail, which shows what a dispatch leaves behind when it breaks off.
 */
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

// One fixed moment serves as both the clock's start and the default creation time, so tests can
// place campaigns relative to it.
const QDateTime campaignNow(QDate(2026, 6, 1), QTime(9, 0));
const QString campaignSchool = QStringLiteral("school-a");

// A store whose commits fail while `failing` picks them.
class FaultyCampaignCommits final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    // One matching write refuses the whole batch before it reaches the inner store, so none of its
    // writes is stored. The caller is not looked at: seeding as the service fails as well while a
    // matching predicate is set.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        for (const DocumentWrite& write : writes)
            if (failing && failing(write))
                return PlatformError(errorCodes::unavailable, QStringLiteral("Injected failure"));
        return inner_->commit(caller, writes, reads);
    }

    // Empty by default, which lets each commit through. A predicate stays in force until a test
    // replaces or clears it.
    std::function<bool(const DocumentWrite&)> failing;
};

// Looks only at the written data, not at the collection, so any document with this status text
// matches. A write without a status, or with one that is not text, does not.
bool writesCampaignStatus(const DocumentWrite& write, const char* status) {
    const DocumentValue* written = write.data.find(QStringLiteral("status"));
    return written && written->isText() && written->toText() == QLatin1String(status);
}

// The id stays empty, so the first save makes a new document. No seeded student, parent or user
// names dept-1, so the recipients come from class-7 and from the user ids a test adds.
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
    campaign.classIds = {QStringLiteral("class-7")};
    campaign.departmentIds = {QStringLiteral("dept-1")};
    return campaign;
}

// The campaigns of one user over a store under the application's rules, with the real queue and the
// mock channel providers on a manual pause.
class CampaignDesk {
public:
    // The queue and the repository share one database handle and therefore one caller. The clock
    // is passed on by address and must outlive the desk.
    CampaignDesk(const std::shared_ptr<DocumentDatabaseBackend>& backend, ManualClock& clock,
                 const std::shared_ptr<ManualDelayScheduler>& delays, const AppUser& user) {
        const DocumentDatabase asUser(backend, ruledCallerOf(user));
        const auto config = std::make_shared<CommunicationConfigRepository>(asUser);
        const auto log = std::make_shared<CommunicationLogRepository>(asUser, clock);
        const ChannelServiceDeps channels{config, log, &clock};
        queue = std::make_shared<CommunicationQueueService>(
            CommunicationQueueDeps{asUser, config, log, nullptr, std::make_shared<SmsService>(channels),
                                   std::make_shared<EmailService>(channels),
                                   std::make_shared<WhatsAppService>(channels), &clock, user, user.schoolId});
        // The repository gets the same queue object that the desk exposes, so a test can process
        // what a dispatch has just queued. The providers wait on `delays` and answer only when it
        // is advanced.
        repository = std::make_unique<CampaignRepository>(CampaignRepositoryDeps{
            asUser, queue, std::make_shared<ChannelProviderRegistry>(buildDefaultChannelRegistry(delays)), &clock,
            user});
    }

    std::shared_ptr<CommunicationQueueService> queue;
    std::unique_ptr<CampaignRepository> repository;
};

class CampaignRepositoryTest : public ::testing::Test {
protected:
    // The members, desk_ included, exist before this body runs. The rules still cover that desk,
    // because it holds the same backend and sends no request until a test uses it.
    CampaignRepositoryTest() { memory_->setAccessRules(tenantAccessRulesFor(memory_, tenantAccessRuleTable())); }

    // Lets the helpers write and read what the user under test may be denied, such as a campaign
    // of school B.
    DocumentDatabase service() const { return DocumentDatabase(memory_, serviceCallerIdentity()); }
    // Another user over the same store, clock and delays, so that one desk sees what another has
    // written.
    CampaignDesk deskOf(const AppUser& user) { return CampaignDesk(memory_, clock_, delays_, user); }

    // Starts a dispatch; its outcome once the providers have answered.
    std::optional<FailureOr<CampaignDispatched>> dispatched(const CampaignRepository& repository,
                                                            const CommunicationCampaign& campaign) {
        // An empty outcome means no answer within 200 turns; a refusal is an answer and arrives as
        // a failure inside the optional.
        std::optional<FailureOr<CampaignDispatched>> outcome;
        repository.dispatch(campaign, [&](const FailureOr<CampaignDispatched>& result) { outcome = result; });
        // The audience is read and the items queued over turns of the event loop, the providers answer
        // after their pause.
        for (int turn = 0; turn < 200 && !outcome; ++turn) {
            // Both steps are needed in each turn: queued work runs only in the event loop, and a
            // provider's pause ends only when the delays advance. The loop stops at the first
            // answer.
            QCoreApplication::processEvents();
            delays_->advance(1s);
        }
        return outcome;
    }
    // A class of students, the first `withMobile` of whose parents (one each) have a mobile number; every
    // parent has an account.
    void seedClass(const QString& classId, int students, int withMobile) {
        for (int at = 0; at < students; ++at) {
            // Ids are built from the class and the index, as in class-7-s0 and class-7-p0, and the
            // tests rely on these forms.
            const QString student = classId + QStringLiteral("-s%1").arg(at);
            const QString parent = classId + QStringLiteral("-p%1").arg(at);
            ASSERT_TRUE(service()
                            .collection("students")
                            .doc(student)
                            .set({{"schoolId", campaignSchool}, {"classId", classId}, {"sectionId", classId + "-a"}}));
            // The record has no class of its own; the link to the student, who carries the
            // classId, is what ties the parent to the class.
            DocumentMap record{{"schoolId", campaignSchool},
                               {"primaryContactName", QStringLiteral("Parent %1").arg(at)},
                               {"linkedStudentIds", DocumentList{student}}};
            // The key is left out altogether for the rest. With 30 students and 25 numbers,
            // parents 0 to 24 get one and 25 to 29 do not. The index is padded to five digits, so
            // parent 24 has +919800000024. Numbering restarts for each class.
            if (at < withMobile)
                record.set("primaryContactNumber", QStringLiteral("+9198000%1").arg(at, 5, 10, QChar('0')));
            ASSERT_TRUE(service().collection("parents").doc(parent).set(record));
            // The account has the same id as the parent record, so a parent can be matched to it
            // by id. It carries the e-mail address but no phone.
            ASSERT_TRUE(service().collection("users").doc(parent).set(
                {{"schoolId", campaignSchool}, {"role", "parent"}, {"email", parent + "@parents.test"}}));
        }
    }
    // Reads the store anew on each call. A map fetched before a settle keeps the old figures, so
    // it has to be fetched again.
    DocumentMap stored(const QString& id) const {
        return service().collection("communication_campaigns").doc(id).get().value().data();
    }
    // Returns the whole collection, not the items of one campaign. Items created at the same
    // moment come in no fixed order, so tests sort the addresses before comparing them.
    std::vector<QueuedMessage> queueItems() const {
        std::vector<QueuedMessage> items;
        for (const DocumentSnapshot& d : service().collection("communication_queue").get().value())
            items.push_back(queuedMessageFromDocument(d, clock_.now()).value());
        std::sort(items.begin(), items.end(),
                  [](const QueuedMessage& a, const QueuedMessage& b) { return a.createdAt < b.createdAt; });
        return items;
    }
    // Saves as the admin of school A, whichever user the test is about, and returns a copy
    // carrying the id that a dispatch needs to find the stored campaign.
    CommunicationCampaign saved(CommunicationCampaign campaign) {
        campaign.id = desk_.repository->save(campaign).value();
        return campaign;
    }
    // Uses EXPECT because GoogleTest's fatal assertions need a function returning void. A failed
    // list is recorded as a test failure and returned as empty, so a test that expects the failure
    // has to watch for itself.
    std::vector<CommunicationCampaign> watched(const CampaignRepository& repository,
                                               const std::optional<QString>& schoolId) {
        std::optional<FailureOr<std::vector<CommunicationCampaign>>> seen;
        Subscription watching =
            repository.watch(schoolId, [&](const FailureOr<std::vector<CommunicationCampaign>>& c) { seen = c; });
        EXPECT_TRUE(processEventsUntil([&] { return seen.has_value(); }));
        EXPECT_TRUE(*seen) << seen->failure().message.toStdString();
        return *seen ? seen->value() : std::vector<CommunicationCampaign>{};
    }

    // Declaration order matters from here on: the scheduler takes the clock's address, the store
    // reads the clock for its timestamps, and the desk is built from all three.
    ManualClock clock_{campaignNow};
    std::shared_ptr<ManualDelayScheduler> delays_ = std::make_shared<ManualDelayScheduler>(&clock_);
    std::shared_ptr<FaultyCampaignCommits> memory_ = std::make_shared<FaultyCampaignCommits>(
        std::make_shared<MemoryDocumentDatabase>([this] { return Timestamp::fromDateTime(clock_.now()); }));
    CampaignDesk desk_ = deskOf(adminOfA);
};

TEST_F(CampaignRepositoryTest, AClassReachesItsParentsOneSmsEachAndCountsThoseWithoutANumber) {
    seedClass(QStringLiteral("class-7"), 30, 25);
    // Class 8 is not addressed. If its four parents were reached as well, the count would be 29
    // instead of 25.
    seedClass(QStringLiteral("class-8"), 4, 4);
    const CommunicationCampaign campaign = saved(campaignOf({CommunicationChannel::sms}));
    const std::optional<FailureOr<CampaignDispatched>> outcome = dispatched(*desk_.repository, campaign);
    ASSERT_TRUE(outcome && *outcome) << outcome->failure().message.toStdString();
    EXPECT_EQ((*outcome)->queued, 25);
    EXPECT_EQ((*outcome)->unreachableText(), "5 parents have no mobile number");

    const std::vector<QueuedMessage> items = queueItems();
    ASSERT_EQ(items.size(), 25u);
    QStringList numbers;
    for (const QueuedMessage& item : items) {
        EXPECT_EQ(item.message.channel, CommunicationChannel::sms);
        EXPECT_EQ(item.message.title, "Sports day");
        EXPECT_FALSE(item.message.audience) << "no broadcast";
        numbers << item.message.recipientAddress.value_or(QString());
    }
    numbers.sort();
    EXPECT_EQ(numbers.front(), "+919800000000");
    EXPECT_EQ(numbers.back(), "+919800000024");
    // removeDuplicates() returns how many entries it dropped, so 0 means that no parent was queued
    // twice.
    EXPECT_EQ(numbers.removeDuplicates(), 0);

    DocumentMap stats = stored(campaign.id).value("stats").toMap();
    EXPECT_EQ(stored(campaign.id).value("status").toText(), "sending") << "queued is not sent";
    EXPECT_EQ(stats.value("queued").toInteger(), 25);
    EXPECT_EQ(documentMapToJson(stats.value("withoutAddress").toMap()), (Json{{"sms", 5}}));
    const DocumentMap unreachable = stats.value("unreachable").toList().at(0).toMap();
    EXPECT_EQ(unreachable.value("names").toList().size(), 5u);
    // Names count from 0 as the parents do, so the first one without a number is Parent 25.
    EXPECT_EQ(unreachable.value("names").toList().at(0).toText(), "Parent 25");

    // The gateway is off: every item goes simulated, and the campaign says so instead of "sent".
    ASSERT_EQ(desk_.queue->processDue().value(), 20);
    // One call takes at most 20 of the waiting items here, so 25 need two calls: 20 and then 5.
    ASSERT_EQ(desk_.queue->processDue().value(), 5);
    const FailureOr<CampaignFigures> figures = desk_.repository->settle(campaign);
    ASSERT_TRUE(figures);
    // Simulated items are counted apart from sent ones, and none is left waiting. Even so the
    // status stays at sending below, since nothing really went out.
    EXPECT_EQ(*figures, (CampaignFigures{.sent = 0, .simulated = 25, .failed = 0, .waiting = 0}));
    stats = stored(campaign.id).value("stats").toMap();
    EXPECT_EQ(stats.value("simulated").toInteger(), 25);
    EXPECT_EQ(stats.value("sent").toInteger(), 0);
    EXPECT_EQ(stored(campaign.id).value("status").toText(), "sending");
}

TEST_F(CampaignRepositoryTest, EachChannelTakesTheAddressItNeeds) {
    // All three parents have an account and an e-mail address, but class-7-p2 has no mobile
    // number.
    seedClass(QStringLiteral("class-7"), 3, 2);
    ASSERT_TRUE(
        service()
            .collection("users")
            .doc("teacher-1")
            .set({{"schoolId", campaignSchool}, {"role", "teacher"}, {"firstName", "Asha"}, {"lastName", "Rao"}}));
    CommunicationCampaign campaign =
        campaignOf({CommunicationChannel::fcm, CommunicationChannel::email, CommunicationChannel::whatsapp});
    // User ids add to the classes already in the audience rather than replacing them, which makes
    // four recipients. The teacher's account has neither an e-mail address nor a phone.
    campaign.userIds = {QStringLiteral("teacher-1")};
    campaign = saved(campaign);
    const std::optional<FailureOr<CampaignDispatched>> outcome = dispatched(*desk_.repository, campaign);
    ASSERT_TRUE(outcome && *outcome);
    // The teacher alone lacks an e-mail address; the teacher and class-7-p2 lack a number. The
    // text says recipients here, where the audience made up of parents alone was called parents.
    EXPECT_EQ((*outcome)->unreachableText(), "1 recipient has no e-mail address; 2 recipients have no mobile number");
    std::map<CommunicationChannel, QStringList> addresses;
    for (const QueuedMessage& item : queueItems())
        addresses[item.message.channel] << item.message.recipientAddress.value_or(QString());
    for (auto& [channel, list] : addresses)
        list.sort();
    EXPECT_EQ(addresses[CommunicationChannel::fcm],
              (QStringList{"class-7-p0", "class-7-p1", "class-7-p2", "teacher-1"}))
        << "a push goes to the account";
    EXPECT_EQ(addresses[CommunicationChannel::email],
              (QStringList{"class-7-p0@parents.test", "class-7-p1@parents.test", "class-7-p2@parents.test"}));
    EXPECT_EQ(addresses[CommunicationChannel::whatsapp], (QStringList{"+919800000000", "+919800000001"}));
}

TEST_F(CampaignRepositoryTest, SendingAgainQueuesOnlyTheRecipientsThatDidNotGo) {
    seedClass(QStringLiteral("class-7"), 6, 6);
    const CommunicationCampaign campaign = saved(campaignOf({CommunicationChannel::sms}));
    // A queue item's id ends with its recipient's id, so this fails the items of two parents. It
    // has to be set after seeding, because the parent and account documents end the same way.
    memory_->failing = [](const DocumentWrite& write) {
        return write.key.id.endsWith(QStringLiteral("class-7-p4")) ||
               write.key.id.endsWith(QStringLiteral("class-7-p5"));
    };
    const std::optional<FailureOr<CampaignDispatched>> first = dispatched(*desk_.repository, campaign);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->queued, 4) << "a failed enqueue is not counted";
    // Processing moves the four stored items on from queued, which lets the final count tell them
    // from the two added later.
    ASSERT_EQ(desk_.queue->processDue().value(), 4);
    memory_->failing = {};

    CommunicationCampaign again = campaign;
    again.status = CampaignStatus::sending;
    const std::optional<FailureOr<CampaignDispatched>> second = dispatched(*desk_.repository, again);
    ASSERT_TRUE(second && *second);
    // Six recipients less the four that already have an item leaves two.
    EXPECT_EQ((*second)->queued, 2) << "the four already sent are not queued again";
    const std::vector<QueuedMessage> items = queueItems();
    EXPECT_EQ(items.size(), 6u);
    // Only the two new items are queued: the second dispatch did not reset the four processed
    // ones.
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const QueuedMessage& item) { return item.status == DeliveryStatus::queued; }),
              2);
}

TEST_F(CampaignRepositoryTest, TheCampaignIsSentOnlyWhenItsItemsAre) {
    struct Case {
        const char* name;
        std::vector<DeliveryStatus> statuses;
        bool simulated;
        const char* status;
    };
    // An item still queued or retrying keeps the campaign at sending, even beside a failed one.
    // With none waiting, one failure makes it failed. It becomes sent only when the items really
    // went, not when they were simulated.
    const std::vector<Case> cases{
        {"all sent", {DeliveryStatus::sent, DeliveryStatus::sent}, false, "sent"},
        {"all simulated", {DeliveryStatus::sent, DeliveryStatus::sent}, true, "sending"},
        {"one waiting to retry", {DeliveryStatus::sent, DeliveryStatus::retrying}, false, "sending"},
        {"one failed, none waiting", {DeliveryStatus::sent, DeliveryStatus::failed}, false, "failed"},
        {"one failed, one queued", {DeliveryStatus::failed, DeliveryStatus::queued}, false, "sending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommunicationCampaign campaign = saved(campaignOf({CommunicationChannel::sms}));
        for (std::size_t at = 0; at < c.statuses.size(); ++at) {
            QueuedMessage item;
            item.id = campaign.id + QStringLiteral("_%1").arg(at);
            item.message.schoolId = campaignSchool;
            // This key ties the item to its campaign. Campaigns of earlier cases stay in the
            // store, so items must be told apart by it.
            item.message.data = Json{{"campaignId", toStd(campaign.id)}};
            item.status = c.statuses[at];
            item.createdAt = campaignNow;
            // A simulated item has the status sent like a real one; the reason is all that sets it
            // apart.
            if (c.simulated) item.simulatedReason = QStringLiteral("the gateway is off");
            ASSERT_TRUE(service().collection("communication_queue").doc(item.id).set(queuedMessageToDocument(item)));
        }
        // Settles the school's campaigns that are at sending without being told which, unlike
        // settle(), which takes one campaign.
        ASSERT_TRUE(desk_.repository->settleSending(campaignSchool));
        EXPECT_EQ(stored(campaign.id).value("status").toText(), c.status);
    }
}

TEST_F(CampaignRepositoryTest, ACampaignIsDispatchedOnceWhateverCopiesAskAgain) {
    seedClass(QStringLiteral("class-7"), 1, 1);
    const CommunicationCampaign draft = saved(campaignOf({CommunicationChannel::sms}, CampaignStatus::draft));
    std::optional<FailureOr<CampaignDispatched>> first;
    std::optional<FailureOr<CampaignDispatched>> pressedAgain;
    desk_.repository->dispatch(draft, [&](const FailureOr<CampaignDispatched>& result) { first = result; });
    // Called before the event loop has run, so the first dispatch cannot have finished. The two
    // callbacks write to separate variables to show which call was refused.
    desk_.repository->dispatch(draft, [&](const FailureOr<CampaignDispatched>& result) { pressedAgain = result; });
    ASSERT_TRUE(pressedAgain) << "refused at once, while the first is under way";
    EXPECT_FALSE(*pressedAgain);
    for (int turn = 0; turn < 50 && !first; ++turn) {
        QCoreApplication::processEvents();
        delays_->advance(1s);
    }
    ASSERT_TRUE(first && *first);

    // The local copy still says draft although the stored campaign is at sending. A desk of its
    // own knows nothing of the first dispatch, so the stored status must decide. A teacher may
    // dispatch, so the role is not the reason for the refusal.
    const std::optional<FailureOr<CampaignDispatched>> fromStaleRow = dispatched(*deskOf(teacherOfA).repository, draft);
    ASSERT_TRUE(fromStaleRow);
    EXPECT_FALSE(*fromStaleRow) << "the stored campaign is no draft any more";
    EXPECT_EQ(queueItems().size(), 1u);
    EXPECT_EQ(stored(draft.id).value("status").toText(), "sending") << "a refused dispatch marks nothing failed";

    // An id alone is not enough: with no document stored under it the dispatch fails and queues
    // nothing.
    CommunicationCampaign unsaved = campaignOf({CommunicationChannel::sms});
    unsaved.id = QStringLiteral("never-saved");
    EXPECT_FALSE(dispatched(*desk_.repository, unsaved).value());
    EXPECT_EQ(queueItems().size(), 1u);
}

TEST_F(CampaignRepositoryTest, AnErrorDuringDispatchLeavesTheCampaignFailedAndItsQueuedMessagesQueued) {
    seedClass(QStringLiteral("class-7"), 1, 1);
    const CommunicationCampaign campaign = saved(campaignOf({CommunicationChannel::whatsapp}));
    // Queueing comes before the write that carries sentAt, so this fault strikes once the message
    // is already in the queue. The later write that marks the campaign failed has no such key and
    // passes.
    memory_->failing = [](const DocumentWrite& write) { return write.data.contains(QStringLiteral("sentAt")); };
    const std::optional<FailureOr<CampaignDispatched>> outcome = dispatched(*desk_.repository, campaign);
    ASSERT_TRUE(outcome);
    ASSERT_FALSE(*outcome);
    EXPECT_EQ(outcome->failure().kind, Failure::Kind::server);
    EXPECT_TRUE(outcome->failure().message.contains("Injected failure"));
    EXPECT_EQ(stored(campaign.id).value("status").toText(), "failed");
    EXPECT_FALSE(stored(campaign.id).contains("sentAt"));
    // The item is not taken back when the dispatch fails.
    EXPECT_EQ(queueItems().size(), 1u);

    // Saving succeeds while the previous fault is still set, because a saved campaign does not
    // include sentAt.
    const CommunicationCampaign unclaimed = saved(campaignOf({CommunicationChannel::sms}, CampaignStatus::draft));
    // Refuses the step from draft to sending. Queue items are written as queued and would pass, so
    // the unchanged count below shows that the dispatch stopped before queueing.
    memory_->failing = [](const DocumentWrite& write) { return writesCampaignStatus(write, "sending"); };
    EXPECT_FALSE(dispatched(*desk_.repository, unclaimed).value());
    EXPECT_EQ(stored(unclaimed.id).value("status").toText(), "failed");
    EXPECT_EQ(queueItems().size(), 1u) << "nothing queued when the status could not move to sending";
}

TEST_F(CampaignRepositoryTest, SavingMergesIntoTheDocumentOfTheCampaignsId) {
    CommunicationCampaign scheduled = campaignOf({CommunicationChannel::email}, CampaignStatus::scheduled);
    const QString id = desk_.repository->save(scheduled).value();
    // save() reports the id but leaves the argument as it was, so the same object saved twice
    // gives two documents.
    EXPECT_NE(desk_.repository->save(scheduled).value(), id) << "an empty id makes a new document";
    // Lists compare element by element, so this fixes the order of the keys as well as their
    // names.
    EXPECT_EQ(stored(id).keys(), (QStringList{"title", "body", "category", "channels", "status", "createdAt",
                                              "schoolId", "priority", "audienceRoles", "departmentIds", "classIds",
                                              "sectionIds", "userIds", "attachmentUrls", "stats"}))
        << "no schedule stored without one";

    // Adds a key that save() does not write, to show that the next save merges instead of
    // replacing the document.
    ASSERT_TRUE(service().collection("communication_campaigns").doc(id).update({{"sentAt", "2026-05-01T08:00:00"}}));
    scheduled.id = id;
    scheduled.title = QStringLiteral("Sports day moved");
    EXPECT_EQ(desk_.repository->save(scheduled).value(), id);
    EXPECT_EQ(stored(id).value("title").toText(), "Sports day moved");
    EXPECT_EQ(stored(id).value("sentAt").toText(), "2026-05-01T08:00:00") << "a key the campaign lacks survives";
    // The two saves without an id made these two documents; the one with an id added none.
    EXPECT_EQ(*service().collection("communication_campaigns").count(), 2);
}

TEST_F(CampaignRepositoryTest, WatchingListsTheNewestFiftyOfTheSchoolThatHaveACreationTime) {
    for (int minute = 0; minute < 52; ++minute) {
        CommunicationCampaign campaign = campaignOf({});
        campaign.title = QStringLiteral("A%1").arg(minute);
        // A0 is created at 09:00 and A51 at 09:51, so the newest fifty run from A51 down to A2,
        // and A0 and A1 fall off the end.
        campaign.createdAt = campaignNow.addSecs(60 * minute);
        ASSERT_TRUE(desk_.repository->save(campaign));
    }
    CommunicationCampaign ofB = campaignOf({});
    ofB.schoolId = QStringLiteral("school-b");
    // A day later than the rest, so it would head the list if school B leaked into it, and it does
    // head the one for the whole platform.
    ofB.createdAt = campaignNow.addDays(1);
    ASSERT_TRUE(service().collection("communication_campaigns").add(communicationCampaignToDocument(ofB)));
    ASSERT_TRUE(
        service().collection("communication_campaigns").add({{"title", "Undated"}, {"schoolId", campaignSchool}}));

    const std::vector<CommunicationCampaign> listed = watched(*desk_.repository, campaignSchool);
    ASSERT_EQ(listed.size(), 50u);
    EXPECT_EQ(listed.front().title, "A51");
    EXPECT_EQ(listed.back().title, "A2");
    EXPECT_TRUE(watched(*desk_.repository, std::nullopt).empty()) << "no school, nothing read";
    // An empty string from the platform operator asks for every school, while nullopt above asks
    // for none.
    const std::vector<CommunicationCampaign> platformWide = watched(*deskOf(platformOperator).repository, QString());
    ASSERT_EQ(platformWide.size(), 50u);
    EXPECT_EQ(platformWide.front().schoolId, "school-b");

    // The title is a number instead of text. The date two days ahead puts the document among the
    // newest fifty, where the list has to read it.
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
    // The admin of school B has a sender's role but the wrong school, while the accountant and the
    // parent have the right school but no sender's role.
    const std::vector<Case> cases{
        {adminOfA, true}, {teacherOfA, true}, {accountantOfA, false}, {parentOfA, false}, {adminOfB, false}};
    ASSERT_TRUE(service()
                    .collection("users")
                    .doc("u-reached")
                    .set({{"schoolId", campaignSchool}, {"role", "staff"}, {"phone", "+919811111111"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user.uid.toStdString());
        CommunicationCampaign addressed = campaignOf({CommunicationChannel::sms}, CampaignStatus::draft);
        addressed.classIds.clear();
        addressed.userIds = {QStringLiteral("u-reached")};
        // Saved by the admin of school A, so a stored draft exists even for users who may not save
        // one. That keeps the dispatch check independent of the save check.
        const CommunicationCampaign draft = saved(addressed);
        // Items of earlier cases stay in the queue, so each case measures its own growth: one item
        // if allowed, none if refused.
        const std::size_t queuedBefore = queueItems().size();
        const CampaignDesk desk = deskOf(c.user);
        EXPECT_EQ(bool(desk.repository->save(campaignOf({}, CampaignStatus::draft))), c.allowed);
        const std::optional<FailureOr<CampaignDispatched>> outcome = dispatched(*desk.repository, draft);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(bool(*outcome), c.allowed);
        // A refused user leaves the campaign a draft; it must not end up marked failed by someone
        // who may not send it.
        EXPECT_EQ(stored(draft.id).value("status").toText(), c.allowed ? "sending" : "draft");
        EXPECT_EQ(queueItems().size(), queuedBefore + (c.allowed ? 1u : 0u));
    }
}

} // namespace
} // namespace morvik::testing
