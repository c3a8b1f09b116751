/*
 * Exercises the compose screen from its form to the documents a send leaves behind. A send
 * publishes a notice, queues an item for each chosen channel that has a recipient, processes it at
 * once and closes the screen if nothing is left to do. The fixture opens the screen, fills it in
 * and presses send, then reads the outcome from the stored collections, the screen's texts and the
 * push fake. Gateway settings stored before the send decide whether an SMS is simulated, fails or
 * waits to retry. Some tests press send again on the same form, which must not repeat what already
 * went.
 */
#include "app/features/communication/presentation/screens/compose_message_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/presentation/communication_queue_providers.h"

#include "communication_screens_harness.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;

// Push messaging that records whom it was asked to reach.
class RecordingPush final : public QueuePushMessaging {
public:
    // The user is recorded before the failure is looked at, so `users` counts refused pushes as
    // well as those that went.
    SendResult sendToUser(const QString& userId, const QString&, const QString&, CommunicationCategory,
                          const std::optional<QString>&, const Json&, const PushSendKeys&) override {
        users << userId;
        if (failure) return SendResult::fail(*failure);
        return SendResult::ok(QStringLiteral("push-1"));
    }

    QStringList users;
    // While this is set every push fails with its text; unset, every push succeeds.
    std::optional<QString> failure;
};

// A school administrator's compose screen, opened over the home page so that closing it returns there.
class Compose : public ::testing::Test {
protected:
    // `query` is appended to the path as it stands, so it has to bring its own question mark, as
    // in "?channel=sms&category=".
    void open(const QString& query = {}) {
        env.go(QStringLiteral("/dashboard/home"));
        env.router().push(QStringLiteral("/dashboard/communications/compose") + query);
        testing::drainEvents();
        screen = env.page<ComposeMessageScreen>();
        ASSERT_NE(screen, nullptr);
    }
    // Both fields are replaced on every call: write("Sports day moved") changes the title and puts
    // the default message back.
    void write(const QString& title = QStringLiteral("Sports day"),
               const QString& message = QStringLiteral("Saturday at the main ground.")) {
        screen->titleField()->setText(title);
        screen->messageField()->setText(message);
    }
    // A click toggles the chip, so naming a channel that is already chosen takes it out again. The
    // order of the clicks is the order in which the screen reports the outcomes.
    void choose(std::initializer_list<CommunicationChannel> channels) {
        for (const CommunicationChannel channel : channels)
            screen->channelChip(channel)->click();
    }
    void send() {
        screen->sendButton()->click();
        testing::drainEvents();
    }
    // A failed read already fails the test here, so the empty result that follows cannot pass for
    // an empty collection.
    std::vector<DocumentMap> stored(const char* collection) {
        std::vector<DocumentMap> documents;
        auto read = env.service().collection(QString::fromLatin1(collection)).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                documents.push_back(document.data());
        return documents;
    }
    // The read asks for no order, so a test with several items sorts them or looks one up by its
    // channel; front() is for tests with a single item. The time handed to the conversion is the
    // harness clock's, 09:00.
    std::vector<QueuedMessage> queued() {
        std::vector<QueuedMessage> items;
        auto read = env.service().collection(QStringLiteral("communication_queue")).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                if (auto item = queuedMessageFromDocument(document, QDateTime(QDate(2026, 6, 1), QTime(9, 0))))
                    items.push_back(*item);
        return items;
    }
    // Compares the page itself and not its route, so a second compose screen in its place would
    // not count as still open.
    bool stillOpen() { return env.page<ComposeMessageScreen>() == screen; }
    // The school's gateways: SMS on with real credentials (no gateway is connected, so it fails) or off,
    // and the retry limit, one minute apart.
    void gateways(bool smsLive, qint64 maxRetries) {
        // The document is kept under the school's id, so a second call within a test replaces the
        // settings of the first. That is how a gateway is switched off between two sends.
        CommunicationConfig config;
        config.schoolId = testing::communicationScreensSchool;
        config.sms.enabled = smsLive;
        config.sms.apiKeyPlaceholder = smsLive ? QStringLiteral("provisioned") : QString();
        // With a limit of 1 the first failed attempt is the last and the item ends as failed. With
        // 3 it waits, and the 60 seconds put the retry at 09:01 on a clock that stands at 09:00.
        config.rateLimits.maxRetries = maxRetries;
        config.rateLimits.retryBackoffSeconds = 60;
        ASSERT_TRUE(env.service()
                        .collection(QStringLiteral("communication_config"))
                        .doc(testing::communicationScreensSchool)
                        .set(documentMapFromJson(communicationConfigToJson(config))));
    }
    // The outcomes the screen shows, one a line, as read.
    QString outcomes() {
        // The line breaks have to be turned into newlines before the other tags are stripped; the
        // other way round, the outcomes of all channels would run together on one line.
        QString text = screen->outcomesLabel()->text();
        text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        return text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    }
    // Without a status every item of the channel counts, cancelled ones included.
    int queuedOf(CommunicationChannel channel, std::optional<DeliveryStatus> status = std::nullopt) {
        return int(std::ranges::count_if(queued(), [&](const QueuedMessage& item) {
            return item.message.channel == channel && (!status || item.status == *status);
        }));
    }

