// What a user of school A reaches of the messaging collections, on every backend, under the
// application's rules: never school B's queue, log or configuration.
#include "communication_test_users.h"

#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "app/features/communication/presentation/communication_queue_providers.h"
#include "morvik/platform/clock.h"
#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The messaging providers for a user over a ruled store of the backend.
class MessagingEnvironment : public RuledSignedInContainer {
public:
    MessagingEnvironment(std::optional<AppUser> user, const BackendKind& backend)
        : RuledSignedInContainer(std::move(user), backend) {
        start({});
    }

    // Turns the provider's asynchronous value into a plain result: it subscribes, runs the event
    // loop until the value stops loading, then reads it once more. A provider error comes back as
    // the failure, so a test can tell a refused list from an empty one.
    FailureOr<std::vector<CommunicationLog>> logs(const CommunicationLogFilter& filter) {
        watching_.push_back(container().watch(communicationLogsProvider(filter), [](const auto&) {}));
        processEventsUntil([&] { return !container().read(communicationLogsProvider(filter)).isLoading(); });
        const AsyncValue<std::vector<CommunicationLog>> value = container().read(communicationLogsProvider(filter));
        if (value.hasError()) return value.failure();
        return value.value();
    }

private:
    // Holds each subscription made by logs() until the environment is destroyed, so the watched
    // providers still have a listener after the call returns.
    std::vector<Subscription> watching_;
};

// The id doubles as the title, so tests can name the expected entries by id. The minute orders
// them: 3 means 09:03 and is newer than 2. A failing ASSERT_TRUE leaves only this helper; the
// calling test goes on.
void storeLog(const DocumentDatabase& service, const QString& id, const QString& schoolId, DeliveryStatus status,
              int minute) {
    CommunicationLog entry;
    entry.id = id;
    entry.status = status;
    entry.title = id;
    entry.schoolId = schoolId;
    entry.createdAt = QDateTime(QDate(2026, 6, 1), QTime(9, minute));
    ASSERT_TRUE(service.collection("communication_logs").doc(id).set(communicationLogToDocument(entry)));
}

// Keeps the order of the entries. A failure gives an empty list too, so only a comparison with a
// non-empty list proves that the read succeeded.
QStringList logTitles(const FailureOr<std::vector<CommunicationLog>>& entries) {
    QStringList titles;
    if (entries)
        for (const CommunicationLog& entry : *entries)
            titles << entry.title;
    return titles;
}

class CommunicationTenantScope : public ::testing::TestWithParam<BackendKind> {
protected:
    // The queue as a user, over the environment's store.
    std::unique_ptr<CommunicationQueueService> queueAs(const MessagingEnvironment& env, const AppUser& user,
                                                       std::optional<QString> schoolId) {
        // Everything below is built on this handle, so the store's rules judge the given user and
        // not the service identity that seeds the data.
        const DocumentDatabase asUser = databaseAs(env, user);
        const auto config = std::make_shared<CommunicationConfigRepository>(asUser);
        const auto log = std::make_shared<CommunicationLogRepository>(asUser, clock_);
        // The channel services and the queue receive the address of the fixture's clock, so the
        // queue must not outlive the fixture.
        const ChannelServiceDeps channels{config, log, &clock_};
        return std::make_unique<CommunicationQueueService>(
            CommunicationQueueDeps{asUser, config, log, nullptr, std::make_shared<SmsService>(channels),
                                   std::make_shared<EmailService>(channels),
                                   std::make_shared<WhatsAppService>(channels), &clock_, user, std::move(schoolId)});
    }
    // The status stays at its default, which the first test reads back as "queued". Creation at
    // 08:00 lies before the fixture's clock of 09:30.
    static void storeItem(const DocumentDatabase& service, const QString& id, const QString& schoolId) {
        QueuedMessage item;
        item.id = id;
        item.message.channel = CommunicationChannel::sms;
        item.message.schoolId = schoolId;
        item.message.recipientAddress = QStringLiteral("+91980");
        item.createdAt = QDateTime(QDate(2026, 6, 1), QTime(8, 0));
        ASSERT_TRUE(service.collection("communication_queue").doc(id).set(queuedMessageToDocument(item)));
    }
    // The result has two layers: an empty optional means that nothing was delivered, while a
    // failure inside it means that the queue answered with a refusal.
    static std::optional<FailureOr<std::vector<QueuedMessage>>> watched(const CommunicationQueueService& queue,
                                                                        const std::optional<QString>& schoolId) {
        std::optional<FailureOr<std::vector<QueuedMessage>>> seen;
        // Declared after `seen`, so it is destroyed first, while the variable its callback writes
        // to still exists.
        Subscription watching =
            queue.watchQueue(schoolId, [&](const FailureOr<std::vector<QueuedMessage>>& items) { seen = items; });
        processEventsUntil([&] { return seen.has_value(); });
        return seen;
    }

    ConsoleCapture console_;
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 30))};
};

