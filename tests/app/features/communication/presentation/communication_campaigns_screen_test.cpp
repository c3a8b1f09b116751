/*
 * Drives the campaigns screen: filling in the form, picking an audience and a schedule, saving,
 * sending, and following the list of stored campaigns. The channel providers run on a manual delay
 * scheduler, so a send stays pending after press() until deliver() moves time on, and tests can
 * look at the busy state in between. Results are checked twice, on the screen and in the campaign
 * and queue collections read straight from the service. Most documents and failures are laid down
 * before open(), because the screen reads its lists when it opens.
 */
#include "app/features/communication/presentation/screens/communication_campaigns_screen.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/time_picker_dialog.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/choice_checklist.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/communication/data/communication_campaign_dto.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/domain/channel_provider_registry.h"
#include "app/features/communication/presentation/communication_queue_providers.h"
#include "document_database/memory_document_database.h"

#include "communication_screens_harness.h"

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace std::chrono_literals;
using testing::CommunicationScreensHarness;
using testing::communicationScreensSchool;
using testing::communicationScreensUser;

// The campaigns screen of a user of school A (a school administrator unless told), whose mock channel
// providers answer when the test moves their time on.
class CampaignsScreen : public ::testing::Test {
protected:
    // The registry shares the delays object with the fixture, so advancing it in a test is what
    // makes the mock providers answer.
    explicit CampaignsScreen(std::optional<AppUser> user = communicationScreensUser(UserRole::schoolAdmin))
        : env(std::move(user), {channelProviderRegistryProvider.overrideWithValue(
                                   std::make_shared<ChannelProviderRegistry>(buildDefaultChannelRegistry(delays)))}) {}

    void open() {
        env.go(QStringLiteral("/dashboard/communications/campaigns"));
        screen = env.page<CommunicationCampaignsScreen>();
        ASSERT_NE(screen, nullptr);
        settle();
    }
    // Lets the list hear what was written.
    void settle() {
        // Loading ends on an error as well as on data, so this also returns when the reads fail.
        // The screen has to be open.
        EXPECT_TRUE(testing::processEventsUntil([this] {
            return !screen->isListLoading() && !screen->classesChoice()->isLoading() &&
                   !screen->usersChoice()->isLoading();
        }));
        testing::drainEvents();
    }
    void write(const QString& title = QStringLiteral("Sports day"),
               const QString& body = QStringLiteral("Friday at the main ground")) {
        screen->titleField()->setText(title);
        screen->bodyField()->setText(body);
    }
    // Runs what the click has queued but does not advance the delays, so anything that waits for a
    // provider is still pending afterwards.
    void press(QPushButton* button) {
        button->click();
        testing::drainEvents();
    }
    // The providers answer; the list hears the outcome.
    void deliver() {
        // The audience is read and the items queued over turns of the event loop, between the answers.
        for (int turn = 0; turn < 20; ++turn) {
            // Time moves in small steps with events run between them, because a later step of the
            // dispatch may ask for its delay only after an earlier one has been answered. One long
            // advance would miss those.
            delays->advance(1s);
            testing::drainEvents();
        }
        settle();
    }
    // Reads the collection itself, independent of what the screen lists. A document that cannot be
    // read as a campaign is left out.
    std::vector<CommunicationCampaign> storedCampaigns() {
        std::vector<CommunicationCampaign> campaigns;
        auto read = env.service().collection(QStringLiteral("communication_campaigns")).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                if (auto campaign = communicationCampaignFromDocument(document, env.now()))
                    campaigns.push_back(*campaign);
        return campaigns;
    }
    // Gives the raw fields, so a test can tell whether a field was written at all. A failed read
    // or a missing document gives an empty map.
    DocumentMap storedDocument(const QString& id) {
        auto read = env.service().collection(QStringLiteral("communication_campaigns")).doc(id).get();
        return read && read->exists() ? read->data() : DocumentMap{};
    }
    // Reads the queue in the same way as storedCampaigns() reads the campaigns: directly, and
    // without the unreadable documents.
    std::vector<QueuedMessage> queued() {
        std::vector<QueuedMessage> items;
        auto read = env.service().collection(QStringLiteral("communication_queue")).get();
        EXPECT_TRUE(read);
        if (read)
            for (const DocumentSnapshot& document : read->documents())
                if (auto item = queuedMessageFromDocument(document, env.now())) items.push_back(*item);
        return items;
    }
    QString storeCampaign(const QString& title, CampaignStatus status, std::vector<CommunicationChannel> channels) {
        CommunicationCampaign campaign;
        campaign.title = title;
        campaign.body = QStringLiteral("Details follow");
        campaign.category = CommunicationCategory::feeReminder;
        campaign.channels = std::move(channels);
        campaign.status = status;
        // Every further campaign is one minute older than the one stored before: the first lies 60
        // seconds back, the second 120. The order of the calls is therefore the newest-first order
        // of the list.
        campaign.createdAt = env.now().addSecs(-60 * static_cast<int>(++stored_));
        campaign.schoolId = communicationScreensSchool;
        // The only audience. A test that sends such a campaign has to seed this user, or nobody is
        // reached.
        campaign.userIds = {QStringLiteral("u-reached")};
        auto added = env.service()
                         .collection(QStringLiteral("communication_campaigns"))
                         .add(communicationCampaignToDocument(campaign));
        EXPECT_TRUE(added);
        return added ? added->id() : QString();
    }
    // Finds the row among those shown now and gives null when there is none. Ask again after a
    // change to the list, since its rows may have been rebuilt.
    ListTile* rowTitled(const QString& title) {
        for (ListTile* row : screen->campaignRows())
            if (row->title() == title) return row;
        return nullptr;
    }

