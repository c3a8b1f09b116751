/*
 * Drives the communication logs screen through real routes inside a test harness and checks what
 * its models and widgets show. The Logs fixture seeds log entries in the harness's store before
 * each test; a test may add queue items, then open() navigates, keeps the page in `screen` and
 * pumps events until the log list has settled. After that, tests click chips, headers and buttons
 * or type a search, and wait with processEventsUntil for the models to catch up. The badge tests
 * at the end need neither store nor screen and call the mapping and the list model directly.
 */
#include "app/features/communication/presentation/screens/communication_logs_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/presentation/communication_queue_providers.h"
#include "app/features/communication/presentation/widgets/communication_log_models.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

#include "communication_screens_harness.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensSchool;
using testing::communicationScreensUser;

// Push messaging that always delivers.
class DeliveringPush final : public QueuePushMessaging {
public:
    // Ignores its arguments and succeeds at once, so the outcome of a retried push item depends
    // only on the screen and queue code. The retry test relies on this to see a failed row turn
    // into a sent one.
    SendResult sendToUser(const QString&, const QString&, const QString&, CommunicationCategory,
                          const std::optional<QString>&, const Json&, const PushSendKeys&) override {
        return SendResult::ok(QStringLiteral("push-1"));
    }
};

// A school administrator's logs over four entries of school A (one without a recipient) and one of
// another school.
class Logs : public ::testing::Test {
protected:
    void SetUp() override {
        // The minutes fall from 50 to 10, so the order of these calls is also the newest-first
        // order the tests expect. Statuses and channels are mixed so that each filter has
        // something to reject: Homework is SMS but delivered, while Bus late is failed but on
        // WhatsApp.
        log("Fee due", CommunicationChannel::sms, DeliveryStatus::failed, "+919876543210", 50);
        log("Report card", CommunicationChannel::email, DeliveryStatus::sent, "parent@example.com", 40);
        log("Bus late", CommunicationChannel::whatsapp, DeliveryStatus::failed, nullptr, 30);
        log("Homework", CommunicationChannel::sms, DeliveryStatus::delivered, "+919800000000", 20);
        // Failed and SMS like "Fee due", and differing in school, so it would surface in the
        // unfiltered list and in the failed SMS list if entries were not limited to the
        // administrator's school.
        log("Other school", CommunicationChannel::sms, DeliveryStatus::failed, "+910000000000", 10, "school-b");
    }
    // Writes one entry straight to the collection. A null recipient leaves the address unset
    // instead of storing an empty string, and a null school means the administrator's own. The
    // category is fixed, which is why even "Bus late" reads Fee Reminder in its subtitle.
    void log(const char* title, CommunicationChannel channel, DeliveryStatus status, const char* recipient, int minute,
             const char* school = nullptr) {
        CommunicationLog entry{.channel = channel,
                               .category = CommunicationCategory::feeReminder,
                               .status = status,
                               .title = QString::fromLatin1(title),
                               .body = QStringLiteral("Body"),
                               .createdAt = QDateTime(QDate(2026, 6, 1), QTime(8, minute)),
                               .schoolId = school ? QString::fromLatin1(school) : communicationScreensSchool};
        if (recipient) entry.recipientAddress = QString::fromLatin1(recipient);
        ASSERT_TRUE(
            env.service().collection(QStringLiteral("communication_logs")).add(communicationLogToDocument(entry)));
    }
    // Stores a queue item under a chosen document id, addressed as a push message to one user of
    // the administrator's school. The optional values feed the status text of a row: the error,
    // the next retry time and the reason a send was simulated.
    void queue(const char* id, const char* title, DeliveryStatus status, int minute,
               std::optional<QString> error = std::nullopt, std::optional<QDateTime> nextRetryAt = std::nullopt,
               std::optional<QString> simulatedReason = std::nullopt) {
        const QueuedMessage item{.id = QString::fromLatin1(id),
                                 .message = {.channel = CommunicationChannel::fcm,
                                             .title = QString::fromLatin1(title),
                                             .body = QStringLiteral("Body"),
                                             .schoolId = communicationScreensSchool,
                                             .userId = QStringLiteral("u-parent"),
                                             .recipientAddress = QStringLiteral("u-parent")},
                                 .status = status,
                                 .createdAt = QDateTime(QDate(2026, 6, 1), QTime(7, minute)),
                                 .attempts = status == DeliveryStatus::queued ? 0 : 1,
                                 .lastError = std::move(error),
                                 .nextRetryAt = std::move(nextRetryAt),
                                 .simulatedReason = std::move(simulatedReason)};
        ASSERT_TRUE(env.service()
                        .collection(QStringLiteral("communication_queue"))
                        .doc(item.id)
                        .set(queuedMessageToDocument(item)));
    }
    // Seed data before calling this, since it returns once the first log result has settled.
    // `screen` is null until then, so the accessors below need open() to have run.
    void open(const QString& location = QStringLiteral("/dashboard/communications/delivery")) {
        env.go(location);
        screen = env.page<CommunicationLogsScreen>();
        ASSERT_NE(screen, nullptr);
        // Settled means either no state widget at all or the empty state. Any other state widget
        // keeps the wait going, so tests do not read the model too early. Only the logs are
        // awaited; queue tests wait for the item count themselves.
        ASSERT_TRUE(testing::processEventsUntil([this] { return !screen->logState() || logEmpty(); }));
    }
    QStringList titles() const {
        QStringList shown;
        for (const CommunicationLog& entry : screen->logModel()->entries())
            shown << entry.title;
        return shown;
    }
    // Finds a row by title, the first match winning. An unknown title gives an invalid index,
    // whose data reads as an empty string or 0, so a missing row shows up as a failed comparison
    // and not a crash.
    QModelIndex row(const QString& title) const {
        for (int at = 0; at < screen->logModel()->rowCount(); ++at)
            if (screen->logModel()->entries()[std::size_t(at)].title == title) return screen->logModel()->index(at);
        return {};
    }
    bool logEmpty() const { return qobject_cast<ErpEmptyState*>(screen->logState()) != nullptr; }
    // Flattens each queue row to its display text and appends " [retry]" where the row has a retry
    // button, so a single list comparison covers order, wording and which rows can be retried.
    QStringList queueRows() const {
        QStringList rows;
        for (int at = 0; at < screen->queueModel()->rowCount(); ++at)
            rows << screen->queueModel()->index(at).data().toString() +
                        (screen->retryButton(at) ? QStringLiteral(" [retry]") : QString());
        return rows;
    }

