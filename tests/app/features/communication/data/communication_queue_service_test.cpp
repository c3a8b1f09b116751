/*
 * Drives the outbound message queue from enqueue to its final state and checks the stored items,
 * the log entries and the number of sends. A QueueDesk wires a queue service to a store as one
 * user, with push replaced by a recorder, while checks read the same store as the service caller.
 * Commits can be made to fail by a predicate, which leaves an item claimed just as a stopped
 * program would. Time comes from a manual clock shared by store, queue and timers, so retries and
 * stale claims fall due only when a test moves it. The later tests let a CommunicationQueueRunner
 * start the passes instead of calling processDue.
 */
#include "app/features/communication/data/communication_queue_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/communication/data/communication_queue_runner.h"

#include "../communication_test_users.h"

#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/domain/queue_push_messaging.h"
#include "app/shell/tenant_access_rule_table.h"
#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/clock.h"
#include "support/console_capture.h"
#include "support/forwarding_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

const QString queueSchool = QStringLiteral("school-a");

// Push messaging as the queue sees it: each send to a user writes its notification record and log
// entry under the keys the queue gives, as push messaging does; a hook runs during a send.
class RecordingPush final : public QueuePushMessaging {
public:
    explicit RecordingPush(DocumentDatabase store) : store_(std::move(store)) {}

    // Counts the call first, then runs the hook, then fails or writes. A failing send is therefore
    // counted but leaves no records. Because the records go under the caller's keys, sending the
    // same attempt again replaces them instead of adding more.
    SendResult sendToUser(const QString& userId, const QString& title, const QString&, CommunicationCategory,
                          const std::optional<QString>& schoolId, const Json&, const PushSendKeys& keys) override {
        ++userSends;
        // The hook is taken out before it is called, so it runs once, and a send started from
        // inside it does not enter it again.
        if (duringSend) std::exchange(duringSend, nullptr)();
        if (failuresLeft > 0) {
            --failuresLeft;
            return SendResult::fail(QStringLiteral("device offline"));
        }
        EXPECT_TRUE(
            store_.collection("notifications").doc(keys.notificationId).set({{"userId", userId}, {"title", title}}));
        EXPECT_TRUE(store_.collection("communication_logs")
                        .doc(keys.logId)
                        .set({{"channel", "fcm"}, {"userId", userId}, {"schoolId", schoolId.value_or("")}}));
        // The queue stores this id as the item's provider message id.
        return SendResult::ok(keys.notificationId);
    }

    int userSends = 0;
    int failuresLeft = 0;
    std::function<void()> duringSend;

private:
    DocumentDatabase store_;
};

// A store whose commits of a chosen kind fail while `failing` says so.
class FaultyCommits final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    // The predicate sees the whole batch. When it returns true nothing is passed to the inner
    // store, so none of the writes in that commit take effect. An empty predicate lets all commits
    // through.
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        if (failing && failing(writes))
            return PlatformError(errorCodes::unavailable, QStringLiteral("Injected failure"));
        return inner_->commit(caller, writes, reads);
    }

    std::function<bool(const std::vector<DocumentWrite>&)> failing;
};

// True if at least one write in the batch sets a text field `status` to the given value. Writes
// without that field, or with another kind of value in it, do not match.
bool writesStatus(const std::vector<DocumentWrite>& writes, const char* status) {
    return std::any_of(writes.begin(), writes.end(), [&](const DocumentWrite& write) {
        const DocumentValue* written = write.data.find(QStringLiteral("status"));
        return written && written->isText() && written->toText() == QLatin1String(status);
    });
}

// Without a phone number the message fails on each attempt with "Missing phone number", which
// gives the retry tests a repeatable failure that needs no gateway.
OutboundMessage smsTo(std::optional<QString> phone, const QString& title = QStringLiteral("Fees")) {
    OutboundMessage message;
    message.channel = CommunicationChannel::sms;
    message.category = CommunicationCategory::feeReminder;
    message.title = title;
    message.body = QStringLiteral("Pay by Friday");
    message.schoolId = queueSchool;
    message.recipientAddress = std::move(phone);
    return message;
}