TEST_P(CommunicationTenantScope, ASchoolAUserIsDeniedSchoolBsQueueLogsAndConfiguration) {
    MessagingEnvironment env(adminOfA, GetParam());
    const DocumentDatabase service = env.service();
    storeItem(service, "item-a", "school-a");
    storeItem(service, "item-b", "school-b");
    storeLog(service, "log-b", "school-b", DeliveryStatus::sent, 1);
    CommunicationConfig configOfB;
    configOfB.schoolId = QStringLiteral("school-b");
    ASSERT_TRUE(service.collection("communication_config")
                    .doc("school-b")
                    .set(documentMapFromJson(communicationConfigToJson(configOfB))));

    const auto queue = queueAs(env, adminOfA, QStringLiteral("school-a"));
    EXPECT_FALSE(queue->process("item-b"));
    EXPECT_FALSE(queue->retryNow("item-b"));
    // Naming another school outright must deliver a failure, not an empty list, hence the separate
    // checks of the optional and of its content.
    const auto ofB = watched(*queue, QStringLiteral("school-b"));
    ASSERT_TRUE(ofB);
    EXPECT_FALSE(*ofB);
    EXPECT_EQ(queue->processDue().value(), 1) << "the school's own item only";
    // Read as the service, since the school's own admin is not expected to see this item. Neither
    // the two refused calls nor processDue() may have changed it.
    EXPECT_EQ(service.collection("communication_queue").doc("item-b").get().value().data().value("status").toText(),
              "queued");
    EXPECT_FALSE(env.logs({.schoolId = QStringLiteral("school-b"), .limit = 100}));
    EXPECT_FALSE(CommunicationConfigRepository(databaseAs(env, adminOfA)).getConfig(QStringLiteral("school-b")));

    // Without a school the lists are empty, except for the platform.
    EXPECT_TRUE(watched(*queue, std::nullopt)->value().empty());
    // Leaving the school out is a success with no entries, unlike naming school B above, which
    // fails.
    EXPECT_TRUE(env.logs({.limit = 100}).value().empty());
    const auto platform = queueAs(env, platformOperator, std::nullopt);
    // An empty string asks for every school, whereas nullopt asks for none. Both items are listed,
    // because processing item-a did not remove it from the queue.
    EXPECT_EQ(watched(*platform, QString())->value().size(), 2u);
    // The count relies on the earlier processDue() having already handled item-a; run first, this
    // call would find both items due.
    EXPECT_EQ(platform->processDue().value(), 1) << "item-b, of every school";
}

TEST_P(CommunicationTenantScope, TheLogFiltersChooseAmongTheNewestEntriesOfTheSchool) {
    MessagingEnvironment env(teacherOfA, GetParam());
    const DocumentDatabase service = env.service();
    storeLog(service, "old-failed", "school-a", DeliveryStatus::failed, 1);
    storeLog(service, "sent", "school-a", DeliveryStatus::sent, 2);
    storeLog(service, "new-failed", "school-a", DeliveryStatus::failed, 3);
    storeLog(service, "of-b", "school-b", DeliveryStatus::failed, 4);
    // The limit is applied before the status: the newest two of school A are new-failed (09:03)
    // and sent (09:02), and only the first of them failed.
    EXPECT_EQ(
        logTitles(env.logs({.status = DeliveryStatus::failed, .schoolId = QStringLiteral("school-a"), .limit = 2})),
        (QStringList{"new-failed"}))
        << "the older failed entry is past the limit";
    // Without a status the list runs newest first, and of-b stays out although 09:04 makes it the
    // newest of all.
    EXPECT_EQ(logTitles(env.logs({.schoolId = QStringLiteral("school-a"), .limit = 100})),
              (QStringList{"new-failed", "sent", "old-failed"}));
}

TEST_P(CommunicationTenantScope, TheQueueProviderFollowsTheSchoolInEffect) {
    MessagingEnvironment env(teacherOfA, GetParam());
    storeItem(env.service(), "item-a", "school-a");
    storeItem(env.service(), "item-b", "school-b");
    // No school is passed here: the provider has to take it from the signed-in teacher, which is
    // why one of the two stored items remains.
    Subscription watching = env.container().watch(communicationQueueProvider, [](const auto&) {});
    processEventsUntil([&] { return !env.container().read(communicationQueueProvider).isLoading(); });
    const AsyncValue<std::vector<QueuedMessage>> items = env.container().read(communicationQueueProvider);
    ASSERT_TRUE(items.hasValue()) << (items.hasError() ? items.failure().message.toStdString() : "loading");
    ASSERT_EQ(items.value().size(), 1u);
    EXPECT_EQ(items.value()[0].id, "item-a");
    EXPECT_NE(env.container().read(communicationQueueServiceProvider), nullptr);
}

// Runs each test once per backend. GoogleTest needs the name suffixes to be unique and made of
// letters, digits or underscores, so a backend's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Backends, CommunicationTenantScope,
                         ::testing::Values(memoryBackend(), sqliteBackend(), postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik::testing