    // Has to stay declared before env: members are initialised in order of declaration, and env's
    // initialiser hands this pointer to the registry.
    std::shared_ptr<ManualDelayScheduler> delays = std::make_shared<ManualDelayScheduler>();
    CommunicationScreensHarness env;
    CommunicationCampaignsScreen* screen = nullptr;

    // A user of the school with a mobile number and an e-mail address.
    void seedUser(const QString& uid, const QString& role) {
        // The uid is the document id, and the role is what the audience chips select by. The phone
        // and e-mail fields give the user an address on those channels.
        ASSERT_TRUE(env.service()
                        .collection(QStringLiteral("users"))
                        .doc(uid)
                        .set({{"schoolId", communicationScreensSchool},
                              {"role", role},
                              {"phone", QStringLiteral("+91980000") + uid.right(4)},
                              {"email", uid + QStringLiteral("@school.test")}}));
    }

private:
    int stored_ = 0;
};

TEST_F(CampaignsScreen, OpensWithPushChosenAnnouncementNormalAndNoSchedule) {
    open();
    EXPECT_EQ(screen->titleField()->label(), "Title");
    EXPECT_EQ(screen->bodyField()->label(), "Body");
    // A fixed count, so adding or removing a category means changing this number.
    EXPECT_EQ(screen->categoryField()->entries().size(), 17);
    EXPECT_EQ(screen->categoryField()->entries().front(), "Homework");
    EXPECT_EQ(screen->categoryField()->currentText(), "Announcement");
    EXPECT_EQ(screen->priorityField()->entries(), QStringList({"Normal", "High", "Emergency"}));
    EXPECT_EQ(screen->priorityField()->currentText(), "Normal");
    QStringList chips;
    // An asterisk marks a checked chip, so one comparison covers the labels and the states
    // together.
    for (const CommunicationChannel channel : {CommunicationChannel::fcm, CommunicationChannel::whatsapp,
                                               CommunicationChannel::email, CommunicationChannel::sms})
        chips << screen->channelChip(channel)->text() + (screen->channelChip(channel)->isChecked() ? "*" : "");
    EXPECT_EQ(chips, QStringList({"Push (FCM)*", "WhatsApp", "Email", "SMS"}));
    for (const QString& role : CommunicationCampaignsScreen::audienceRoles)
        EXPECT_FALSE(screen->roleChip(role)->isChecked()) << role.toStdString();
    EXPECT_EQ(screen->scheduleLabel()->text(), "No schedule");
    EXPECT_EQ(screen->listMessage(), "No campaigns");
    EXPECT_TRUE(screen->campaignRows().empty());
}