    // `admin` and `push` must stay declared above `env`: members are initialised in the order of
    // their declaration, and the harness's initialiser uses both.
    const AppUser admin = communicationScreensUser(UserRole::schoolAdmin);
    // The provider and the test share this one object, so a test can set a failure before the send
    // and read the recorded users after it.
    std::shared_ptr<RecordingPush> push = std::make_shared<RecordingPush>();
    CommunicationScreensHarness env{
        admin, {queuePushMessagingProvider.overrideWithValue(std::static_pointer_cast<QueuePushMessaging>(push))}};
    // Null until open() has found the page. Once a send has closed the screen, the pointer is good
    // only for the comparison in stillOpen().
    ComposeMessageScreen* screen = nullptr;
};

TEST_F(Compose, ShowsTheFormWithItsChoicesAndTheButtonForTheChannels) {
    open();
    EXPECT_EQ(screen->titleField()->label(), "Subject / Title");
    EXPECT_EQ(screen->messageField()->label(), "Message Content");
    EXPECT_EQ(screen->typeField()->entries(), ComposeMessageScreen::types);
    EXPECT_EQ(screen->typeField()->currentText(), "Notice");
    EXPECT_EQ(screen->audienceField()->currentText(), "All");
    EXPECT_EQ(screen->priorityField()->entries(), QStringList({"Normal", "High", "Emergency"}));
    QStringList chips;
    for (const CommunicationChannel channel : {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                               CommunicationChannel::email, CommunicationChannel::sms})
        chips << screen->channelChip(channel)->text();
    EXPECT_EQ(chips, QStringList({"Push (FCM)", "WhatsApp", "Email", "SMS"}));
    EXPECT_EQ(screen->sendButton()->text(), "Publish Notice");
    EXPECT_TRUE(screen->recipientField()->isHidden()) << "no channel, no recipient";

    // The recipient's label follows the chosen channels: its wording changes when e-mail joins the
    // SMS.
    choose({CommunicationChannel::sms});
    EXPECT_FALSE(screen->recipientField()->isHidden());
    EXPECT_EQ(screen->recipientField()->label(), "Recipient phone / email / user id");
    EXPECT_EQ(screen->sendButton()->text(), "Send via Notice + Channels");
    choose({CommunicationChannel::email});
    EXPECT_EQ(screen->recipientField()->label(), "Recipient (email / phone / user id)");
    // Both are chosen at this point, so these clicks untick them, and the button falls back to
    // publishing the notice alone.
    choose({CommunicationChannel::email, CommunicationChannel::sms});
    EXPECT_TRUE(screen->selectedChannels().empty());
    EXPECT_EQ(screen->sendButton()->text(), "Publish Notice");

    screen->logsButton()->click();
    testing::drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/communications/logs");
}

// The message is typed into the field that has the keyboard; a channel chosen on the way keeps it there.
struct ComposeTypingCase {
    const char* name;
    // Also the expected selection, in this order.
    std::vector<CommunicationChannel> chosen;
};

class ComposeTyping : public Compose, public ::testing::WithParamInterface<ComposeTypingCase> {};

