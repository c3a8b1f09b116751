/*
 * Drives the circular workflow screen through its fields, pickers and card menus, and checks both
 * the message it shows and the documents it leaves. CircularDesk opens the screen for a user of a
 * given role and reads the notices and their lifecycles straight from the store, each lifecycle
 * being kept under its notice's id. Creation, status moves, the controls a role is shown and the
 * list itself are covered. The screen loads when it opens, so stored data and failures have to be
 * in place before that.
 */
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"

#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "app/features/communication/presentation/communication_platform_providers.h"

#include "app/features/communication/presentation/communication_screens_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using S = NoticeLifecycleStatus;
using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;
using testing::drainEvents;

const QString circularsPath = QStringLiteral("/dashboard/communications/circulars");

class CircularDesk : public CommunicationScreensHarness {
public:
    explicit CircularDesk(UserRole role = UserRole::schoolAdmin)
        : CommunicationScreensHarness(communicationScreensUser(role, QStringLiteral("u-reader"))) {}

    // Opens the page on the first call and returns the same one afterwards, so text typed earlier
    // is still there.
    CircularWorkflowScreen& screen() {
        if (!page<CircularWorkflowScreen>()) go(circularsPath);
        return *page<CircularWorkflowScreen>();
    }
    // A failed read gives an empty list, the same as an empty collection.
    std::vector<DocumentSnapshot> stored(const char* collection) {
        auto documents = service().collection(QString::fromLatin1(collection)).get();
        return documents ? documents->documents() : std::vector<DocumentSnapshot>{};
    }
    // Empty when the read fails, the document is missing or its map does not parse. Tests that use
    // the result without a check rely on the record being there.
    std::optional<NoticeLifecycle> lifecycleOf(const QString& id) {
        auto document = service().collection(QStringLiteral("notice_lifecycle")).doc(id).get();
        if (!document || !document->exists()) return std::nullopt;
        auto lifecycle = noticeLifecycleFromMap(documentMapToJson(document->data()));
        return lifecycle ? std::optional<NoticeLifecycle>(*lifecycle) : std::nullopt;
    }
    // A circular of the school with its lifecycle in `status`, laid down past the screen.
    // The lifecycle names `lifecycleSchool` when given, else the notice's school.
    QString addCircular(const QString& title, S status, const QString& school = testing::communicationScreensSchool,
                        const QString& lifecycleSchool = {}) {
        // The notice comes first because its id is also the document id of its lifecycle.
        const QString id = addNotice(title, QStringLiteral("Circular"), QStringLiteral("Normal"), 4, {}, school);
        const Json map = noticeLifecycleToMap(NoticeLifecycle{
            .noticeId = id, .schoolId = lifecycleSchool.isEmpty() ? school : lifecycleSchool, .status = status});
        EXPECT_TRUE(service().collection(QStringLiteral("notice_lifecycle")).doc(id).set(documentMapFromJson(map)));
        return id;
    }
    // The circulars shown once the screen's load is over.
    QStringList shownTitles() {
        screen();
        settle();
        QStringList titles;
        for (const Notice& circular : screen().circulars())
            titles << circular.title;
        return titles;
    }
    // Acts as a user would: selects the day, accepts the dialog, then runs the waiting events so
    // the screen has taken the date when this returns. The day must lie within the picker's range.
    void pick(DatePickerDialog* picker, const QDate& day) {
        picker->calendar()->setSelectedDate(day);
        picker->accept();
        drainEvents();
    }
};

TEST(CircularWorkflowScreen, ABlankTitleWritesNothing) {
    CircularDesk desk;
    desk.screen().titleField()->setText("   ");
    desk.screen().bodyField()->setText("Body kept");
    desk.screen().saveButton()->click();
    EXPECT_EQ(desk.screen().message(), "Title required");
    EXPECT_TRUE(desk.stored("notices").empty());
    EXPECT_EQ(desk.screen().bodyField()->text(), "Body kept");
    // OK on the banner clears the message, which is then absent and not an empty text.
    desk.screen().bannerOk()->click();
    EXPECT_EQ(desk.screen().message(), std::nullopt);
}