TEST_F(CampaignsScreen, SendNowOverPushAndSmsQueuesOneItemPerRecipientAndChannel) {
    seedUser(QStringLiteral("u-parent1"), QStringLiteral("parent"));
    seedUser(QStringLiteral("u-student1"), QStringLiteral("student"));
    // The teacher's role is not chosen below. If roles were ignored, there would be six items and
    // not four.
    seedUser(QStringLiteral("u-teacher1"), QStringLiteral("teacher"));
    open();
    // The surrounding spaces are there to be trimmed on saving, while the form has to keep them as
    // typed until the dispatch is over.
    write(QStringLiteral("  Sports day "), QStringLiteral(" Friday at the main ground  "));
    // Push is chosen from the start, so this press adds a second channel.
    press(screen->channelChip(CommunicationChannel::sms));
    press(screen->roleChip(QStringLiteral("parent")));
    press(screen->roleChip(QStringLiteral("student")));
    screen->priorityField()->setValue(QStringLiteral("High"));
    screen->categoryField()->setValue(CommunicationCategory::examReminder);

    press(screen->sendNowButton());
    // The delays have not moved yet, so the dispatch is still waiting and all three buttons are in
    // their busy state.
    EXPECT_TRUE(screen->saveDraftButton()->isLoading()) << "busy while the providers answer";
    EXPECT_FALSE(screen->scheduleButton()->isEnabled());
    EXPECT_FALSE(screen->sendNowButton()->isEnabled());
    EXPECT_EQ(screen->titleField()->text(), "  Sports day ") << "kept until the dispatch is through";
    deliver();

    const std::vector<CommunicationCampaign> campaigns = storedCampaigns();
    ASSERT_EQ(campaigns.size(), 1u);
    const CommunicationCampaign& sent = campaigns.front();
    EXPECT_EQ(sent.status, CampaignStatus::sending) << "queued, not yet sent";
    EXPECT_EQ(sent.stats.value("queued", 0), 4) << "two recipients of the roles, over two channels";
    EXPECT_EQ(sent.title, "Sports day");
    EXPECT_EQ(sent.body, "Friday at the main ground");
    EXPECT_EQ(sent.channels, (std::vector{CommunicationChannel::fcm, CommunicationChannel::sms}));
    EXPECT_EQ(sent.audienceRoles, QStringList({"parent", "student"})) << "in the order chosen";
    EXPECT_EQ(sent.priority, "High");
    EXPECT_EQ(sent.category, CommunicationCategory::examReminder);
    EXPECT_EQ(sent.schoolId, communicationScreensSchool);
    EXPECT_EQ(sent.createdBy, "u-schooladmin");
    // Exact equality works because the harness supplies the time and it does not run on during the
    // test.
    EXPECT_EQ(sent.createdAt, env.now());
    const std::vector<QueuedMessage> items = queued();
    ASSERT_EQ(items.size(), 4u);
    // Each queued item carries the id of its campaign, which ties the four items to this one send.
    for (const QueuedMessage& item : items)
        EXPECT_EQ(item.message.data.value("campaignId", ""), sent.id.toStdString());

    EXPECT_EQ(env.snackMessage(), "Campaign sending");
    EXPECT_TRUE(screen->titleField()->text().isEmpty());
    EXPECT_TRUE(screen->bodyField()->text().isEmpty());
    EXPECT_EQ(screen->chosenChannels(), sent.channels) << "the other inputs keep their values";
    EXPECT_EQ(screen->priorityField()->currentText(), "High");
    EXPECT_FALSE(screen->saveDraftButton()->isLoading());
    EXPECT_TRUE(screen->sendNowButton()->isEnabled());
    ListTile* row = rowTitled(QStringLiteral("Sports day"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->subtitle(), "Sending · Exam Reminder\nPush (FCM), SMS");
    EXPECT_NE(CommunicationCampaignsScreen::sendButtonOf(*row), nullptr) << "sending again sends what did not go";
}

TEST_F(CampaignsScreen, SendNowWithoutChannelsQueuesNothing) {
    open();
    write();
    // Push is on by default, so pressing its chip turns it off and leaves no channel.
    press(screen->channelChip(CommunicationChannel::fcm));
    ASSERT_TRUE(screen->chosenChannels().empty());
    press(screen->sendNowButton());
    settle();
    const std::vector<CommunicationCampaign> campaigns = storedCampaigns();
    ASSERT_EQ(campaigns.size(), 1u);
    // The fallback of -1 separates a stored 0 from a missing figure: the dispatch has to write its
    // zeros even when there was nothing to queue.
    EXPECT_EQ(campaigns.front().stats.value("queued", -1), 0);
    EXPECT_EQ(campaigns.front().stats.value("items", -1), 0);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(env.snackMessage(), "Campaign sending");
}

TEST_F(CampaignsScreen, AMissingTitleOrBodyWritesNothingWhicheverButton) {
    open();
    struct Case {
        const char* title;
        const char* body;
    };
    // An empty title, a blank body and both missing: text made only of spaces counts as missing.
    for (const Case& c : {Case{"", "Friday"}, Case{"Sports day", "   "}, Case{" ", ""}}) {
        // The cast gives the braced list a single element type, because the draft button's own
        // type differs from that of the other two.
        for (QPushButton* button : {static_cast<QPushButton*>(screen->saveDraftButton()), screen->scheduleButton(),
                                    screen->sendNowButton()}) {
            SCOPED_TRACE(std::string(c.title) + "|" + c.body + "|" + button->text().toStdString());
            write(QString::fromLatin1(c.title), QString::fromLatin1(c.body));
            press(button);
            EXPECT_EQ(env.snackMessage(), "Title and body required");
            EXPECT_EQ(screen->titleField()->text(), QString::fromLatin1(c.title)) << "the form keeps what was typed";
            EXPECT_FALSE(screen->isSaving());
        }
    }
    // Gives a dispatch started by mistake the time to go on before the collections are checked for
    // being empty.
    delays->advance(1s);
    EXPECT_TRUE(storedCampaigns().empty());
    EXPECT_TRUE(queued().empty());
}

TEST_F(CampaignsScreen, ClassesSectionsAndUsersArePickedByNameFromTheSchoolsOwnLists) {
    // Writes one document at a full path, with the path in the failure text.
    const auto store = [this](const QString& path, DocumentMap data) {
        ASSERT_TRUE(env.service().documentAt(path).set(data)) << path.toStdString();
    };
    // Stored before Class 2 and also first by plain text order, so the expected Class 2, Class 10
    // can only come from displayOrder.
    store("classes/c-10", {{"schoolId", communicationScreensSchool}, {"name", "Class 10"}, {"displayOrder", 10}});
    store("classes/c-2", {{"schoolId", communicationScreensSchool}, {"name", "Class 2"}, {"displayOrder", 2}});
    store("classes/c-other", {{"schoolId", "school-b"}, {"name", "Elsewhere"}});
    store("sections/s-10a", {{"schoolId", communicationScreensSchool}, {"classId", "c-10"}, {"name", "A"}});
    store("sections/s-2b", {{"schoolId", communicationScreensSchool}, {"classId", "c-2"}, {"name", "B"}});
    store("users/u-meera",
          {{"schoolId", communicationScreensSchool}, {"firstName", "Meera"}, {"lastName", "Iyer"}, {"role", "parent"}});
    store("users/u-arjun",
          {{"schoolId", communicationScreensSchool}, {"firstName", "Arjun"}, {"lastName", "Das"}, {"role", "teacher"}});
    store("users/u-other", {{"schoolId", "school-b"}, {"firstName", "Zed"}, {"role", "teacher"}});
    open();
    // Skips hidden rows, because the filter hides entries and leaves them in the list widget.
    const auto shown = [](ChoiceChecklist* choice) {
        QStringList names;
        for (int row = 0; row < choice->list()->count(); ++row)
            if (!choice->list()->item(row)->isHidden()) names << choice->list()->item(row)->text();
        return names;
    };
    EXPECT_EQ(shown(screen->classesChoice()), QStringList({"Class 2", "Class 10"})) << "no other school's class";
    // A section is shown with its class name in front, and the sections follow the order of their
    // classes.
    EXPECT_EQ(shown(screen->sectionsChoice()), QStringList({"Class 2 \u2013 B", "Class 10 \u2013 A"}));
    const QStringList users = shown(screen->usersChoice());
    // Only a lower bound, as the list may hold further users of the school besides the two stored
    // here.
    ASSERT_GE(users.size(), 2);
    EXPECT_FALSE(users.join(' ').contains("Zed"));
    // The lower-case text finds "Iyer", so the filter ignores case.
    screen->usersChoice()->filterField()->setText(QStringLiteral("iyer"));
    EXPECT_EQ(shown(screen->usersChoice()), QStringList({"Meera Iyer (parent)"}));

    // Ticked in the reverse of the displayed order, so that the stored ids show which of the two
    // orders is kept.
    screen->classesChoice()->setChosen(QStringLiteral("c-10"), true);
    screen->classesChoice()->setChosen(QStringLiteral("c-2"), true);
    screen->sectionsChoice()->setChosen(QStringLiteral("s-2b"), true);
    screen->usersChoice()->setChosen(QStringLiteral("u-meera"), true);
    // Clearing the filter brings the hidden rows back before the save.
    screen->usersChoice()->filterField()->setText(QString());
    write(QStringLiteral("Picked"));
    press(screen->saveDraftButton());
    EXPECT_EQ(env.snackMessage(), "Campaign draft");
    const std::vector<CommunicationCampaign> campaigns = storedCampaigns();
    ASSERT_EQ(campaigns.size(), 1u);
    EXPECT_EQ(campaigns.front().classIds, QStringList({"c-10", "c-2"})) << "in the order ticked";
    EXPECT_EQ(campaigns.front().sectionIds, QStringList({"s-2b"}));
    EXPECT_EQ(campaigns.front().userIds, QStringList({"u-meera"})) << "a filter unticks nothing";
    EXPECT_EQ(screen->classesChoice()->chosenIds(), QStringList({"c-10", "c-2"})) << "the choices stay";
}

TEST_F(CampaignsScreen, AFailedAudienceReadShowsItsError) {
    // Laid down before the page opens, so that its reads run into it. A single failed operation is
    // enough for both checklists to show an error.
    env.ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"));
    open();
    EXPECT_TRUE(screen->classesChoice()->note().startsWith("Error: ")) << screen->classesChoice()->note().toStdString();
    EXPECT_TRUE(screen->usersChoice()->note().startsWith("Error: "));
}

TEST_F(CampaignsScreen, OnlyScheduleStoresThePickedScheduleAndWithoutOneNone) {
    open();
    write(QStringLiteral("Unscheduled"));
    // Scheduling without a picked time is accepted: the campaign gets the scheduled status and, as
    // checked at the end, no scheduledAt field.
    press(screen->scheduleButton());
    EXPECT_EQ(env.snackMessage(), "Campaign scheduled");

    // 1 June 2026, 09:00: the calendar runs from today to a year on, starting an hour from now.
    DatePickerDialog* datePicker = screen->pickSchedule();
    // The harness time is 1 June 2026, 08:00, so an hour on is 09:00 of the same day. That gives
    // the selected date here and the time the clock opens with.
    EXPECT_EQ(datePicker->calendar()->minimumDate(), QDate(2026, 6, 1));
    EXPECT_EQ(datePicker->calendar()->maximumDate(), QDate(2027, 6, 1));
    EXPECT_EQ(datePicker->selectedDate(), QDate(2026, 6, 1));
    datePicker->reject();
    testing::drainEvents();
    // The clock opens only after a date has been accepted, so a rejected date ends the whole
    // choice.
    EXPECT_EQ(screen->timePicker(), nullptr);
    EXPECT_EQ(screen->scheduleLabel()->text(), "No schedule") << "a cancelled date changes nothing";

    datePicker = screen->pickSchedule();
    datePicker->calendar()->setSelectedDate(QDate(2026, 6, 12));
    datePicker->accept();
    testing::drainEvents();
    // The time dialog exists only after the events that follow the accepted date have run, hence
    // the drain before asking for it.
    TimePickerDialog* timePicker = screen->timePicker();
    ASSERT_NE(timePicker, nullptr);
    EXPECT_EQ(timePicker->selectedTime(), QTime(9, 0)) << "the clock opens at the time of day";
    timePicker->timeEdit()->setTime(QTime(14, 30));
    timePicker->accept();
    testing::drainEvents();
    EXPECT_EQ(screen->schedule(), QDateTime(QDate(2026, 6, 12), QTime(14, 30)));
    EXPECT_EQ(screen->scheduleLabel()->text(), "Scheduled: Jun 12, 2026 14:30");

    // Here the date is accepted and only the time rejected. The earlier schedule has to stay
    // whole, so an accepted date alone must not be taken over.
    screen->pickSchedule()->accept();
    testing::drainEvents();
    ASSERT_NE(screen->timePicker(), nullptr);
    screen->timePicker()->reject();
    testing::drainEvents();
    EXPECT_EQ(screen->scheduleLabel()->text(), "Scheduled: Jun 12, 2026 14:30") << "a cancelled time changes nothing";

    // The picked schedule is still set while the draft is saved, so its missing scheduledAt shows
    // that the button decides and not the form's state.
    write(QStringLiteral("Draft"));
    press(screen->saveDraftButton());
    write(QStringLiteral("Scheduled"));
    press(screen->scheduleButton());
    // Keyed by title, because the order in which the collection returns its documents is not
    // relied on.
    std::map<QString, CommunicationCampaign> byTitle;
    for (const CommunicationCampaign& campaign : storedCampaigns())
        byTitle[campaign.title] = campaign;
    ASSERT_EQ(byTitle.size(), 3u);
    EXPECT_EQ(byTitle["Unscheduled"].status, CampaignStatus::scheduled);
    // Looks at the raw document, since what matters is that the field was not written at all.
    EXPECT_FALSE(storedDocument(byTitle["Unscheduled"].id).contains("scheduledAt"));
    EXPECT_EQ(byTitle["Draft"].status, CampaignStatus::draft);
    EXPECT_FALSE(storedDocument(byTitle["Draft"].id).contains("scheduledAt"));
    EXPECT_EQ(byTitle["Scheduled"].scheduledAt, QDateTime(QDate(2026, 6, 12), QTime(14, 30)));
    EXPECT_TRUE(queued().empty()) << "nothing dispatches a scheduled campaign";
}

TEST_F(CampaignsScreen, OnlyDraftRowsSendAndAStaleRowsSecondSendQueuesNothing) {
    // The campaigns name this user by id, so the role plays no part in reaching them.
    seedUser(QStringLiteral("u-reached"), QStringLiteral("staff"));
    // Stored one, two and three minutes back in this order, which is the order the list is then
    // expected to show.
    storeCampaign(QStringLiteral("Fee reminder"), CampaignStatus::draft, {CommunicationChannel::sms});
    storeCampaign(QStringLiteral("Term dates"), CampaignStatus::scheduled, {CommunicationChannel::email});
    storeCampaign(QStringLiteral("Holiday"), CampaignStatus::sent, {CommunicationChannel::fcm});
    open();
    std::vector<QString> titles;
    for (ListTile* row : screen->campaignRows())
        titles.push_back(row->title());
    EXPECT_EQ(titles, (std::vector<QString>{"Fee reminder", "Term dates", "Holiday"})) << "newest first";
    EXPECT_EQ(CommunicationCampaignsScreen::sendButtonOf(*rowTitled(QStringLiteral("Term dates"))), nullptr);
    EXPECT_EQ(CommunicationCampaignsScreen::sendButtonOf(*rowTitled(QStringLiteral("Holiday"))), nullptr);
    ListTile* draft = rowTitled(QStringLiteral("Fee reminder"));
    EXPECT_EQ(draft->subtitle(), "Draft · Fee Reminder\nSMS");
    // A QPointer turns null when its button is destroyed, so the check between the two clicks
    // would notice a row that was rebuilt during the first.
    QPointer<QToolButton> send = CommunicationCampaignsScreen::sendButtonOf(*draft);
    ASSERT_TRUE(send);

    // Pressed twice before the row heard of the first: the second copy is no longer the stored status.
    send->click();
    ASSERT_TRUE(send) << "the pressed button outlives its click";
    send->click();
    deliver();
    // One user over one channel makes one item; if the second click had dispatched as well, there
    // would be two.
    EXPECT_EQ(queued().size(), 1u);
    // The row is looked up afresh, because the list has since heard of the new status.
    ListTile* sent = rowTitled(QStringLiteral("Fee reminder"));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->subtitle(), "Sending · Fee Reminder\nSMS");
    EXPECT_TRUE(env.snackMessage().isEmpty()) << "a row's send shows no message";
}

