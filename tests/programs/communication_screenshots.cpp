// Renders the communication screens to PNG files, for a person to look at.
// Usage: communication_screenshots <output folder>
//   communication_<screen>_<width>_<theme>.png for the unified inbox (at its top and scrolled to its end)
//   and the notification centre of a teacher of a school with its notices, circulars and notifications,
//   and for the notice board, the notice board with a notice open (and its dialog alone) and circular
//   management over a school's notices and circulars, for the communications hub of a school
//   administrator, and for the compose screen (a filled form sending over SMS and push) and the delivery
//   logs (the queue open) of a school administrator over the school's delivery log and outbound queue, and
//   for the campaigns screen (a form being filled, with a schedule, beside the school's campaigns), and
//   for each tab of the gateway settings of a school administrator over the school's configuration and
//   seeded templates, and for the analytics over that log, queue and the school's campaigns and the search
//   (empty and "fee"), at 1000 and 600 pixels wide, in the light and dark themes.
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/time_picker_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/choice_checklist.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/communication/presentation/communication_platform_providers.h"
#include "app/features/communication/data/communication_campaign_dto.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/domain/communication_config.h"
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"
#include "app/features/communication/presentation/screens/communication_campaigns_screen.h"
#include "app/features/communication/presentation/screens/communication_gateway_settings_screen.h"
#include "app/features/communication/presentation/screens/communication_search_screen.h"
#include "app/features/communication/presentation/screens/compose_message_screen.h"
#include "app/features/communication/presentation/screens/notice_board_screen.h"
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"
#include "app/features/communication/presentation/widgets/notice_card.h"

#include "app/features/communication/presentation/communication_screens_harness.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>

using namespace morvik;
using morvik::testing::CommunicationScreensHarness;
using morvik::testing::communicationScreensSchool;
using morvik::testing::communicationScreensUser;
using morvik::testing::saveScreenshot;