// A draft with its trimmed texts, "All" for an empty audience, the chosen expiry; the fields the form keeps.
TEST(CircularWorkflowScreen, CreatesADraftAndListsIt) {
    CircularDesk desk;
    CircularWorkflowScreen& screen = desk.screen();
    EXPECT_EQ(screen.audienceField()->text(), "All");
    screen.titleField()->setText("  Term dates  ");
    screen.bodyField()->setText(" School reopens on 3 June. ");
    screen.audienceField()->setText("  ");
    const QDate expiry(2026, 6, 30);
    desk.pick(screen.openExpiryPicker(), expiry);
    EXPECT_EQ(screen.expiryButton()->text(), "Expires 2026-06-30");
    screen.saveButton()->click();
    drainEvents();

    EXPECT_EQ(screen.message(), "Circular draft created");
    ASSERT_EQ(desk.stored("notices").size(), 1u);
    const DocumentSnapshot notice = desk.stored("notices").front();
    EXPECT_EQ(notice.get("title").toText(), "Term dates");
    EXPECT_EQ(notice.get("content").toText(), "School reopens on 3 June.");
    EXPECT_EQ(notice.get("audience").toText(), "All");
    EXPECT_EQ(notice.get("type").toText(), "Circular");
    EXPECT_EQ(notice.get("priority").toText(), "Normal");
    const std::optional<NoticeLifecycle> lifecycle = desk.lifecycleOf(notice.id());
    ASSERT_TRUE(lifecycle);
    EXPECT_EQ(lifecycle->status, S::draft);
    EXPECT_EQ(lifecycle->schoolId, testing::communicationScreensSchool);
    // A picked day is stored as its local midnight: 30 June becomes 2026-06-30 00:00, the start of
    // that day.
    EXPECT_EQ(lifecycle->expiresAt, QDateTime(expiry, QTime(0, 0)));
    EXPECT_EQ(lifecycle->scheduledAt, std::nullopt);
    // Title and body are emptied after a save; audience and expiry stay for the next circular, the
    // audience as typed and not as stored.
    EXPECT_EQ(screen.titleField()->text(), "");
    EXPECT_EQ(screen.bodyField()->text(), "");
    EXPECT_EQ(screen.audienceField()->text(), "  ");
    EXPECT_EQ(screen.expiryButton()->text(), "Expires 2026-06-30");
    EXPECT_EQ(desk.shownTitles(), QStringList{"Term dates"});
}

// The expiry offers today to a year ahead from a week ahead; the schedule the same year from today.
TEST(CircularWorkflowScreen, DatePickersOfferTheNextYearAndDismissingChangesNothing) {
    CircularDesk desk;
    const QDate today = desk.now().date();
    DatePickerDialog* expiry = desk.screen().openExpiryPicker();
    EXPECT_EQ(expiry->calendar()->minimumDate(), today);
    EXPECT_EQ(expiry->calendar()->maximumDate(), today.addDays(365));
    EXPECT_EQ(expiry->selectedDate(), today.addDays(7));
    // Dismissing leaves the button's text and the screen's expiry unset, though the picker opened
    // with a day already selected.
    expiry->reject();
    drainEvents();
    EXPECT_EQ(desk.screen().expiryButton()->text(), "Set expiry");
    EXPECT_EQ(desk.screen().expiry(), std::nullopt);

    DatePickerDialog* schedule = desk.screen().openSchedulePicker();
    EXPECT_EQ(schedule->calendar()->minimumDate(), today);
    EXPECT_EQ(schedule->calendar()->maximumDate(), today.addDays(365));
    EXPECT_EQ(schedule->selectedDate(), today);
    desk.pick(schedule, today.addDays(2));
    EXPECT_EQ(desk.screen().scheduleButton()->text(), "Scheduled " + today.addDays(2).toString("yyyy-MM-dd"));
}

// Scheduled for today (midnight, past): stored scheduled, and the load after the creation publishes it.
TEST(CircularWorkflowScreen, ACircularScheduledForTodayIsPublishedByTheFollowingLoad) {
    CircularDesk desk;
    const QDate today = desk.now().date();
    desk.screen().titleField()->setText("Holiday");
    desk.pick(desk.screen().openSchedulePicker(), today);
    // No events are run between this click and the next check: the creation is finished when
    // click() returns, and the load that publishes comes later.
    desk.screen().saveButton()->click();
    ASSERT_EQ(desk.screen().message(), "Circular draft created");
    ASSERT_EQ(desk.stored("notices").size(), 1u);
    const QString id = desk.stored("notices").front().id();
    EXPECT_EQ(desk.lifecycleOf(id)->scheduledAt, QDateTime(today, QTime(0, 0)));
    // Publishing is work of the load and comes on a later turn, so the test waits for the stored
    // status and not for a message. The record exists by now, which the unchecked access needs.
    EXPECT_TRUE(testing::processEventsUntil([&] { return desk.lifecycleOf(id)->status == S::published; }));
}