TEST_F(CampaignsScreen, AFailedDispatchLeavesTheCampaignFailedInTheList) {
    open();
    write(QStringLiteral("Exam hall change"));
    // Push goes off and WhatsApp on, so the campaign has WhatsApp as its single channel.
    press(screen->channelChip(CommunicationChannel::fcm));
    press(screen->channelChip(CommunicationChannel::whatsapp));
    press(screen->sendNowButton());
    // The audience was read within the press; the campaign's figures fail to be written, the update to
    // failed goes through.
    env.ruledBackend()->failNextOperations(1, QStringLiteral("unavailable"));
    // The failure is set after the press and before time moves on. Set any earlier, it would hit
    // the save or the audience read and not the dispatch.
    deliver();
    const std::vector<CommunicationCampaign> campaigns = storedCampaigns();
    ASSERT_EQ(campaigns.size(), 1u);
    EXPECT_EQ(campaigns.front().status, CampaignStatus::failed);
    // Only the start is fixed; the rest is the text of the failure.
    EXPECT_TRUE(env.snackMessage().startsWith("Campaign failed: ")) << env.snackMessage().toStdString();
    ListTile* row = rowTitled(QStringLiteral("Exam hall change"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->subtitle(), "Failed · Announcement\nWhatsApp");
}

TEST_F(CampaignsScreen, AFailedListReadShowsItsErrorAndAFailedSaveKeepsTheForm) {
    // Set before opening, so the list fails at its first read. It stays set, so the save below
    // fails too.
    env.ruledBackend()->setUnreachable(true);
    open();
    EXPECT_TRUE(screen->campaignRows().empty());
    EXPECT_FALSE(screen->listMessage().isEmpty());
    // A failed read has to be told apart from a school that has no campaigns.
    EXPECT_NE(screen->listMessage(), "No campaigns");

    write();
    press(screen->saveDraftButton());
    EXPECT_FALSE(env.snackMessage().isEmpty());
    EXPECT_NE(env.snackMessage(), "Campaign draft");
    EXPECT_EQ(screen->titleField()->text(), "Sports day");
    EXPECT_FALSE(screen->isSaving());
    // Made reachable again before storedCampaigns(), which itself expects its read to succeed.
    env.ruledBackend()->setUnreachable(false);
    EXPECT_TRUE(storedCampaigns().empty());
}

// Roles under the application's access rules: a teacher lists and saves the school's campaigns; an
// accountant, without a communications permission, is refused both.
class CampaignsScreenOfUser : public CampaignsScreen, public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter is a C string, so it is turned into a std::string first; comparing the
    // pointers would not compare the text. Any name other than "teacher" gives an accountant.
    CampaignsScreenOfUser()
        : CampaignsScreen(communicationScreensUser(std::string(GetParam()) == "teacher" ? UserRole::teacher
                                                                                        : UserRole::accountant)) {}
};