    // Must stay above `env`, because members are initialised in declaration order and the harness
    // is built from this user.
    const AppUser admin = communicationScreensUser(UserRole::schoolAdmin);
    CommunicationScreensHarness env{
        admin,
        {queuePushMessagingProvider.overrideWithValue(
            std::static_pointer_cast<QueuePushMessaging>(std::make_shared<DeliveringPush>()))}};
    CommunicationLogsScreen* screen = nullptr;
};

struct LogsRouteCase {
    const char* location;
    const char* title;
    bool expanded;
};

// Logs already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LogsRoute : public Logs, public ::testing::WithParamInterface<LogsRouteCase> {};

// Both routes open the same screen class and differ in title and in whether the queue starts
// expanded. The flag and the box's visibility are checked together, before and after one click.
// For the delivery route they go from true to false, for the logs route from false to true.
TEST_P(LogsRoute, TheQueueSectionStartsAsTheRouteSaysAndFollowsTheToggle) {
    open(QString::fromLatin1(GetParam().location));
    EXPECT_EQ(screen->title(), GetParam().title);
    EXPECT_EQ(screen->queueExpanded(), GetParam().expanded);
    EXPECT_EQ(screen->queueBox()->isVisible(), GetParam().expanded);
    screen->queueHeader()->click();
    EXPECT_EQ(screen->queueExpanded(), !GetParam().expanded);
    EXPECT_EQ(screen->queueBox()->isVisible(), !GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogsRoute,
                         ::testing::Values(LogsRouteCase{"/dashboard/communications/delivery", "Delivery Logs", true},
                                           LogsRouteCase{"/dashboard/communications/logs", "Communication Logs",
                                                         false}));

// Four titles are expected out of five stored entries, as the other school's is left out. The
// subtitle has channel and category on its first line, recipient and time on its second.
TEST_F(Logs, ListsTheSchoolsEntriesNewestFirstWithChannelCategoryRecipientTimeAndBadge) {
    open();
    EXPECT_EQ(titles(), QStringList({"Fee due", "Report card", "Bus late", "Homework"}));
    const QModelIndex fee = row("Fee due");
    EXPECT_EQ(fee.data(tileSubtitleRole).toString(), "SMS \u00B7 Fee Reminder\n+919876543210 \u00B7 Jun 1, 08:50");
    EXPECT_EQ(fee.data(tileLeadingIconRole).toString(), "sms");
    EXPECT_EQ(fee.data(CommunicationLogListModel::badgeLabelRole).toString(),
              deliveryStatusLabel(DeliveryStatus::failed));
    EXPECT_EQ(fee.data(CommunicationLogListModel::badgeStatusRole).toInt(), int(ErpBadgeStatus::error));
    // With no recipient address, the subtitle shows an em dash in its place, keeping the two-part
    // layout of the second line.
    EXPECT_EQ(row("Bus late").data(tileSubtitleRole).toString(),
              "WhatsApp \u00B7 Fee Reminder\n\u2014 \u00B7 Jun 1, 08:30");
    EXPECT_EQ(row("Report card").data(CommunicationLogListModel::badgeStatusRole).toInt(),
              int(ErpBadgeStatus::success));
}

TEST_F(Logs, FailedWithSmsListsFailedSmsAndAllChannelsKeepsFailed) {
    open();
    // The status and channel filters combine: of the two failed entries only "Fee due" is SMS, and
    // of the two SMS entries only it failed.
    screen->failedChip()->click();
    screen->channelChip(CommunicationChannel::sms)->click();
    ASSERT_TRUE(testing::processEventsUntil([this] { return titles() == QStringList{"Fee due"}; }));
    screen->channelChip(CommunicationChannel::sms)->click();
    EXPECT_TRUE(screen->channelChip(CommunicationChannel::sms)->isChecked()) << "choosing it again keeps it";

    // Clears the channel but not the status, so the result grows from one entry to the two failed
    // ones. Waiting for a size of 2 cannot pass on the old single-entry list.
    screen->allChannelsChip()->click();
    ASSERT_TRUE(testing::processEventsUntil([this] { return titles().size() == 2; }));
    EXPECT_EQ(titles(), QStringList({"Fee due", "Bus late"}));
    EXPECT_TRUE(screen->failedChip()->isChecked());
    EXPECT_TRUE(screen->allChannelsChip()->isChecked());
    EXPECT_FALSE(screen->channelChip(CommunicationChannel::sms)->isChecked());
}

TEST_F(Logs, TheSearchNarrowsTheListAndAFilterLeavingNothingShowsTheEmptyState) {
    open();
    screen->searchField()->setText(QStringLiteral("  PARENT@ "));
    ASSERT_TRUE(testing::processEventsUntil([this] { return titles() == QStringList{"Report card"}; }));
    // The search stays in force while the filter is added. Its one match, "Report card", was sent
    // and did not fail, so nothing remains and the empty state replaces the list.
    screen->failedChip()->click();
    ASSERT_TRUE(testing::processEventsUntil([this] { return logEmpty(); }));
    const auto* empty = qobject_cast<ErpEmptyState*>(screen->logState());
    EXPECT_EQ(empty->title(), "No communication logs");
    EXPECT_EQ(empty->message(), "Outbound messages will appear here.");
    EXPECT_FALSE(screen->logList()->isVisible());
}

TEST_F(Logs, AnEmptyQueueSaysSo) {
    open();
    ASSERT_TRUE(testing::processEventsUntil([this] { return screen->queueSubtitle()->text() == "0 items"; }));
    // Yields null both when there is no state widget and when it holds no label, so the assertion
    // below covers either case before the text is read.
    const auto* label = screen->queueState() ? screen->queueState()->findChild<QLabel*>() : nullptr;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Queue is empty");
}

// Minutes run from 6 down to 1, so the rows appear in the order they are queued here and the
// failed item lands at index 5. The simulated item has the same status as the sent one; its reason
// alone changes the text to "Simulated (the gateway is off)". The retrying row takes 09:05 from
// its next retry time and the bracketed text from its last error.
TEST_F(Logs, QueueRowsSayWhatHappenedAndOnlyFailedAndRetryingItemsOfferARetry) {
    queue("q-queued", "Queued one", DeliveryStatus::queued, 6);
    queue("q-processing", "Processing one", DeliveryStatus::processing, 5);
    queue("q-sent", "Sent one", DeliveryStatus::sent, 4);
    queue("q-simulated", "Simulated one", DeliveryStatus::sent, 3, std::nullopt, std::nullopt,
          QStringLiteral("the gateway is off"));
    queue("q-retrying", "Retrying one", DeliveryStatus::retrying, 2, QStringLiteral("SMS gateway not connected"),
          QDateTime(QDate(2026, 6, 1), QTime(9, 5)));
    queue("q-failed", "Failed one", DeliveryStatus::failed, 1, QStringLiteral("Missing phone number"));
    open();
    ASSERT_TRUE(testing::processEventsUntil([this] { return screen->queueSubtitle()->text() == "6 items"; }));
    EXPECT_EQ(queueRows(),
              QStringList({"Queued one\nPush (FCM) \u00B7 Queued", "Processing one\nPush (FCM) \u00B7 Processing",
                           "Sent one\nPush (FCM) \u00B7 Sent",
                           "Simulated one\nPush (FCM) \u00B7 Simulated (the gateway is off)",
                           "Retrying one\nPush (FCM) \u00B7 Waiting to retry at 09:05 (SMS gateway not "
                           "connected) [retry]",
                           "Failed one\nPush (FCM) \u00B7 Failed (Missing phone number) [retry]"}));

    screen->retryButton(5)->click();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        // value(5) gives an empty string if the list is briefly shorter, so polling during a
        // refresh is harmless. The expected text has neither the old error nor " [retry]": once
        // sent, the row must lose both. On a timeout the rows are printed.
        return queueRows().value(5) == "Failed one\nPush (FCM) \u00B7 Sent";
    })) << queueRows().join(" | ").toStdString();
}