// Scheduling publishes without approval: those who may not publish save drafts only.
TEST(CircularWorkflowScreen, ATeachersScheduledCreateIsRefusedAndTheirDraftIsNot) {
    CircularDesk desk(UserRole::teacher);
    desk.screen().titleField()->setText("Trip");
    desk.pick(desk.screen().openSchedulePicker(), desk.now().date().addDays(3));
    // The refusal has to come before either document is written; a notice left without its
    // lifecycle would be half a circular. The title stays, so the teacher need not type it again.
    desk.screen().saveButton()->click();
    EXPECT_EQ(desk.screen().message(), "Permission denied: communicationsManage");
    EXPECT_TRUE(desk.stored("notices").empty());
    EXPECT_TRUE(desk.stored("notice_lifecycle").empty());
    EXPECT_EQ(desk.screen().titleField()->text(), "Trip");
}

TEST(CircularWorkflowScreen, ATeacherSavesADraftAndSubmitsIt) {
    CircularDesk desk(UserRole::teacher);
    desk.screen().titleField()->setText("Trip");
    desk.screen().saveButton()->click();
    ASSERT_EQ(desk.screen().message(), "Circular draft created");
    const QString id = desk.stored("notices").front().id();
    desk.screen().changeStatus(id, S::pendingApproval);
    EXPECT_EQ(desk.screen().message(), QStringLiteral("Status \u2192 Pending Approval"));
    EXPECT_EQ(desk.lifecycleOf(id)->status, S::pendingApproval);
    // Called directly because a teacher's menu has no Publish entry: the move itself is checked
    // too, and the circular stays pending.
    desk.screen().changeStatus(id, S::published);
    EXPECT_EQ(desk.screen().message(), "Permission denied: communicationsManage");
    EXPECT_EQ(desk.lifecycleOf(id)->status, S::pendingApproval);
}

// One move chosen from a card's menu: the status stored beforehand, the entry's exact text, the
// message expected and the status stored afterwards.
struct CircularMoveCase {
    const char* name;
    S from;
    const char* entry;
    const char* message;
    S after;
    // Empty means the notice's own school; another school's id makes the lifecycle one the user
    // may not write.
    const char* lifecycleSchool = "";

    friend void PrintTo(const CircularMoveCase& c, std::ostream* os) { *os << c.name; }
};

class CircularMoves : public ::testing::TestWithParam<CircularMoveCase> {};

// Each card's menu runs its move; a refused move names both statuses and leaves the status as it was.
TEST_P(CircularMoves, TheMenuEntryMovesTheCircularOrShowsTheRefusal) {
    const CircularMoveCase& c = GetParam();
    CircularDesk desk;
    const QString id = desk.addCircular("Exam rules", c.from, testing::communicationScreensSchool,
                                        QString::fromLatin1(c.lifecycleSchool));
    desk.go(circularsPath);
    ASSERT_EQ(desk.screen().cards().size(), 1u);
    // Found by its object name, so the button on the card must keep the name circularMenu; it has
    // to be there, since menu() is called on it at once.
    auto* menu = desk.screen().cards().front()->findChild<QToolButton*>(QStringLiteral("circularMenu"))->menu();
    QStringList entries;
    // Stays null when no entry has the wanted text, and the assertion below then stops the test
    // before trigger().
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        entries << action->text();
        if (action->text() == c.entry) chosen = action;
    }
    // An administrator gets the same three entries whatever the status in these cases, so a move
    // that is not allowed is refused when chosen and not hidden.
    EXPECT_EQ(entries, QStringList({"Submit for approval", "Publish", "Archive"}));
    ASSERT_NE(chosen, nullptr);
    chosen->trigger();
    drainEvents();
    EXPECT_EQ(desk.screen().message(), QString::fromUtf8(c.message));
    // Read from the store and not from the card, so a refusal that still wrote a new status would
    // show.
    EXPECT_EQ(desk.lifecycleOf(id)->status, c.after);
    // The save button must not be left busy, whether the move went through or not.
    EXPECT_FALSE(desk.screen().saveButton()->isLoading());
}

// Archiving an archived circular succeeds because a move to the same status is allowed. In the
// last case the card still shows, as the notice belongs to the user's school, but the lifecycle of
// school-b cannot be written.
INSTANTIATE_TEST_SUITE_P(
    Table, CircularMoves,
    ::testing::Values(
        CircularMoveCase{"draft submitted", S::draft, "Submit for approval", "Status → Pending Approval",
                         S::pendingApproval},
        CircularMoveCase{"pending published", S::pendingApproval, "Publish", "Status → Published", S::published},
        CircularMoveCase{"archived publish refused", S::archived, "Publish", "Invalid transition archived → published",
                         S::archived},
        CircularMoveCase{"archived archived again", S::archived, "Archive", "Status → Archived", S::archived},
        CircularMoveCase{"published submit refused", S::published, "Submit for approval",
                         "Invalid transition published → pendingApproval", S::published},
        CircularMoveCase{"another school's lifecycle refused", S::draft, "Submit for approval",
                         "permission-denied: Missing or insufficient permissions.", S::draft, "school-b"}),
    [](const auto& info) {
        // A test name may hold only letters, digits and underscores, so spaces and apostrophes are
        // replaced: "another school's lifecycle refused" becomes
        // another_school_s_lifecycle_refused. Other punctuation in a new case would need the same.
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ' ' || c == '\''; }, '_');
        return name;
    });