OutboundMessage pushTo(const QString& userId) {
    OutboundMessage message;
    message.channel = CommunicationChannel::fcm;
    message.title = QStringLiteral("Results");
    message.schoolId = queueSchool;
    message.userId = userId;
    return message;
}

// One queue over one store, under the application's rules, as a user of school A.
class QueueDesk {
public:
    // The queue, its configuration and its log act as the given user under the access rules, while
    // the push recorder writes as the service caller. The clock is kept by address and must
    // outlive the desk.
    QueueDesk(std::shared_ptr<DocumentDatabaseBackend> backend, ManualClock& clock, const AppUser& user = adminOfA,
              std::optional<QString> schoolId = queueSchool)
        : backend_(std::move(backend)), push(std::make_shared<RecordingPush>(service())) {
        const DocumentDatabase asUser(backend_, ruledCallerOf(user));
        const auto config = std::make_shared<CommunicationConfigRepository>(asUser);
        const auto log = std::make_shared<CommunicationLogRepository>(asUser, clock);
        const ChannelServiceDeps channels{config, log, &clock};
        queue = std::make_unique<CommunicationQueueService>(CommunicationQueueDeps{
            asUser, config, log, push, std::make_shared<SmsService>(channels), std::make_shared<EmailService>(channels),
            std::make_shared<WhatsAppService>(channels), &clock, user, std::move(schoolId)});
    }

    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }

    // Must stay ahead of `push`: members are initialised in this order, and building the recorder
    // calls service(), which reads the backend.
    std::shared_ptr<DocumentDatabaseBackend> backend_;
    std::shared_ptr<RecordingPush> push;
    std::unique_ptr<CommunicationQueueService> queue;
};

class CommunicationQueueTest : public ::testing::Test {
protected:
    // The desk already exists when this body runs, but it shares the backend, so the rules are in
    // place before the first request of a test.
    CommunicationQueueTest() { ruled(memory_); }

    static void ruled(const std::shared_ptr<DocumentDatabaseBackend>& backend) {
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
    }
    // Moves the clock on by a second before storing, so items get distinct creation times.
    // Expected times must count this: the first item of a test is made at 09:00:01, not at
    // 09:00:00.
    QString enqueue(const OutboundMessage& message) {
        clock_.advanceSeconds(1); // items queue in order
        const FailureOr<QString> id = desk_.queue->enqueue(message);
        EXPECT_TRUE(id) << id.failure().message.toStdString();
        return id ? *id : QString();
    }
    // Reads as the service caller, so a check does not depend on what the desk's user may see.
    QueuedMessage item(const QString& id) const {
        return queuedMessageFromDocument(desk_.service().collection("communication_queue").doc(id).get().value(),
                                         clock_.now())
            .value();
    }
    DocumentMap stored(const QString& id) const {
        return desk_.service().collection("communication_queue").doc(id).get().value().data();
    }
    std::vector<CommunicationLog> logs() const {
        std::vector<CommunicationLog> entries;
        for (const DocumentSnapshot& d : desk_.service().collection("communication_logs").get().value())
            entries.push_back(communicationLogFromDocument(d, clock_.now()).value());
        return entries;
    }
    // Stores a configuration under the school's id, where the queue looks up its limits.
    // `maxRetries` counts all attempts including the first, and `backoff` is the wait in seconds
    // after the first failure.
    void setRetryPolicy(qint64 maxRetries, qint64 backoff) {
        CommunicationConfig config;
        config.schoolId = queueSchool;
        config.rateLimits.maxRetries = maxRetries;
        config.rateLimits.retryBackoffSeconds = backoff;
        ASSERT_TRUE(desk_.service()
                        .collection("communication_config")
                        .doc(queueSchool)
                        .set(documentMapFromJson(communicationConfigToJson(config))));
    }
    // Writes the document straight into the collection, past enqueue, so that it can carry an
    // `audience` field and no user.
    void storeBroadcast(const QString& id) {
        QueuedMessage broadcast;
        broadcast.id = id;
        broadcast.message.channel = CommunicationChannel::fcm;
        broadcast.message.schoolId = queueSchool;
        broadcast.createdAt = clock_.now();
        DocumentMap document = queuedMessageToDocument(broadcast);
        document.set("audience", "all");
        ASSERT_TRUE(desk_.service().collection("communication_queue").doc(id).set(document));
    }