struct BadgeCase {
    DeliveryStatus status;
    ErpBadgeStatus badge;
};

class LogBadge : public ::testing::TestWithParam<BadgeCase> {};

// Several statuses share a badge: sent and delivered are both success, retrying and processing
// both warning. Simulation plays no part at this level, as the function takes the status alone.
TEST_P(LogBadge, EachStatusShowsItsBadgeKind) {
    EXPECT_EQ(deliveryBadgeStatus(GetParam().status), GetParam().badge);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogBadge,
                         ::testing::Values(BadgeCase{DeliveryStatus::sent, ErpBadgeStatus::success},
                                           BadgeCase{DeliveryStatus::delivered, ErpBadgeStatus::success},
                                           BadgeCase{DeliveryStatus::failed, ErpBadgeStatus::error},
                                           BadgeCase{DeliveryStatus::retrying, ErpBadgeStatus::warning},
                                           BadgeCase{DeliveryStatus::processing, ErpBadgeStatus::warning},
                                           BadgeCase{DeliveryStatus::queued, ErpBadgeStatus::info},
                                           BadgeCase{DeliveryStatus::cancelled, ErpBadgeStatus::neutral}));

struct LogEntryBadgeCase {
    const char* name;
    DeliveryStatus status;
    bool simulated;
    const char* label;
    ErpBadgeStatus badge;
};