TEST_P(ComposeTyping, TheMessageTypedAfterChoosingAChannelStaysInTheMessage) {
    open();
    // Without an active window QApplication::focusWidget() is null, and the key clicks below would
    // have no widget to go to.
    env.window->activateWindow();
    QApplication::setActiveWindow(env.window.get());
    screen->messageField()->editor()->setFocus(Qt::MouseFocusReason);
    // The keys go to whichever widget has the focus and not to the message field by name. If
    // choosing a channel moved the focus, the rest of the text would land elsewhere and show it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bring"));
    for (const CommunicationChannel channel : GetParam().chosen) {
        // A mouse click, unlike click(), can move the keyboard focus to the chip, which is the
        // case under test.
        QTest::mouseClick(screen->channelChip(channel), Qt::LeftButton);
        testing::drainEvents();
    }
    // The text begins with a space because a space presses a focused button: a chip that had taken
    // the focus would be unticked by it and be missing from the selection below.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" your kits"));
    testing::drainEvents();
    EXPECT_EQ(screen->selectedChannels(), GetParam().chosen) << "no key unticks a chip";
    EXPECT_FALSE(screen->recipientField()->isHidden());
    EXPECT_EQ(screen->recipientField()->text(), QString());
    EXPECT_EQ(screen->messageField()->text(), "Bring your kits");
}