struct CircularControlCase {
    UserRole role;
    // "schedule", "expiry", or the text of an entry of a card's menu.
    const char* control;
    bool shown;

    // These cases get plain index names, so this text is what tells a failing one apart.
    friend void PrintTo(const CircularControlCase& c, std::ostream* os) {
        *os << userRoleString(c.role).toStdString() << " " << c.control;
    }
};

class CircularControls : public ::testing::TestWithParam<CircularControlCase> {};

// The schedule and the moves that publish or archive show only to those who may publish: nobody meets
// "Permission denied: communicationsManage" from a control the screen offered. A draft's expiry and its
// submission are every writer's.
TEST_P(CircularControls, ShowOnlyToTheRolesThatMayUseThem) {
    const CircularControlCase& c = GetParam();
    CircularDesk desk(c.role);
    desk.addCircular("Exam rules", S::draft);
    desk.go(circularsPath);
    ASSERT_EQ(desk.screen().cards().size(), 1u);
    const QString control = QString::fromLatin1(c.control);
    // Stays false when the wanted entry is missing from the menu, which is what the teacher's
    // Publish and Archive rows expect.
    bool shown = false;
    if (control == "schedule") {
        // Asks whether the button would show if the screen did, so the answer does not depend on
        // the window being on display.
        shown = desk.screen().scheduleButton()->isVisibleTo(&desk.screen());
    } else if (control == "expiry") {
        shown = desk.screen().expiryButton()->isVisibleTo(&desk.screen());
    } else {
        auto* menu = desk.screen().cards().front()->findChild<QToolButton*>(QStringLiteral("circularMenu"))->menu();
        for (const QAction* action : menu->actions())
            shown = shown || action->text() == control;
    }
    EXPECT_EQ(shown, c.shown);
}

// The administrator's rows expect each of the five controls to be there, so a renamed entry fails
// them; without them a misspelt text would pass every row that expects false.
INSTANTIATE_TEST_SUITE_P(Cases, CircularControls,
                         ::testing::Values(CircularControlCase{UserRole::schoolAdmin, "schedule", true},
                                           CircularControlCase{UserRole::schoolAdmin, "expiry", true},
                                           CircularControlCase{UserRole::schoolAdmin, "Submit for approval", true},
                                           CircularControlCase{UserRole::schoolAdmin, "Publish", true},
                                           CircularControlCase{UserRole::schoolAdmin, "Archive", true},
                                           CircularControlCase{UserRole::teacher, "schedule", false},
                                           CircularControlCase{UserRole::teacher, "expiry", true},
                                           CircularControlCase{UserRole::teacher, "Submit for approval", true},
                                           CircularControlCase{UserRole::teacher, "Publish", false},
                                           CircularControlCase{UserRole::teacher, "Archive", false},
                                           CircularControlCase{UserRole::receptionist, "schedule", false},
                                           CircularControlCase{UserRole::receptionist, "Submit for approval", true},
                                           CircularControlCase{UserRole::receptionist, "Publish", false}));

// Every status of the school in effect, circulars only, newest first; another school's stay out.
TEST(CircularWorkflowScreen, ListsTheSchoolsCircularsOfEveryStatusOnly) {
    CircularDesk desk;
    desk.addCircular("Draft one", S::draft);
    desk.addCircular("Archived one", S::archived);
    desk.addCircular("Other school's", S::published, QStringLiteral("school-b"));
    desk.addNotice("A plain notice", "Notice", "Normal", 9);
    desk.addNotice("Newest", "Circular", "Normal", 12);
    const QStringList shown = desk.shownTitles();
    EXPECT_EQ(shown.size(), 3);
    // Newest is added with 12 where addCircular uses 4. The other two share that 4, so only their
    // presence is checked and not their order.
    EXPECT_EQ(shown.front(), "Newest");
    EXPECT_TRUE(shown.contains("Draft one"));
    EXPECT_TRUE(shown.contains("Archived one"));
    EXPECT_EQ(desk.screen().cards().size(), 3u);
}

TEST(CircularWorkflowScreen, AFailedLoadShowsItsMessage) {
    CircularDesk desk;
    // Set before the screen first opens, because desk.screen() in the next line starts the load
    // that is to fail.
    desk.store.listFailure = ServerFailure(QStringLiteral("Database offline"));
    EXPECT_EQ(desk.screen().message(), "Database offline");
    EXPECT_TRUE(desk.screen().cards().empty());
}

} // namespace
} // namespace morvik