    ConsoleCapture console_;
    // The order of the next three members matters: the store takes its timestamps from the clock,
    // and the desk is built on both.
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    std::shared_ptr<FaultyCommits> memory_ = std::make_shared<FaultyCommits>(
        std::make_shared<MemoryDocumentDatabase>([this] { return Timestamp::fromDateTime(clock_.now()); }));
    QueueDesk desk_{memory_, clock_};
};

TEST_F(CommunicationQueueTest, AFailingItemRetriesAfterThirtyAndSixtySecondsThenFailsWithOneLogEntry) {
    const QString id = enqueue(smsTo(std::nullopt));
    EXPECT_EQ(item(id).status, DeliveryStatus::queued);
    EXPECT_EQ(item(id).attempts, 0);

    // The result counts items that were tried, not items delivered, so a failed attempt also gives
    // 1.
    EXPECT_EQ(desk_.queue->processDue().value(), 1);
    EXPECT_EQ(item(id).status, DeliveryStatus::retrying);
    // The wait doubles from one attempt to the next. The item is made and tried at 09:00:01, so it
    // falls due at 09:00:31. The second failure, at that moment, adds 60 seconds and gives
    // 09:01:31.
    EXPECT_EQ(item(id).nextRetryAt, clock_.now().addSecs(30));
    EXPECT_EQ(item(id).lastError, "Missing phone number");
    EXPECT_EQ(console_.matching("[Queue] retry").value(0),
              "[Queue] retry " + id + " attempt=1 next=2026-06-01 09:00:31.000 err=Missing phone number");

    clock_.advanceSeconds(29);
    EXPECT_EQ(desk_.queue->processDue().value(), 0) << "not due yet";
    clock_.advanceSeconds(1);
    EXPECT_EQ(desk_.queue->processDue().value(), 1) << "due exactly now";
    EXPECT_EQ(item(id).nextRetryAt, clock_.now().addSecs(60));
    // A failure that will be retried is kept on the item only. The log entry comes with the final
    // failure.
    EXPECT_TRUE(logs().empty());

    clock_.advanceSeconds(60);
    EXPECT_EQ(desk_.queue->processDue().value(), 1);
    const QueuedMessage failed = item(id);
    EXPECT_EQ(failed.status, DeliveryStatus::failed);
    // The third failure reaches the default limit of three attempts, so no further retry is
    // planned.
    EXPECT_EQ(failed.attempts, 3);
    // The final state also drops the claim, leaving nothing that could later be taken for a run in
    // progress.
    EXPECT_FALSE(stored(id).contains("claimedAt"));
    const std::vector<CommunicationLog> entries = logs();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, DeliveryStatus::failed);
    EXPECT_EQ(entries[0].error, "Missing phone number");
    EXPECT_EQ(entries[0].attempts, 3);
    EXPECT_EQ(entries[0].title, "Fees");
    EXPECT_EQ(entries[0].schoolId, queueSchool);
    EXPECT_EQ(entries[0].metadata, Json::object());
    EXPECT_EQ(desk_.queue->processDue().value(), 0) << "failed is final";

    // One more attempt, and its own entry.
    ASSERT_TRUE(desk_.queue->retryNow(id));
    EXPECT_EQ(item(id).status, DeliveryStatus::failed);
    // Retrying by hand goes past the limit: attempt 4 is made although three were allowed. It
    // fails for good at once and adds a second entry beside that of attempt 3.
    EXPECT_EQ(item(id).attempts, 4);
    EXPECT_EQ(logs().size(), 2u);
}