// The last argument names each test after its case. GoogleTest takes only letters, digits and
// underscores there, so the names are single words.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeTyping,
                         ::testing::Values(ComposeTypingCase{"sms", {CommunicationChannel::sms}},
                                           ComposeTypingCase{"email", {CommunicationChannel::email}},
                                           ComposeTypingCase{
                                               "pushThenWhatsapp",
                                               {CommunicationChannel::fcm, CommunicationChannel::whatsapp}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Compose, ABlankRequiredFieldStopsTheSendAndSpacesPass) {
    open();
    // One send shows both sides of the rule: the empty title is refused, the message of three
    // spaces is not, since it is not trimmed for the check. A single missing field is enough to
    // hold back the notice.
    write(QString(), QStringLiteral("   "));
    send();
    EXPECT_EQ(screen->titleField()->errorText(), "Required");
    EXPECT_EQ(screen->messageField()->errorText(), QString()) << "a text of spaces passes";
    EXPECT_TRUE(stored("notices").empty());
    EXPECT_TRUE(stillOpen());
}

TEST_F(Compose, WithoutAChannelPublishesTheNoticeAloneAndCloses) {
    open();
    write();
    // Priority and audience are moved away from what the form opens with, so the stored values can
    // only come from the user's choice.
    screen->priorityField()->setValue(QStringLiteral("High"));
    screen->audienceField()->setValue(QStringLiteral("Parents"));
    send();
    const std::vector<DocumentMap> notices = stored("notices");
    // An ASSERT, since the lines below index the first notice.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].value("title").toText(), "Sports day");
    EXPECT_EQ(notices[0].value("content").toText(), "Saturday at the main ground.");
    EXPECT_EQ(notices[0].value("priority").toText(), "High");
    EXPECT_EQ(notices[0].value("audience").toText(), "Parents");
    EXPECT_EQ(notices[0].value("type").toText(), "Notice");
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(env.snackMessage(), "Notice published");
    EXPECT_EQ(env.location(), "/dashboard/home");
}

TEST_F(Compose, SmsWithoutARecipientIsNotQueuedAndTheScreenKeepsTheForm) {
    open();
    write();
    choose({CommunicationChannel::sms});
    // The notice does not wait for the channels: it is published although the SMS has no
    // recipient. The form stays, so that the recipient can be added and the send pressed again.
    send();
    EXPECT_EQ(env.snackMessage(), "SMS: recipient required");
    EXPECT_EQ(stored("notices").size(), 1u) << "the notice goes out all the same";
    EXPECT_TRUE(queued().empty());
    ASSERT_TRUE(stillOpen());
    EXPECT_EQ(screen->titleField()->text(), "Sports day");
    EXPECT_EQ(screen->messageField()->text(), "Saturday at the main ground.");
}

TEST_F(Compose, EveryFailureShowsOnItsOwnLineAndTheTextsStay) {
    open();
    write();
    choose({CommunicationChannel::whatsapp, CommunicationChannel::fcm, CommunicationChannel::sms});
    // Fails just the next operation on the backend, which is the write of the notice. It has to be
    // set after open() and right before the send, or another operation would use it up.
    env.ruledBackend()->failNextOperations(1, errorCodes::unavailable);
    send();
    const QStringList lines = env.snackMessage().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << env.snackMessage().toStdString();
    EXPECT_TRUE(lines[0].startsWith("Notice: ")) << lines[0].toStdString();
    // Something must follow the prefix; the wording of the error itself is left open.
    EXPECT_GT(lines[0].size(), QStringLiteral("Notice: ").size());
    EXPECT_EQ(lines[1], "WhatsApp: recipient required");
    EXPECT_EQ(lines[2], "SMS: recipient required");
    EXPECT_TRUE(stored("notices").empty());
    // A push needs no typed recipient, since it falls back to the sender, so it is the one channel
    // of the three that gets through.
    EXPECT_EQ(queued().size(), 1u) << "the push still went";
    ASSERT_TRUE(stillOpen());
    EXPECT_EQ(screen->titleField()->text(), "Sports day");
    EXPECT_EQ(screen->messageField()->text(), "Saturday at the main ground.");
}

TEST_F(Compose, EachChannelsOutcomeShowsInTheOrderTheyWereChosenAndASimulatedSendIsNotSent) {
    open();
    write();
    choose({CommunicationChannel::sms, CommunicationChannel::fcm, CommunicationChannel::email});
    // The spaces around the address are trimmed before it is stored on the items.
    screen->recipientField()->setText(QStringLiteral("  parent@example.com "));
    send();
    // The screen lists every channel in the order of choosing. The snack message leaves out those
    // that were sent and names only what did not go.
    EXPECT_EQ(outcomes(),
              "SMS: simulated (the gateway is off)\nPush (FCM): sent\nEmail: simulated (the gateway is off)");
    EXPECT_EQ(env.snackMessage(), "SMS: simulated (the gateway is off)\nEmail: simulated (the gateway is off)");
    EXPECT_TRUE(stillOpen()) << "only a send that went through a gateway is sent";
    std::vector<CommunicationChannel> channels;
    for (const QueuedMessage& item : queued()) {
        channels.push_back(item.message.channel);
        EXPECT_EQ(item.message.recipientAddress, "parent@example.com");
        EXPECT_NE(item.status, DeliveryStatus::queued) << "processed at once";
    }
    // The items were read in no particular order, so they are sorted by enum value; the expected
    // list has to be written in the enum's order too.
    std::ranges::sort(channels);
    EXPECT_EQ(channels,
              (std::vector{CommunicationChannel::fcm, CommunicationChannel::email, CommunicationChannel::sms}));
}

// The four outcomes of a send (sent, simulated, failed, waiting to retry) and their mixes: what the screen
// says and whether it closes.
struct ComposeOutcomeCase {
    const char* name;
    // Clicked in this order, which is also the order of the lines in `outcomes`.
    std::vector<CommunicationChannel> channels;
    bool smsLive;
    // Counts attempts, the first one included: 1 leaves no retry.
    qint64 maxRetries;
    const char* pushFailure; // empty: the push goes
    // Compared only in cases that leave the screen open; a case that closes it leaves this empty.
    const char* outcomes;
    const char* snack;
    bool closes;
};

class ComposeOutcome : public Compose, public ::testing::WithParamInterface<ComposeOutcomeCase> {};

TEST_P(ComposeOutcome, SaysWhatHappenedPerChannelAndClosesOnlyWhenEveryChannelSent) {
    const ComposeOutcomeCase& c = GetParam();
    // The settings must be stored before the send, since the items are processed during it.
    gateways(c.smsLive, c.maxRetries);
    if (*c.pushFailure) push->failure = QString::fromLatin1(c.pushFailure);
    open();
    write();
    for (const CommunicationChannel channel : c.channels)
        screen->channelChip(channel)->click();
    screen->recipientField()->setText(QStringLiteral("+919800000001"));
    send();
    EXPECT_EQ(env.snackMessage(), c.snack);
    EXPECT_EQ(stillOpen(), !c.closes);
    // outcomes() reads through `screen`, which must not be used once the page has closed.
    if (!c.closes) EXPECT_EQ(outcomes(), c.outcomes);
    // However the channels fare, the notice is published exactly once.
    EXPECT_EQ(stored("notices").size(), 1u);
}

// The rows differ from one another in few settings. A live gateway with a limit of 1 gives
// "failed"; the same gateway with a limit of 3 gives a retry at 09:01, one minute after the
// clock's 09:00. One channel that is not sent keeps the screen open, as "sentAndSimulated" shows:
// the push went, the SMS was only simulated, and the snack names the SMS alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeOutcome,
    ::testing::Values(
        ComposeOutcomeCase{"sent", {CommunicationChannel::fcm}, false, 3, "", "", "Sent via Notice + Push (FCM)", true},
        ComposeOutcomeCase{"simulated",
                           {CommunicationChannel::sms},
                           false,
                           3,
                           "",
                           "SMS: simulated (the gateway is off)",
                           "SMS: simulated (the gateway is off)",
                           false},
        ComposeOutcomeCase{"failed",
                           {CommunicationChannel::sms},
                           true,
                           1,
                           "",
                           "SMS: failed (SMS gateway not connected)",
                           "SMS: failed (SMS gateway not connected)",
                           false},
        ComposeOutcomeCase{"retrying",
                           {CommunicationChannel::sms},
                           true,
                           3,
                           "",
                           "SMS: waiting to retry at 09:01 (SMS gateway not connected)",
                           "SMS: waiting to retry at 09:01 (SMS gateway not connected)",
                           false},
        ComposeOutcomeCase{"sentAndSimulated",
                           {CommunicationChannel::fcm, CommunicationChannel::sms},
                           false,
                           3,
                           "",
                           "Push (FCM): sent\nSMS: simulated (the gateway is off)",
                           "SMS: simulated (the gateway is off)",
                           false},
        ComposeOutcomeCase{"pushAndSmsFailed",
                           {CommunicationChannel::fcm, CommunicationChannel::sms},
                           true,
                           1,
                           "no device",
                           "Push (FCM): failed (no device)\nSMS: failed (SMS gateway not connected)",
                           "Push (FCM): failed (no device)\nSMS: failed (SMS gateway not connected)",
                           false},
        ComposeOutcomeCase{"smsRetryingPushSent",
                           {CommunicationChannel::sms, CommunicationChannel::fcm},
                           true,
                           3,
                           "",
                           "SMS: waiting to retry at 09:01 (SMS gateway not connected)\nPush (FCM): sent",
                           "SMS: waiting to retry at 09:01 (SMS gateway not connected)",
                           false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Compose, ASecondPressSendsOnlyWhatDidNotGo) {
    open();
    write();
    choose({CommunicationChannel::fcm, CommunicationChannel::sms});
    // With no recipient typed, the push goes to the sender and the SMS is not queued at all, so
    // the next press has just the SMS left to do.
    send();
    EXPECT_EQ(env.snackMessage(), "SMS: recipient required");
    ASSERT_TRUE(stillOpen());

    screen->recipientField()->setText(QStringLiteral("+919800000001"));
    // The recipient now typed must not draw the push along: it has already gone to the sender and
    // stays sent.
    send();
    EXPECT_EQ(env.snackMessage(), "SMS: simulated (the gateway is off)");
    EXPECT_EQ(outcomes(), "Push (FCM): sent\nSMS: simulated (the gateway is off)");
    // A simulated SMS counts as dealt with even though the screen stays open for it, so this third
    // press adds neither an item nor a log entry.
    send();
    EXPECT_EQ(stored("notices").size(), 1u) << "no second notice";
    EXPECT_EQ(queuedOf(CommunicationChannel::fcm), 1);
    EXPECT_EQ(queuedOf(CommunicationChannel::sms), 1);
    EXPECT_EQ(push->users, QStringList{admin.uid}) << "no second push";
    EXPECT_EQ(stored("communication_logs").size(), 1u) << "one SMS in the delivery log";
}

TEST_F(Compose, ASecondPressAfterTheQueueSentTheItemSendsNothingAgain) {
    gateways(true, 3);
    open();
    write();
    choose({CommunicationChannel::sms});
    screen->recipientField()->setText(QStringLiteral("+919800000001"));
    send();
    // The item has to be waiting here, or the retry below would have nothing to take up.
    ASSERT_EQ(queuedOf(CommunicationChannel::sms, DeliveryStatus::retrying), 1);
    // The queue's own run retries it meanwhile, with the gateway switched off.
    gateways(false, 3);
    const QString id = queued().front().id;
    // The retry does not wait for 09:01, as the clock never moves. This is the second attempt, and
    // with the gateway now off it ends as simulated, without the compose screen taking part.
    ASSERT_TRUE(env.container().read(communicationQueueServiceProvider)->retryNow(id));

    // The screen last showed a retry pending. The press has to go by the item's present state in
    // the queue: it takes over the new outcome and leaves the attempts at 2.
    send();
    EXPECT_EQ(outcomes(), "SMS: simulated (the gateway is off)");
    EXPECT_EQ(queued().front().attempts, 2) << "no third attempt";
    EXPECT_EQ(stored("notices").size(), 1u);
}

TEST_F(Compose, ASecondPressRetriesTheSameItemAndANewRecipientReplacesIt) {
    gateways(true, 3);
    open();
    write();
    choose({CommunicationChannel::fcm, CommunicationChannel::sms});
    screen->recipientField()->setText(QStringLiteral("+919800000001"));
    send();
    ASSERT_EQ(queuedOf(CommunicationChannel::sms, DeliveryStatus::retrying), 1);

    // The clock still stands at 09:00, before the retry is due, so the press itself brings on the
    // second attempt. With a limit of 3 the item goes on waiting after it.
    send();
    EXPECT_EQ(queuedOf(CommunicationChannel::sms), 1) << "the same item, tried again";
    EXPECT_EQ(queued().size(), 2u);
    // Kept in a variable because queued() returns a new vector each time; the iterator found below
    // would otherwise point into one that is gone.
    const std::vector<QueuedMessage> items = queued();
    const auto sms = std::ranges::find(items, CommunicationChannel::sms,
                                       [](const QueuedMessage& item) { return item.message.channel; });
    ASSERT_NE(sms, items.end());
    EXPECT_EQ(sms->attempts, 2);
    EXPECT_EQ(push->users.size(), 1);

    // An item keeps the address it was queued with. A new recipient therefore means a new item,
    // and the old one has to be cancelled, or the queue would still deliver to the first number at
    // its next retry.
    screen->recipientField()->setText(QStringLiteral("+919800000002"));
    send();
    EXPECT_EQ(queuedOf(CommunicationChannel::sms, DeliveryStatus::cancelled), 1) << "nothing sends the old one later";
    EXPECT_EQ(queuedOf(CommunicationChannel::sms, DeliveryStatus::retrying), 1);
    EXPECT_EQ(push->users.size(), 1) << "the push went the first time";
    EXPECT_EQ(stored("notices").size(), 1u);

    // Only the title differs; the message is the same default text. That is enough to make it
    // another message, so the notice is published a second time.
    write(QStringLiteral("Sports day moved"));
    send();
    EXPECT_EQ(stored("notices").size(), 2u) << "another message is another send";
}

struct PushCase {
    const char* name;
    // Goes into the recipient field as it is; for a push it is taken as a user id.
    const char* typed;
    const char* reached; // empty: the signed-in user
};

class ComposePush : public Compose, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ComposePush, ReachesTheTypedUserOrTheSenderOnce) {
    const PushCase& c = GetParam();
    // Tests the first character, so an empty string stands for the sender, whose uid the harness
    // derives from the role.
    const QString reached = *c.reached ? QString::fromLatin1(c.reached) : admin.uid;
    open(QStringLiteral("?channel=push"));
    write();
    screen->recipientField()->setText(QString::fromLatin1(c.typed));
    send();
    EXPECT_EQ(env.snackMessage(), "Sent via Notice + Push (FCM)");
    const std::vector<QueuedMessage> items = queued();
    ASSERT_EQ(items.size(), 1u);
    // The user reached is written both as the user id and as the address, also when nothing was
    // typed and the sender was filled in.
    EXPECT_EQ(items[0].message.userId, reached);
    EXPECT_EQ(items[0].message.recipientAddress, reached);
    EXPECT_EQ(items[0].message.schoolId, testing::communicationScreensSchool);
    // A missing key reads as the empty default and so fails the comparison.
    EXPECT_EQ(items[0].message.data.value("source", ""), "compose_message");
    EXPECT_EQ(items[0].status, DeliveryStatus::sent);
    EXPECT_EQ(push->users, QStringList{reached}) << "one push, to that user alone";
}

// The second case types the sender's own id: it must give one push, not one for the sender and
// another for the typed user.
INSTANTIATE_TEST_SUITE_P(Cases, ComposePush,
                         ::testing::Values(PushCase{"toTheSender", "", ""},
                                           PushCase{"toTheSenderNamed", "u-schooladmin", "u-schooladmin"},
                                           PushCase{"toAnotherUser", "u-parent", "u-parent"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CategoryCase {
    const char* name;
    // Whether the category is there at all matters, and not just its value: "category=" is given
    // but empty, while "?channel=sms" has none.
    const char* query;
    const char* type;
    CommunicationCategory expected;
};

class ComposeCategory : public Compose, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(ComposeCategory, TheRoutesCategoryOrElseTheTypeGivesTheQueuedCategory) {
    const CategoryCase& c = GetParam();
    open(QString::fromLatin1(c.query));
    write();
    // Set after the screen has opened with the route's category, so a case with both shows which
    // of them wins.
    screen->typeField()->setValue(QString::fromLatin1(c.type));
    // Without a recipient the SMS would not be queued, and there would be no category to look at.
    screen->recipientField()->setText(QStringLiteral("+919876543210"));
    send();
    const std::vector<QueuedMessage> items = queued();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].message.category, c.expected);
    EXPECT_EQ(items[0].message.channel, CommunicationChannel::sms);
}

// fee_reminder in the route wins over the type Homework. An empty category is still a given one:
// it yields general although the type is Fee Reminder, while the same type without the argument
// yields feeReminder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeCategory,
    ::testing::Values(
        CategoryCase{"argumentOverType", "?channel=sms&category=fee_reminder", "Homework",
                     CommunicationCategory::feeReminder},
        CategoryCase{"emptyArgumentIsGiven", "?channel=sms&category=", "Fee Reminder", CommunicationCategory::general},
        CategoryCase{"typeWithoutArgument", "?channel=sms", "Fee Reminder", CommunicationCategory::feeReminder},
        CategoryCase{"noticeIsGeneral", "?channel=sms", "Notice", CommunicationCategory::general}),
    [](const auto& info) { return std::string(info.param.name); });

struct PresetCase {
    const char* query;
    // Unset when no channel is to be preselected.
    std::optional<CommunicationChannel> selected;
};

class ComposePreset : public Compose, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(ComposePreset, TheChannelArgumentPreselectsOneChannel) {
    open(QString::fromLatin1(GetParam().query));
    const std::vector<CommunicationChannel> expected =
        GetParam().selected ? std::vector{*GetParam().selected} : std::vector<CommunicationChannel>{};
    EXPECT_EQ(screen->selectedChannels(), expected);
    // The chips must agree with the selection. An unset `selected` equals no channel, so in those
    // cases every chip has to be unticked.
    for (const CommunicationChannel channel : {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                               CommunicationChannel::email, CommunicationChannel::sms})
        EXPECT_EQ(screen->channelChip(channel)->isChecked(), GetParam().selected == channel);
}

// The argument is matched by several names, in any case and without the spaces around it:
// "%20Mail%20" decodes to " Mail " and selects e-mail. An unknown name such as "fax" selects
// nothing, just as a missing argument does.
INSTANTIATE_TEST_SUITE_P(Cases, ComposePreset,
                         ::testing::Values(PresetCase{"?channel=WA", CommunicationChannel::whatsapp},
                                           PresetCase{"?channel=fax", std::nullopt}, PresetCase{"", std::nullopt},
                                           PresetCase{"?channel=%20Mail%20", CommunicationChannel::email},
                                           PresetCase{"?channel=text", CommunicationChannel::sms},
                                           PresetCase{"?channel=notification", CommunicationChannel::fcm}));

} // namespace
} // namespace morvik