namespace {

// Builds a notice from plain literals, addressed to all. Title and content are read as UTF-8, type
// and priority as Latin-1, so accents and dashes belong only in the first two. Attachments, read
// receipts and the lifecycle are left for the caller to add.
Notice schoolNotice(const char* title, const char* content, const char* type, const char* priority, QDateTime date) {
    return Notice{.title = QString::fromUtf8(title),
                  .content = QString::fromUtf8(content),
                  .date = PreciseDateTime(std::move(date)),
                  .priority = QString::fromLatin1(priority),
                  .audience = QStringLiteral("All"),
                  .type = QString::fromLatin1(type)};
}

// Fills the teacher's inbox and notification centre with five notices and four notifications. The
// reader has to be the id of the signed-in user, since the read receipt and the notifications are
// stored under it.
void storeSchoolCommunications(CommunicationScreensHarness& env, const QString& reader) {
    // The notices are dated back from this day: the sports day, three days earlier, falls on 29
    // May 2026. The notifications below carry full dates as text, so moving this day means
    // changing those as well.
    const QDate today(2026, 6, 1);
    Notice sports = schoolNotice("Annual sports day",
                                 "The annual sports day is on Saturday at the main ground. "
                                 "Students report at 8 AM in their house colours; parents are welcome from 9 AM "
                                 "and seating is on a first come basis.",
                                 "Notice", "Normal", QDateTime(today.addDays(-3), QTime(10, 15)));
    sports.attachments = {QStringLiteral("schedule.pdf"), QStringLiteral("map.png")};
    // The only notice here stored with a lifecycle: published and pinned, although it is older
    // than three of the others.
    env.storeNotice(sports, NoticeLifecycle{.schoolId = communicationScreensSchool,
                                            .status = NoticeLifecycleStatus::published,
                                            .pinned = true});
    env.storeNotice(schoolNotice("School closed for heavy rain",
                                 "The school stays closed tomorrow. Online classes "
                                 "follow the usual timetable.",
                                 "Notice", "High", QDateTime(today, QTime(7, 5))));
    Notice circular = schoolNotice("Term 2 fee schedule",
                                   "Term 2 fees are due by 15 June. Pay at the office or "
                                   "online.",
                                   "Circular", "Normal", QDateTime(today.addDays(-1), QTime(16, 40)));
    // The receipt marks this circular as read by the signed-in teacher. The other four notices
    // have none, so the inbox holds both kinds.
    circular.readReceipts = {reader};
    circular.attachments = {QStringLiteral("fees.pdf")};
    env.storeNotice(circular);
    env.storeNotice(schoolNotice("Science fair winners",
                                 "Congratulations to the winners of the inter-house science "
                                 "fair.",
                                 "Announcement", "Normal", QDateTime(today.addDays(-5), QTime(12, 0))));
    env.storeNotice(schoolNotice("Staff meeting moved", "The staff meeting moves to Friday 3 PM in the library.",
                                 "Broadcast", "Normal", QDateTime(today.addDays(-2), QTime(9, 30))));

    // One row of the table below. The time is kept as text because it goes into the document
    // exactly as written.
    struct Note {
        const char* id;
        const char* title;
        const char* message;
        const char* category;
        const char* type;
        const char* timestamp;
        bool read;
    };
    // Each row has a different category and notification type. The two newest are unread and the
    // two older ones read, so both looks appear in one picture.
    const Note notes[] = {
        {"n1", "Leave request pending", "Asha Rao asked for leave from 3 to 5 June.", "Info", "leaveRequest",
         "2026-06-01T08:20:00.000", false},
        {"n2", "Fee reminder sent", "Reminders went to 42 parents with fees due this week.", "Alert", "feeReminder",
         "2026-05-31T18:05:00.000", false},
        {"n3", "Attendance marked", "Class 5 A attendance for today is saved.", "Success", "attendance",
         "2026-05-31T09:10:00.000", true},
        {"n4", "Exam timetable changed", "The Science paper moves to Thursday.", "Warning", "examReminder",
         "2026-05-30T14:00:00.000", true},
    };
    // The row's id becomes the notification's id, so it has to be unique in the table. None of
    // them is archived, and all name fcm as their channel.
    for (const Note& note : notes) {
        env.storeNotification(QString::fromLatin1(note.id), reader,
                              {{"title", QString::fromUtf8(note.title)},
                               {"message", QString::fromUtf8(note.message)},
                               {"category", QString::fromLatin1(note.category)},
                               {"notificationType", QString::fromLatin1(note.type)},
                               {"timestamp", QString::fromLatin1(note.timestamp)},
                               {"isRead", note.read},
                               {"isArchived", false},
                               {"channel", "fcm"}});
    }
}

// The notice board and circular management.

void storeSchoolNotices(CommunicationScreensHarness& desk) {
    // These four notices serve both the notice board and the search. They mix types, priorities
    // and read states.
    desk.addNotice(QStringLiteral("Fire drill on Friday"), QStringLiteral("Notice"), QStringLiteral("High"), 28, {},
                   morvik::testing::communicationScreensSchool,
                   QStringLiteral("All classes assemble on the sports field at 10:00. Teachers lead their classes "
                                  "out by the nearest exit and take the register once outside."));
    // The list names "u-reader", the id that shootNoticeScreens signs in with. This notice and the
    // bus route one carry it, while the other two have an empty list.
    desk.addNotice(QStringLiteral("Parent-teacher meeting"), QStringLiteral("Circular"), QStringLiteral("Normal"), 26,
                   {QStringLiteral("u-reader")}, morvik::testing::communicationScreensSchool,
                   QStringLiteral("Meetings run from 9:00 to 13:00 in the classrooms."));
    // The priority is in lower case here and capitalised on the fire drill, so the board is drawn
    // with both spellings.
    desk.addNotice(QStringLiteral("Library books due"), QStringLiteral("Notice"), QStringLiteral("high"), 24, {},
                   morvik::testing::communicationScreensSchool,
                   QStringLiteral("Return borrowed books before the holidays."));
    desk.addNotice(QStringLiteral("Bus route 4 changes"), QStringLiteral("Announcement"), QStringLiteral("Normal"), 20,
                   {QStringLiteral("u-reader")}, morvik::testing::communicationScreensSchool,
                   QStringLiteral("From Monday the bus stops at the new market gate."));
}

// Takes the notice board, the board with a notice open, that notice's dialog alone and circular
// management, all in one window. It returns false at once where the next steps would have nothing
// to work on, and otherwise goes on after a failed save.
bool shootNoticeScreens(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    CommunicationScreensHarness desk(communicationScreensUser(UserRole::schoolAdmin, QStringLiteral("u-reader")),
                                     QSize(width, 760));
    storeSchoolNotices(desk);
    // The circulars below go through the platform service because each needs a lifecycle status of
    // its own, which the notices above do not set.
    const auto service = desk.container().read(communicationPlatformServiceProvider);
    // One circular for each of three statuses: published, pending approval and draft. Content,
    // priority and audience are shared, so only the title and the status tell them apart.
    for (const auto& [title, status] : std::vector<std::pair<QString, NoticeLifecycleStatus>>{
             {QStringLiteral("Term dates 2026-27"), NoticeLifecycleStatus::published},
             {QStringLiteral("Uniform policy"), NoticeLifecycleStatus::pendingApproval},
             {QStringLiteral("Annual day rehearsal"), NoticeLifecycleStatus::draft}}) {
        const Notice circular{.title = title,
                              .content = QStringLiteral("Please read the attached schedule and share it with your "
                                                        "ward. Questions go to the class teacher."),
                              .date = PreciseDateTime(desk.now()),
                              .priority = QStringLiteral("Normal"),
                              .audience = QStringLiteral("All"),
                              .type = QStringLiteral("Circular")};
        // A circular that could not be created ends the function, since the later pictures would
        // lack it.
        if (!service->createWithLifecycle(
                NoticeLifecycle{.schoolId = morvik::testing::communicationScreensSchool, .status = status}, circular))
            return false;
    }

    desk.go(QStringLiteral("/dashboard/communications/notices"));
    ok &= saveScreenshot(*desk.window, out.filePath(QStringLiteral("communication_notices_") + suffix));
    auto* board = desk.page<NoticeBoardScreen>();
    if (!board) return false;
    // The fire drill's card tapped, as a reader opens it.
    for (NoticeCard* card : board->cards()) {
        // The card's title starts with the type in brackets, so "Fire drill on Friday" alone would
        // not match.
        if (card->title() != QStringLiteral("[Notice] Fire drill on Friday")) continue;
        // The card is opened from the keyboard: it gets the focus, then a press and a release of
        // Space, the pair a real key stroke delivers. sendEvent handles each before it returns, so
        // the press is done when the release arrives.
        card->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(card, &press);
        QCoreApplication::sendEvent(card, &release);
    }
    morvik::testing::drainEvents();
    // A notice that did not open counts as a failure, but circular management is still
    // photographed after it.
    if (QDialog* dialog = board->openDialog()) {
        ok &= saveScreenshot(*desk.window, out.filePath(QStringLiteral("communication_notices_open_") + suffix));
        ok &= saveScreenshot(*dialog, out.filePath(QStringLiteral("communication_notice_dialog_") + suffix));
        // The dialog is closed and the pending events handled before the window moves on, so it
        // does not linger over the next screen.
        dialog->reject();
        morvik::testing::drainEvents();
    } else {
        ok = false;
    }

    desk.go(QStringLiteral("/dashboard/communications/circulars"));
    auto* circulars = desk.page<CircularWorkflowScreen>();
    if (!circulars) return false;
    // Publishes the first circular in the screen's list. front() needs a list that is not empty,
    // which is why the circulars have to be stored before this screen opens.
    circulars->changeStatus(circulars->circulars().front().id, NoticeLifecycleStatus::published);
    desk.settle();
    // The form is filled after the status change has settled, and it is not submitted; the picture
    // shows a circular being written above the existing ones.
    circulars->titleField()->setText(QStringLiteral("Sports week"));
    circulars->bodyField()->setText(QStringLiteral("Events run from Monday to Friday."));
    ok &= saveScreenshot(*desk.window, out.filePath(QStringLiteral("communication_circulars_") + suffix));
    return ok;
}

// Compose and the delivery logs.

void storeSchoolDeliveries(CommunicationScreensHarness& env) {
    // One row makes both a log entry and a queued message. The recipient is null where there is no
    // single address, as for the push message.
    struct Delivery {
        const char* title;
        CommunicationChannel channel;
        CommunicationCategory category;
        DeliveryStatus status;
        const char* recipient;
        int minutesAgo;
    };
    // The rows cover four channels and the failed, sent, delivered and retrying statuses. The
    // minutes must differ from row to row, because they also form the queue id.
    const Delivery deliveries[] = {
        {"Fee reminder: Term 2", CommunicationChannel::sms, CommunicationCategory::feeReminder, DeliveryStatus::failed,
         "+919876543210", 12},
        {"Report cards are out", CommunicationChannel::email, CommunicationCategory::examResult, DeliveryStatus::sent,
         "parent.rao@example.com", 35},
        {"Absent today", CommunicationChannel::whatsapp, CommunicationCategory::attendance, DeliveryStatus::delivered,
         "+919812345678", 80},
        {"School closed for heavy rain", CommunicationChannel::fcm, CommunicationCategory::emergencyNotice,
         DeliveryStatus::sent, nullptr, 130},
        {"Homework for Class 5 A", CommunicationChannel::sms, CommunicationCategory::homework, DeliveryStatus::retrying,
         "+919800011122", 200},
    };
    // A fixed morning from which the minutes are counted back: the failed fee reminder, 12 minutes
    // ago, is stamped 08:48, and the homework, 200 minutes ago, 05:40.
    const QDateTime now(QDate(2026, 6, 1), QTime(9, 0));
    for (const Delivery& delivery : deliveries) {
        CommunicationLog entry{.channel = delivery.channel,
                               .category = delivery.category,
                               .status = delivery.status,
                               .title = QString::fromUtf8(delivery.title),
                               .body = QStringLiteral("Dear parent, please see the school's message."),
                               .createdAt = now.addSecs(-60 * delivery.minutesAgo),
                               .schoolId = communicationScreensSchool};
        // Skipped for a null recipient, so the entry keeps its unset address. The queued message
        // copies the same field and is left without one too.
        if (delivery.recipient) entry.recipientAddress = QString::fromLatin1(delivery.recipient);
        (void)env.service().collection(QStringLiteral("communication_logs")).add(communicationLogToDocument(entry));
        // The queued message repeats the log entry's channel, category, status, text and time, so
        // the log and the queue tell the same story. Its id comes from the minutes, such as q-12;
        // two rows with equal minutes would write to the same document and leave only one in the
        // queue.
        const QueuedMessage item{.id = QStringLiteral("q-%1").arg(delivery.minutesAgo),
                                 .message = {.channel = delivery.channel,
                                             .category = delivery.category,
                                             .title = entry.title,
                                             .body = entry.body,
                                             .schoolId = communicationScreensSchool,
                                             .recipientAddress = entry.recipientAddress},
                                 .status = delivery.status,
                                 .createdAt = entry.createdAt,
                                 .attempts = 1};
        (void)env.service()
            .collection(QStringLiteral("communication_queue"))
            .doc(item.id)
            .set(queuedMessageToDocument(item));
    }
}

// Photographs a filled compose form and then the delivery logs. The deliveries are stored first,
// so the logs have their rows when the screen opens.
bool shootComposeAndLogs(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    CommunicationScreensHarness env(communicationScreensUser(UserRole::schoolAdmin));
    env.window->resize(width, 760);
    storeSchoolDeliveries(env);
    // The location carries the channel and the category, so the form starts on SMS for a fee
    // reminder.
    env.go(QStringLiteral("/dashboard/communications/compose?channel=sms&category=feeReminder"));
    auto* compose = env.page<ComposeMessageScreen>();
    if (!compose) return false;
    compose->titleField()->setText(QStringLiteral("Term 2 fees due"));
    // The type and audience are set by the text of the choice, "Fee Reminder", and not by the
    // feeReminder used in the location.
    compose->typeField()->setValue(QStringLiteral("Fee Reminder"));
    compose->audienceField()->setValue(QStringLiteral("Parents"));
    // The click adds push to the SMS channel preset by the location, so the form shows two
    // channels chosen.
    compose->channelChip(CommunicationChannel::fcm)->click();
    compose->recipientField()->setText(QStringLiteral("+919876543210"));
    compose->messageField()->setText(QStringLiteral("Dear parent, the Term 2 fees are due by 15 June. Please pay at "
                                                    "the office or online."));
    morvik::testing::drainEvents();
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_compose_") + suffix));
    env.go(QStringLiteral("/dashboard/communications/delivery"));
    // The condition never comes true, so events are handled until the limit of 300 runs out. That
    // gives the screen time to load without asking it whether it has finished.
    morvik::testing::processEventsUntil([] { return false; }, 300);
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_delivery_logs_") + suffix));
    return ok;
}

// Campaigns.

bool shootCampaigns(const QDir& out, const QString& suffix, int width) {
    // Everything the campaigns screen offers is stored before it opens: campaigns for the list,
    // then classes, sections and users for the form's choices. A write that fails ends the
    // function, so no picture is saved from a half-filled store.
    CommunicationScreensHarness env(communicationScreensUser(UserRole::schoolAdmin), QSize(width, 760));
    struct StoredCampaign {
        const char* title;
        CampaignStatus status;
        CommunicationCategory category;
        std::vector<CommunicationChannel> channels;
        int minutesAgo;
    };
    // The five campaigns cover draft, scheduled, sent and failed, with one to three channels each,
    // so the list shows short and long rows.
    const StoredCampaign stored[] = {
        {"Term 2 fee reminder",
         CampaignStatus::draft,
         CommunicationCategory::feeReminder,
         {CommunicationChannel::sms, CommunicationChannel::whatsapp},
         5},
        {"Annual day invitation",
         CampaignStatus::scheduled,
         CommunicationCategory::announcement,
         {CommunicationChannel::fcm, CommunicationChannel::email},
         40},
        {"School closed for heavy rain",
         CampaignStatus::sent,
         CommunicationCategory::emergencyNotice,
         {CommunicationChannel::fcm, CommunicationChannel::sms, CommunicationChannel::whatsapp},
         180},
        {"Exam hall change",
         CampaignStatus::failed,
         CommunicationCategory::examReminder,
         {CommunicationChannel::email},
         600},
        {"Sports day photos", CampaignStatus::sent, CommunicationCategory::general, {CommunicationChannel::fcm}, 1500},
    };
    for (const StoredCampaign& entry : stored) {
        CommunicationCampaign campaign;
        campaign.title = QString::fromUtf8(entry.title);
        campaign.body = QStringLiteral("Dear parents, please see the school's message.");
        campaign.category = entry.category;
        campaign.channels = entry.channels;
        campaign.status = entry.status;
        // The times are counted back from the harness's own clock: 600 minutes is ten hours ago,
        // and 1500 minutes is 25 hours, which falls on an earlier day.
        campaign.createdAt = env.now().addSecs(-60 * entry.minutesAgo);
        campaign.schoolId = communicationScreensSchool;
        if (!env.service()
                 .collection(QStringLiteral("communication_campaigns"))
                 .add(communicationCampaignToDocument(campaign)))
            return false;
    }
    // Makes classes 4 to 8 with sections A and B, ten sections in all. The ids are built from the
    // grade, such as class-5 and class-5-A, and the form picks class-5 and class-6 by them further
    // down.
    for (int grade = 4; grade <= 8; ++grade) {
        const QString id = QStringLiteral("class-%1").arg(grade);
        if (!env.service()
                 .collection(QStringLiteral("classes"))
                 .doc(id)
                 .set({{"schoolId", communicationScreensSchool},
                       {"name", QStringLiteral("Class %1").arg(grade)},
                       {"displayOrder", grade}}))
            return false;
        for (const char* section : {"A", "B"})
            if (!env.service()
                     .collection(QStringLiteral("sections"))
                     .doc(id + QLatin1Char('-') + section)
                     .set({{"schoolId", communicationScreensSchool}, {"classId", id}, {"name", section}}))
                return false;
    }
    // Two parents, a teacher and a student, so the choice of users holds more than one role.
    for (const auto& [uid, first, last, role] :
         {std::tuple{"u-1", "Meera", "Iyer", "parent"}, std::tuple{"u-2", "Arjun", "Das", "teacher"},
          std::tuple{"u-3", "Kavya", "Nair", "parent"}, std::tuple{"u-4", "Rohan", "Mehta", "student"}})
        if (!env.service()
                 .collection(QStringLiteral("users"))
                 .doc(QString::fromLatin1(uid))
                 .set({{"schoolId", communicationScreensSchool},
                       {"firstName", QString::fromLatin1(first)},
                       {"lastName", QString::fromLatin1(last)},
                       {"role", QString::fromLatin1(role)}}))
            return false;
    env.go(QStringLiteral("/dashboard/communications/campaigns"));
    auto* screen = env.page<CommunicationCampaignsScreen>();
    if (!screen) return false;
    // Waits until both the campaign list and the choice of users have loaded. Saved earlier, the
    // picture could show them still loading.
    morvik::testing::processEventsUntil(
        [screen] { return !screen->isListLoading() && !screen->usersChoice()->isLoading(); });
    screen->titleField()->setText(QStringLiteral("Parent-teacher meeting"));
    screen->bodyField()->setText(QStringLiteral("Meetings run from 9:00 to 13:00 in the classrooms on Saturday."));
    // From here the form is filled the way a person would: a channel, the parent role and two
    // classes, each through its own control. Nothing is sent, so the list beside it keeps the
    // stored campaigns.
    screen->channelChip(CommunicationChannel::whatsapp)->click();
    screen->roleChip(QStringLiteral("parent"))->click();
    // The classes are chosen by document id, not by the name shown.
    screen->classesChoice()->setChosen(QStringLiteral("class-5"), true);
    screen->classesChoice()->setChosen(QStringLiteral("class-6"), true);
    // The schedule takes two steps. Accepting the date picker keeps the date it proposes, and the
    // events handled next let the time picker appear; it is accepted only if it did. Asking for
    // the time picker before those events have run could find none.
    screen->pickSchedule()->accept();
    morvik::testing::drainEvents();
    if (auto* timePicker = screen->timePicker()) timePicker->accept();
    morvik::testing::drainEvents();
    return saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_campaigns_") + suffix));
}

// The gateway settings, one screenshot per tab.
bool shootGatewaySettings(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    CommunicationScreensHarness env(communicationScreensUser(UserRole::schoolAdmin), QSize(width, 760));
    // Starts from the defaults and changes only what the tabs should show filled in: WhatsApp and
    // SMS switched on with their ids, a sender address for email and a limit of 120 a minute. The
    // rest keeps its default value.
    CommunicationConfig config = CommunicationConfig::defaults();
    config.schoolId = communicationScreensSchool;
    config.whatsapp.enabled = true;
    config.whatsapp.phoneNumberId = QStringLiteral("109876543210");
    config.whatsapp.businessAccountId = QStringLiteral("204455667788");
    config.sms.enabled = true;
    config.sms.senderId = QStringLiteral("GRNVLY");
    config.email.fromEmail = QStringLiteral("office@greenvalley.example");
    config.rateLimits.maxPerMinute = 120;
    (void)env.service()
        .collection(QStringLiteral("communication_config"))
        .doc(communicationScreensSchool)
        .set(documentMapFromJson(communicationConfigToJson(config)));
    // Opened only after the configuration is stored, so the screen finds the school's values when
    // it loads.
    env.go(QStringLiteral("/dashboard/communications/gateway"));
    auto* settings = env.page<CommunicationGatewaySettingsScreen>();
    if (!settings) return false;
    // Seeds the templates through the screen itself, so the last tab has something to list. The
    // events are handled before the first picture is taken.
    settings->seedTemplates();
    morvik::testing::drainEvents();
    // The names are matched to the tabs by position and end up in the file names. The loop runs to
    // the number of tabs the screen has, so a tab added or moved there needs the same change here;
    // an index past the fifth name would read outside the array.
    const char* names[] = {"fcm", "whatsapp", "email", "sms", "templates"};
    for (int tab = 0; tab < settings->tabs()->count(); ++tab) {
        settings->tabs()->setCurrentIndex(tab);
        // The seeding's message has gone by the time a person looks at a tab.
        if (SnackBar* bar = env.snackBar()) bar->hide();
        morvik::testing::drainEvents();
        // The tab's name is filled in first and the suffix appended after it, which gives
        // communication_gateway_sms_600_dark.png for the fourth tab.
        ok &= saveScreenshot(*env.window,
                             out.filePath(QStringLiteral("communication_gateway_%1_").arg(names[tab]) + suffix));
    }
    return ok;
}

// The analytics and the search.

void storeSchoolCampaigns(CommunicationScreensHarness& env) {
    // One row of the campaigns that the analytics and the search work on. They are separate from
    // those in shootCampaigns, which has a store of its own.
    struct Sent {
        const char* title;
        std::vector<CommunicationChannel> channels;
        CampaignStatus status;
        int hoursAgo;
    };
    const Sent campaigns[] = {
        {"Term 2 fee reminder", {CommunicationChannel::sms, CommunicationChannel::whatsapp}, CampaignStatus::sent, 2},
        {"Sports day invitation",
         {CommunicationChannel::fcm, CommunicationChannel::email},
         CampaignStatus::scheduled,
         5},
        {"Holiday homework", {CommunicationChannel::fcm}, CampaignStatus::draft, 26},
    };
    // The same moment that storeSchoolDeliveries counts back from, so campaigns and deliveries
    // fall around one morning. The draft, 26 hours earlier, is stamped 07:00 on 31 May. A change
    // to one of the two moments belongs in the other as well.
    const QDateTime now(QDate(2026, 6, 1), QTime(9, 0));
    for (const Sent& sent : campaigns) {
        // No category is given, so each campaign keeps the default one.
        const CommunicationCampaign campaign{.title = QString::fromUtf8(sent.title),
                                             .body = QStringLiteral("Dear parent, please see the school's message."),
                                             .channels = sent.channels,
                                             .status = sent.status,
                                             .createdAt = now.addSecs(-3600 * sent.hoursAgo),
                                             .schoolId = communicationScreensSchool};
        (void)env.service()
            .collection(QStringLiteral("communication_campaigns"))
            .add(communicationCampaignToDocument(campaign));
    }
}

// Fills one store with deliveries, campaigns and notices, then photographs the analytics, the
// empty search and the search for "fee".
bool shootAnalyticsAndSearch(const QDir& out, const QString& suffix, int width) {
    bool ok = true;
    CommunicationScreensHarness env(communicationScreensUser(UserRole::schoolAdmin));
    env.window->resize(width, 760);
    // All three are stored before the first screen opens. The search word "fee" occurs in a
    // delivery, "Fee reminder: Term 2", and in a campaign, "Term 2 fee reminder", so these titles
    // should keep it.
    storeSchoolDeliveries(env);
    storeSchoolCampaigns(env);
    storeSchoolNotices(env);
    env.go(QStringLiteral("/dashboard/communications/analytics"));
    morvik::testing::processEventsUntil([] { return false; }, 300);
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_analytics_") + suffix));
    env.go(QStringLiteral("/dashboard/communications/search"));
    morvik::testing::processEventsUntil([] { return false; }, 300);
    // Saved before a word is typed, to show the search as it first opens.
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_search_") + suffix));
    // Typing the word is all this does to start the search. The events handled next let the screen
    // take it in before the last picture.
    if (auto* search = env.page<CommunicationSearchScreen>()) search->searchField()->setText(QStringLiteral("fee"));
    morvik::testing::drainEvents();
    ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_search_fee_") + suffix));
    return ok;
}

} // namespace