TEST_F(CommunicationQueueTest, TheSchoolsRetryLimitDecides) {
    setRetryPolicy(1, 10);
    const QString id = enqueue(smsTo(std::nullopt));
    // With a limit of 1 the first attempt is also the last, so the backoff of 10 seconds is not
    // used.
    EXPECT_EQ(desk_.queue->process(id).value().status, DeliveryStatus::failed) << "the first failure is final";
    EXPECT_EQ(logs().size(), 1u);
}

TEST_F(CommunicationQueueTest, ASimulatedSendEndsSentWithTheChannelsOwnEntryOnly) {
    // No configuration is stored for the school here, and the SMS channel then simulates the send
    // instead of needing a gateway.
    const QString id = enqueue(smsTo(QStringLiteral("+919800000001")));
    EXPECT_EQ(desk_.queue->process(id).value().status, DeliveryStatus::sent);
    const QueuedMessage sent = item(id);
    EXPECT_TRUE(sent.providerMessageId.value_or("").startsWith("sms_sim_"));
    EXPECT_TRUE(sent.sentAt.has_value());
    EXPECT_EQ(sent.lastError, std::nullopt);
    const std::vector<CommunicationLog> entries = logs();
    // The channel has logged the send itself, so the queue must not add an entry of its own. That
    // differs from the final failure of an item, where the queue does write one.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, id + "_1") << "keyed by the item and attempt";
    // A finished item is refused by both process and retryNow, and the refusal leaves the log as
    // it was.
    const FailureOr<DeliveryOutcome> again = desk_.queue->process(id);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().message, "Queue item already sent");
    EXPECT_EQ(desk_.queue->retryNow(id).failure().message, "Queue item already sent");
    EXPECT_EQ(logs().size(), 1u);
    EXPECT_EQ(desk_.queue->process("ghost").failure().message, "Queue item not found");
}

TEST_F(CommunicationQueueTest, ALiveSendWithoutAGatewayIsRetriedAndFailsVisibly) {
    CommunicationConfig config;
    config.schoolId = queueSchool;
    // Enabling SMS with a key set turns simulation off. As no gateway is connected, the attempt
    // has to fail openly and not pass as sent.
    config.sms.enabled = true;
    config.sms.apiKeyPlaceholder = QStringLiteral("provisioned");
    ASSERT_TRUE(desk_.service()
                    .collection("communication_config")
                    .doc(queueSchool)
                    .set(documentMapFromJson(communicationConfigToJson(config))));
    const QString id = enqueue(smsTo(QStringLiteral("+919800000001")));
    EXPECT_EQ(desk_.queue->process(id).value().status, DeliveryStatus::retrying);
    EXPECT_EQ(item(id).lastError, "SMS gateway not connected");
    // retryNow does not wait for the planned time: the clock stands still, yet these two calls
    // make attempts 2 and 3. The calls succeed even though the delivery fails, as their result
    // tells whether the attempt was carried out.
    EXPECT_TRUE(desk_.queue->retryNow(id));
    EXPECT_TRUE(desk_.queue->retryNow(id));
    EXPECT_EQ(item(id).status, DeliveryStatus::failed);
    // Each attempt's own failed entry, and the queue's final one.
    EXPECT_EQ(logs().size(), 4u);
    for (const CommunicationLog& entry : logs())
        EXPECT_EQ(entry.status, DeliveryStatus::failed);
}

TEST_F(CommunicationQueueTest, TheLimitOfTwentyComesBeforeTheDueTest) {
    std::vector<QString> early;
    for (int i = 0; i < 20; ++i)
        early.push_back(enqueue(smsTo(std::nullopt)));
    // The items are made at seconds 1 to 20 and all fail at second 20, so they fall due again
    // together at second 50.
    EXPECT_EQ(desk_.queue->processDue().value(), 20) << "each fails once and waits";
    const QString young = enqueue(smsTo(QStringLiteral("+919800000001")));
    // The pass picks the 20 oldest open items first and only then drops those not yet due. Waiting
    // items therefore fill the batch, and a newer item that could go at once is not reached.
    EXPECT_EQ(desk_.queue->processDue().value(), 0) << "the 20 oldest all wait";
    EXPECT_EQ(item(young).status, DeliveryStatus::queued);
    clock_.advanceSeconds(30);
    // At second 51 all 20 are due again and take up the whole batch, so the young item still has
    // to wait.
    EXPECT_EQ(desk_.queue->processDue().value(), 20);
    EXPECT_EQ(item(young).status, DeliveryStatus::queued);
}