TEST_P(CampaignsScreenOfUser, SavesAsTheRulesAllow) {
    // Written through the service, so the accountant's school has a campaign too, and an empty
    // list can only come from the refusal.
    storeCampaign(QStringLiteral("Fee reminder"), CampaignStatus::draft, {CommunicationChannel::sms});
    open();
    write(QStringLiteral("Library week"));
    press(screen->saveDraftButton());
    const std::string name = GetParam();
    std::optional<CommunicationCampaign> saved;
    // Picks the campaign out by title, because the one stored at the start is in the collection as
    // well.
    for (const CommunicationCampaign& campaign : storedCampaigns())
        if (campaign.title == "Library week") saved = campaign;
    if (name == "teacher") {
        // The campaign stored at the start plus the one just saved.
        EXPECT_EQ(screen->campaignRows().size(), 2u);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->schoolId, communicationScreensSchool);
        EXPECT_EQ(env.snackMessage(), "Campaign draft");
    } else {
        // The refused save is checked in the collection itself, not only by the message.
        EXPECT_FALSE(saved);
        EXPECT_EQ(env.snackMessage(), "Permission denied: communicationsView");
        EXPECT_TRUE(screen->campaignRows().empty());
        EXPECT_NE(screen->listMessage(), "No campaigns") << "a refused read is not an empty list";
    }
}

INSTANTIATE_TEST_SUITE_P(Roles, CampaignsScreenOfUser, ::testing::Values("teacher", "accountant"));

} // namespace
} // namespace morvik