// Each pass over theme and width photographs the teacher's screens, then the administrator's. With
// five gateway tabs a pass makes 19 pictures, so a full run makes 76. Exit codes are 2 without an
// output folder, 1 after a failure and 0 otherwise.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    bool ok = true;
    for (const bool dark : {false, true}) {
        // Applied before the pass builds its harnesses, so their windows are created in the right
        // theme.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        for (const int width : {1000, 600}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(width).arg(dark ? "dark" : "light");
            // Kept in a variable because the same user signs in and has the messages stored under
            // its id.
            const AppUser teacher = communicationScreensUser(UserRole::teacher);
            CommunicationScreensHarness env(teacher);
            env.window->resize(width, 760);
            storeSchoolCommunications(env, teacher.uid);
            env.go(QStringLiteral("/dashboard/communications/inbox"));
            // The save stands on the left of &&, so it still runs after an earlier failure. The
            // other way round, one failed picture would stop all the later ones from being taken.
            ok = saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_inbox_") + suffix)) && ok;
            // The second inbox picture shows the end of the list, which may not fit in a window
            // 760 pixels high.
            if (auto* inbox = env.page<UnifiedInboxScreen>()) inbox->list()->scrollToBottom();
            ok = saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_inbox_end_") + suffix)) && ok;
            env.go(QStringLiteral("/dashboard/notifications"));
            // Waits out the whole limit, as the condition is never true, to let the notifications
            // load.
            morvik::testing::processEventsUntil([] { return false; }, 300);
            ok = saveScreenshot(*env.window, out.filePath(QStringLiteral("communication_notifications_") + suffix)) &&
                 ok;
            // The functions called from here on build harnesses of their own, so what they store
            // does not mix with the teacher's messages.
            ok &= shootNoticeScreens(out, suffix, width);
            // The hub is photographed for an administrator in a fresh harness, with nothing stored
            // for it here.
            CommunicationScreensHarness admin(communicationScreensUser(UserRole::schoolAdmin));
            admin.window->resize(width, 760);
            admin.go(QStringLiteral("/dashboard/communications"));
            ok = saveScreenshot(*admin.window, out.filePath(QStringLiteral("communication_hub_") + suffix)) && ok;
            ok &= shootComposeAndLogs(out, suffix, width);
            ok &= shootCampaigns(out, suffix, width);
            ok &= shootGatewaySettings(out, suffix, width);
            ok &= shootAnalyticsAndSearch(out, suffix, width);
        }
    }
    return ok ? 0 : 1;
}