// A broadcast document (of an earlier program) and a push for no user both end failed with the reason,
// instead of waiting in the queue for ever.
TEST_F(CommunicationQueueTest, APushForNoUserEndsFailedWithItsReason) {
    // With two attempts allowed, the first pass leaves the pushes without a user retrying and the
    // second, 30 seconds later, ends them.
    setRetryPolicy(2, 30);
    storeBroadcast(QStringLiteral("broadcast-1"));
    const QString toUser = enqueue(pushTo(QStringLiteral("parent-1")));
    OutboundMessage everyone = pushTo(QString());
    everyone.userId = std::nullopt;
    const QString toAll = enqueue(everyone);
    EXPECT_EQ(desk_.queue->processDue().value(), 3);
    EXPECT_EQ(item(toUser).status, DeliveryStatus::sent);
    // The provider id is the notification key the queue handed to the push, made from the item's
    // own id.
    EXPECT_EQ(item(toUser).providerMessageId, "q_" + toUser);
    // The two items without a user were turned away before push messaging was called.
    EXPECT_EQ(desk_.push->userSends, 1);
    clock_.advanceSeconds(30);
    EXPECT_EQ(desk_.queue->processDue().value(), 2) << "the retries fall due";
    for (const QString& id : {QStringLiteral("broadcast-1"), toAll}) {
        EXPECT_EQ(item(id).status, DeliveryStatus::failed) << id.toStdString();
        EXPECT_EQ(item(id).lastError, "A push needs a recipient user");
    }
    EXPECT_EQ(desk_.queue->processDue().value(), 0) << "nothing is left waiting";
    EXPECT_EQ(desk_.push->userSends, 1);
}

TEST_F(CommunicationQueueTest, OverlappingRunsSendAnItemOnce) {
    const QString id = enqueue(pushTo(QStringLiteral("parent-1")));
    std::optional<FailureOr<DeliveryOutcome>> overlapping;
    // Starts a second process of the same item while the first is still sending. The claim is
    // stored before the send, so the inner call finds the item taken.
    desk_.push->duringSend = [&] { overlapping = desk_.queue->process(id); };
    EXPECT_EQ(desk_.queue->process(id).value().status, DeliveryStatus::sent);
    ASSERT_TRUE(overlapping);
    ASSERT_FALSE(*overlapping);
    EXPECT_EQ(overlapping->failure().message, "Queue item is being processed");
    EXPECT_EQ(desk_.push->userSends, 1);
    // The refused call did not count as an attempt.
    EXPECT_EQ(item(id).attempts, 1);
}

TEST_F(CommunicationQueueTest, ARunStoppedAfterItsSendIsRepeatedIntoTheSameDocumentsOnceItsClaimIsStale) {
    const QString id = enqueue(pushTo(QStringLiteral("parent-1")));
    // Lets the claim through, as it writes "processing", and the push records too, as they have no
    // status field. Only the commit of the outcome fails, so the message is out but the item still
    // looks unfinished.
    memory_->failing = [](const std::vector<DocumentWrite>& writes) { return writesStatus(writes, "sent"); };
    EXPECT_FALSE(desk_.queue->process(id)) << "the outcome was not stored";
    memory_->failing = nullptr;
    EXPECT_EQ(item(id).status, DeliveryStatus::processing);
    EXPECT_EQ(desk_.push->userSends, 1);

    // A second desk on the same store stands for the program after a restart. It has its own push
    // recorder, whose count starts at zero.
    QueueDesk restarted(memory_, clock_);
    clock_.advanceSeconds(299);
    EXPECT_EQ(restarted.queue->processDue().value(), 0) << "a claim 299 s old is a live run's";
    EXPECT_EQ(restarted.queue->process(id).failure().message, "Queue item is being processed");
    // The claim is now 301 seconds old and may be taken over. The two checks bracket the stale age
    // between 299 and 301 seconds.
    clock_.advanceSeconds(2);
    EXPECT_EQ(restarted.queue->processDue().value(), 1);
    EXPECT_EQ(item(id).status, DeliveryStatus::sent);
    // Taking over a claim keeps the attempt number. The keys are built from item and attempt, so
    // the second send lands in the same notification and log entry: two sends, one record of each.
    EXPECT_EQ(item(id).attempts, 1) << "the same attempt, repeated";
    EXPECT_EQ(restarted.push->userSends, 1);
    EXPECT_EQ(*desk_.service().collection("notifications").count(), 1);
    ASSERT_EQ(logs().size(), 1u);
    EXPECT_EQ(logs()[0].id, id + "_1");
}