class LogEntryBadge : public ::testing::TestWithParam<LogEntryBadgeCase> {};

// Feeds one entry to a bare model and reads its badge roles. The simulated flag lives in the
// entry's metadata and turns a sent entry's badge from success to accent, but a failure outranks
// it: failed and simulated still reads "Failed" with the error badge.
TEST_P(LogEntryBadge, ASimulatedSendSaysSoInAColourOfItsOwn) {
    const LogEntryBadgeCase& c = GetParam();
    CommunicationLog entry;
    entry.status = c.status;
    // Left unset for the other cases, so they also cover metadata with no such key.
    if (c.simulated) entry.metadata = {{"simulated", true}};
    CommunicationLogListModel model;
    model.setEntries({entry});
    EXPECT_EQ(model.index(0).data(CommunicationLogListModel::badgeLabelRole).toString(), c.label);
    EXPECT_EQ(model.index(0).data(CommunicationLogListModel::badgeStatusRole).toInt(), int(c.badge));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogEntryBadge,
    ::testing::Values(LogEntryBadgeCase{"sent", DeliveryStatus::sent, false, "Sent", ErpBadgeStatus::success},
                      LogEntryBadgeCase{"simulated", DeliveryStatus::sent, true, "Simulated", ErpBadgeStatus::accent},
                      LogEntryBadgeCase{"failed", DeliveryStatus::failed, false, "Failed", ErpBadgeStatus::error},
                      LogEntryBadgeCase{"failedSimulation", DeliveryStatus::failed, true, "Failed",
                                        ErpBadgeStatus::error}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