TEST_F(CommunicationQueueTest, RetryNowMovesAStaleClaimOnAtOnce) {
    const QString id = enqueue(smsTo(QStringLiteral("+919800000001")));
    memory_->failing = [](const std::vector<DocumentWrite>& writes) { return writesStatus(writes, "sent"); };
    EXPECT_FALSE(desk_.queue->process(id));
    memory_->failing = nullptr;
    // At 301 seconds the claim is stale. A younger one would be refused as belonging to a run in
    // progress.
    clock_.advanceSeconds(301);
    ASSERT_TRUE(desk_.queue->retryNow(id));
    EXPECT_EQ(item(id).status, DeliveryStatus::sent);
    ASSERT_EQ(logs().size(), 1u) << "the repeated send rewrote its entry";
}

TEST_F(CommunicationQueueTest, SendingNeedsTheRoutesPermissions) {
    const QString id = enqueue(smsTo(std::nullopt));
    const QueueDesk teacher(memory_, clock_, teacherOfA);
    // The message has no phone number and is not delivered, but process still succeeds: a failed
    // delivery is an outcome, while a missing permission is a failure of the call.
    EXPECT_TRUE(teacher.queue->process(id)) << "a teacher sends with communicationsView";
    const FailureOr<int> due = teacher.queue->processDue();
    ASSERT_FALSE(due);
    EXPECT_TRUE(due.failure().message.startsWith("Permission denied: "));
    const QueueDesk accountant(memory_, clock_, accountantOfA);
    EXPECT_FALSE(accountant.queue->enqueue(smsTo(std::nullopt)));
    EXPECT_FALSE(accountant.queue->process(id));
    EXPECT_FALSE(accountant.queue->retryNow(id));
}

TEST_F(CommunicationQueueTest, AFailedEnqueueIsTheCallersFailure) {
    // Refuses all commits, so the item cannot be stored. The caller must get a failure and not the
    // id of an item that does not exist.
    memory_->failing = [](const std::vector<DocumentWrite>&) { return true; };
    const FailureOr<QString> id = desk_.queue->enqueue(smsTo(std::nullopt));
    ASSERT_FALSE(id);
    EXPECT_EQ(id.failure().kind, Failure::Kind::server);
}

// Two programs on one embedded cloud, their runs overlapping: each item is sent once.
TEST(CommunicationQueueOnOneCloud, TwoServicesRunningTogetherSendEachItemOnce) {
    ConsoleCapture console;
    // Declared before the desks so that it is destroyed after them, when their databases on this
    // folder are already released.
    TemporaryFolder folder;
    ManualClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    // Each call opens a separate database object on the same folder, so the two desks share stored
    // data but no memory. The rules are set on each backend in turn.
    const auto open = [&] {
        auto opened =
            SqliteDocumentDatabase::open(folder.path(), [&clock] { return Timestamp::fromDateTime(clock.now()); });
        EXPECT_TRUE(opened);
        std::shared_ptr<DocumentDatabaseBackend> backend(std::move(*opened));
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        return backend;
    };
    QueueDesk first(open(), clock);
    QueueDesk second(open(), clock);
    std::vector<QString> ids;
    for (int i = 0; i < 5; ++i) {
        clock.advanceSeconds(1);
        ids.push_back(first.queue->enqueue(pushTo(QStringLiteral("user-%1").arg(i))).value());
    }
    std::optional<FailureOr<int>> secondRun;
    // Runs the whole second pass inside the first send of the first pass, when that pass has
    // already begun its work and holds a claim.
    first.push->duringSend = [&] { secondRun = second.queue->processDue(); };
    const FailureOr<int> firstRun = first.queue->processDue();
    ASSERT_TRUE(firstRun);
    ASSERT_TRUE(secondRun && *secondRun);
    // Only the sums are fixed, not how the five items are shared out. An item the other run has
    // dealt with must be neither sent nor counted again.
    EXPECT_EQ(*firstRun + **secondRun, 5);
    EXPECT_EQ(first.push->userSends + second.push->userSends, 5);
    EXPECT_EQ(*first.service().collection("notifications").count(), 5);
    for (const QString& id : ids)
        EXPECT_EQ(
            first.service().collection("communication_queue").doc(id).get().value().data().value("status").toText(),
            "sent");
}

TEST_F(CommunicationQueueTest, ACancelledItemIsNeverSentAndASentOneCannotBeCancelled) {
    const QString waiting = enqueue(pushTo(QStringLiteral("parent-1")));
    const QString sent = enqueue(pushTo(QStringLiteral("parent-2")));
    ASSERT_EQ(desk_.queue->process(sent).value().status, DeliveryStatus::sent);
    ASSERT_TRUE(desk_.queue->cancel(waiting));
    EXPECT_EQ(item(waiting).status, DeliveryStatus::cancelled);
    EXPECT_EQ(desk_.queue->cancel(sent).failure().message, "Queue item already sent");
    // Neither a cancelled nor a sent item is picked up by a pass, so the single send counted below
    // is the one to parent-2.
    EXPECT_EQ(desk_.queue->processDue().value(), 0);
    EXPECT_EQ(desk_.queue->outcomeOf(waiting).value().status, DeliveryStatus::cancelled);
    EXPECT_EQ(desk_.push->userSends, 1);
}

// The queue run by itself on the manual clock: no button, no call of processDue by the test.
class CommunicationQueueRunning : public CommunicationQueueTest {
protected:
    // The runner asks for its service through a callback. The desk owns the queue, so the shared
    // pointer given here has a deleter that does nothing, and the desk must outlive the runner.
    std::unique_ptr<CommunicationQueueRunner> runnerOver(const QueueDesk& desk) {
        return std::make_unique<CommunicationQueueRunner>(
            [&desk]() -> std::shared_ptr<const CommunicationQueueService> {
                return std::shared_ptr<const CommunicationQueueService>(desk.queue.get(), [](auto*) {});
            },
            delays_);
    }
    // Advances the scheduler, which moves the shared clock along and runs the delays that fall
    // due. A wait of 0 runs what is already due without moving time.
    void wait(qint64 seconds) { delays_.advance(std::chrono::seconds(seconds)); }

    ManualDelayScheduler delays_{&clock_};
};

TEST_F(CommunicationQueueRunning, ARetryingItemIsSentWhenDueWithoutAnyButton) {
    setRetryPolicy(3, 30);
    const QString id = enqueue(pushTo(QStringLiteral("parent-1")));
    // The first push fails and later ones succeed, so the item needs exactly one retry.
    desk_.push->failuresLeft = 1;
    const auto runner = runnerOver(desk_);
    runner->start();
    EXPECT_EQ(item(id).status, DeliveryStatus::retrying) << "the run at start tried it";
    EXPECT_EQ(item(id).lastError, "device offline");
    // The retry is due after 30 seconds, but nothing looks at the queue until the timer's next
    // pass, 60 seconds after the start. At 59 seconds the item is overdue and still waiting.
    wait(59);
    EXPECT_EQ(item(id).status, DeliveryStatus::retrying);
    wait(1);
    EXPECT_EQ(item(id).status, DeliveryStatus::sent) << "the run of the timer sent it";
    EXPECT_EQ(item(id).attempts, 2);
    EXPECT_EQ(desk_.push->userSends, 2);
    const QString later = enqueue(pushTo(QStringLiteral("parent-2")));
    wait(60);
    EXPECT_EQ(item(later).status, DeliveryStatus::sent) << "a new item goes on the next run";
}

TEST_F(CommunicationQueueRunning, ARunAskedForDuringARunWaitsForItAndGoesOnce) {
    const QString id = enqueue(pushTo(QStringLiteral("parent-1")));
    const auto runner = runnerOver(desk_);
    bool runningWhenAsked = false;
    desk_.push->duringSend = [&] {
        runningWhenAsked = runner->isRunning();
        // Asked from inside a send, this must only note the wish. Starting a pass here would nest
        // it in the one under way.
        runner->runDue(); // the connection came back meanwhile
    };
    runner->start();
    EXPECT_TRUE(runningWhenAsked);
    EXPECT_EQ(runner->passes(), 1) << "not a second run inside the first";
    EXPECT_EQ(desk_.push->userSends, 1);
    wait(0);
    EXPECT_EQ(runner->passes(), 2) << "the asked run follows on the next turn";
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(item(id).status, DeliveryStatus::sent);
    // The second pass finds the item already sent and has nothing to do.
    EXPECT_EQ(desk_.push->userSends, 1);
}

TEST_F(CommunicationQueueRunning, AWholeBatchGoesOnWithTheNextOnALaterTurn) {
    std::vector<QString> ids;
    // Five more than one pass takes, so the first pass comes back full.
    for (int n = 0; n < CommunicationQueueService::dueBatchSize + 5; ++n)
        ids.push_back(enqueue(pushTo(QStringLiteral("parent-%1").arg(n))));
    const auto runner = runnerOver(desk_);
    runner->start();
    EXPECT_EQ(desk_.push->userSends, CommunicationQueueService::dueBatchSize);
    // No time passes here: a full batch makes the runner plan the next pass for the following turn
    // instead of waiting for its timer.
    wait(0);
    EXPECT_EQ(desk_.push->userSends, CommunicationQueueService::dueBatchSize + 5);
    for (const QString& id : ids)
        EXPECT_EQ(item(id).status, DeliveryStatus::sent);
}

// The program stops while a send is stored: the next program's runner takes the claim over once it is
// stale and sends the item once, rewriting the same records.
TEST_F(CommunicationQueueRunning, ARestartInTheMiddleLosesAndDuplicatesNothing) {
    const QString first = enqueue(pushTo(QStringLiteral("parent-1")));
    const QString second = enqueue(pushTo(QStringLiteral("parent-2")));
    memory_->failing = [](const std::vector<DocumentWrite>& writes) { return writesStatus(writes, "sent"); };
    {
        // The inner block destroys this runner before the failure is lifted, so it cannot run
        // another pass and finish the item itself.
        const auto stopping = runnerOver(desk_);
        stopping->start();
    }
    memory_->failing = nullptr;
    EXPECT_EQ(item(first).status, DeliveryStatus::processing);
    EXPECT_EQ(desk_.push->userSends, 1) << "the run ended at the first failure";

    QueueDesk restarted(memory_, clock_);
    const auto runner = runnerOver(restarted);
    runner->start();
    EXPECT_EQ(item(first).status, DeliveryStatus::processing) << "a fresh claim is a live run's";
    // The stopped run never reached the second item, so it had no claim on it and the new runner
    // could send it at once.
    EXPECT_EQ(item(second).status, DeliveryStatus::sent);
    wait(6 * 60); // the first tick after the claim is older than the stale age
    EXPECT_EQ(item(first).status, DeliveryStatus::sent);
    EXPECT_EQ(item(first).attempts, 1) << "the same attempt, repeated";
    // The first item was sent twice, once by each program, but both sends used the same keys. That
    // leaves one notification and one log entry per item.
    EXPECT_EQ(*desk_.service().collection("notifications").count(), 2);
    EXPECT_EQ(logs().size(), 2u);
    EXPECT_EQ(desk_.push->userSends + restarted.push->userSends, 3) << "the stopped send, then one per item";
}

} // namespace
} // namespace morvik::testing
