/*
 * Drives the parent portal as a signed-in parent and checks what its pages show and where taps
 * lead. The fixture stores the school and the parent's two links; a test then adds its own
 * records, opens a location and reads the rows, message or stored documents back through `env`.
 * Records usually have to be stored before the page is opened, since a page already showing picks
 * up new ones only on Refresh. Input is followed by draining the event loop, because the pages
 * settle through queued events. Several tests also store records of strangers, which must stay off
 * the page.
 */
#include "app/features/portals/presentation/parent/parent_portal_attendance_screen.h"
#include "app/core/session/core_collections.h"
#include "app/features/portals/presentation/parent/parent_portal_child_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_fees_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_homework_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_library_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_messages_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_notifications_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_results_screen.h"

#include "app/features/fees/presentation/student_fee_ledger_screen.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/shared/portal_colors.h"

#include "portal_screens_harness.h"

#include "app/core/presentation/forms/app_dropdown_field.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::portalParent;
using testing::portalPupil;
using testing::PortalScreens;

// Parent "parent-1" of school A linked to two of its thirty students, st-07 (class-6) and st-21 (class-5),
// in that order.
class ParentPortalScreensTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture, and with it a new `env`, for each test, so a test may
    // change the parent's links without touching the next one.
    ParentPortalScreensTest() {
        env.storeSchool();
        env.storeParent(QStringLiteral("parent-1"), {QStringLiteral("st-07"), QStringLiteral("st-21")});
    }

    // Clicks the middle of the card at a zero-based position in the list now shown. The ASSERTs
    // need a void function and leave only this helper, so after a missing row the calling test
    // carries on and its next expectations run without the tap.
    void tapRow(int index) {
        PortalRowView* row = env.shownList()->rowView(index);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->card(), nullptr);
        QTest::mouseClick(row->card(), Qt::LeftButton, {}, row->card()->rect().center());
        drainEvents();
    }

    PortalScreens env{portalParent()};
};

// The children's classes and sections by the names the school gives them; a class the school does not
// hold (class-5 of st-21) shows "-".
TEST_F(ParentPortalScreensTest, TheChildrenAndFeesPagesShowExactlyTheLinkedChildren) {
    // Only class-6 gets a name. Both children show section "A" even so, which means that a missing
    // class does not blank the section beside it.
    env.storeClass(QStringLiteral("class-6"), QStringLiteral("Class 6"));
    env.storeSection(QStringLiteral("sec-a"), QStringLiteral("class-6"), QStringLiteral("A"));
    env.open(QStringLiteral("/dashboard/parent/child"));
    ASSERT_NE(env.page<ParentPortalChildScreen>(), nullptr);
    EXPECT_EQ(env.shownTitles(), (QStringList{"Child07 Rao", "Child21 Rao"}));
    const std::vector<PortalRow> children = env.shownRows();
    EXPECT_EQ(children[0].subtitle, "Class: Class 6 | Section: A");
    EXPECT_EQ(children[1].subtitle, "Class: - | Section: A");
    EXPECT_EQ(children[0].mark.content, "C");
    EXPECT_EQ(children[0].end.kind, PortalRowEnd::Kind::arrow);

    env.open(QStringLiteral("/dashboard/parent/fees"));
    ASSERT_NE(env.page<ParentPortalFeesScreen>(), nullptr);
    // The fee rows stand in the same order as the children, so a row's index names the same child
    // on both pages.
    EXPECT_EQ(env.shownTitles(), (QStringList{"Child07 Rao - Fee Ledger", "Child21 Rao - Fee Ledger"}));
    EXPECT_EQ(env.shownRows()[1].subtitle, "View total, paid, and pending fees");
}

TEST_F(ParentPortalScreensTest, AttendanceShowsOnlyTheChildrensRecords) {
    // The last number is the day in May 2026, so 4 shows as 2026-05-04. Records a-3 and a-4 belong
    // to students who are not linked to this parent and must not appear.
    env.storeAttendance("a-1", "st-07", AttendanceStatus::present, 4);
    env.storeAttendance("a-2", "st-21", AttendanceStatus::late, 5, QStringLiteral("Bus was late"));
    env.storeAttendance("a-3", "st-05", AttendanceStatus::absent, 5);
    env.storeAttendance("a-4", "st-99", AttendanceStatus::absent, 6);
    env.open(QStringLiteral("/dashboard/parent/attendance"));
    ASSERT_NE(env.page<ParentPortalAttendanceScreen>(), nullptr);
    const std::vector<PortalRow> rows = env.shownRows();
    // An ASSERT, because the lines below index the rows. The page's message is printed on failure,
    // since an error text there explains an empty list.
    ASSERT_EQ(rows.size(), 2u) << env.shownMessage().toStdString();
    EXPECT_EQ(rows[0].title, "2026-05-04");
    EXPECT_EQ(rows[0].subtitle, "Child07 Rao | Status: present");
    EXPECT_EQ(rows[0].mark.content, "check");
    EXPECT_EQ(rows[0].mark.colours.content, portalColors::green);
    EXPECT_EQ(rows[1].title, "2026-05-05");
    EXPECT_EQ(rows[1].subtitle, "Child21 Rao | Status: late");
    // A late arrival gets the red "close" mark, not the green "check" of a present day, and its
    // remark stands at the row's end.
    EXPECT_EQ(rows[1].mark.content, "close");
    EXPECT_EQ(rows[1].mark.colours.content, portalColors::red);
    EXPECT_EQ(rows[1].end.text, "Bus was late");
}

// The "Child" dropdown narrows the attendance to one linked child and back to all of them.
TEST_F(ParentPortalScreensTest, AttendanceNarrowsToTheChosenChild) {
    env.storeAttendance("a-1", "st-07", AttendanceStatus::present, 4);
    env.storeAttendance("a-2", "st-21", AttendanceStatus::absent, 5);
    env.storeAttendance("a-3", "st-07", AttendanceStatus::late, 6);
    env.open(QStringLiteral("/dashboard/parent/attendance"));
    auto* screen = env.page<ParentPortalAttendanceScreen>();
    ASSERT_NE(screen, nullptr);
    AppDropdownField<QString>* chooser = screen->childChooser();
    // `isVisibleTo` asks whether the dropdown would show if the screen did, so the answer does not
    // depend on the window itself being visible.
    ASSERT_TRUE(chooser->isVisibleTo(screen));
    EXPECT_EQ(chooser->entries(), (QStringList{"All children", "Child07 Rao", "Child21 Rao"}));
    EXPECT_EQ(chooser->currentText(), "All children");
    // Reads the rows afresh at each call. Date and child are joined so that one comparison checks
    // both which records remain and their order.
    const auto subtitles = [this] {
        QStringList shown;
        for (const PortalRow& row : env.shownRows())
            shown << row.title + " " + row.subtitle;
        return shown;
    };
    EXPECT_EQ(subtitles().size(), 3) << env.shownMessage().toStdString();

    // The signal is emitted by hand because Qt sends `activated` only for a user's choice, not
    // when code sets the index. Index 0 is "All children", so 1 is Child07 and 2 is Child21.
    Q_EMIT chooser->comboBox()->activated(2);
    drainEvents();
    EXPECT_EQ(subtitles(), QStringList{"2026-05-05 Child21 Rao | Status: absent"});
    Q_EMIT chooser->comboBox()->activated(1);
    drainEvents();
    EXPECT_EQ(subtitles(),
              (QStringList{"2026-05-04 Child07 Rao | Status: present", "2026-05-06 Child07 Rao | Status: late"}));
    // Index 0 lifts the filter again, and all three records return.
    Q_EMIT chooser->comboBox()->activated(0);
    drainEvents();
    EXPECT_EQ(subtitles().size(), 3);

    // A chosen child unlinked meanwhile: Refresh goes back to all the children still linked.
    Q_EMIT chooser->comboBox()->activated(2);
    drainEvents();
    // Storing the same parent id again leaves st-07 as the sole link while the page is still
    // narrowed to st-21.
    env.storeParent(QStringLiteral("parent-1"), {QStringLiteral("st-07")});
    auto* refresh = screen->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    ASSERT_NE(refresh, nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(chooser->entries(), (QStringList{"All children", "Child07 Rao"}));
    EXPECT_EQ(chooser->currentText(), "All children");
    // Records a-1 and a-3 of st-07 remain. Had the page kept the filter on the unlinked child,
    // neither of them would show.
    EXPECT_EQ(subtitles().size(), 2);
}

// A record stored after the page loaded shows once Refresh (or F5) loads the children's lists again.
TEST_F(ParentPortalScreensTest, RefreshLoadsTheChildrensRecordsAgain) {
    env.storeAttendance("a-1", "st-07", AttendanceStatus::present, 4);
    env.open(QStringLiteral("/dashboard/parent/attendance"));
    ASSERT_EQ(env.shownRows().size(), 1u) << env.shownMessage().toStdString();
    env.storeAttendance("a-2", "st-21", AttendanceStatus::absent, 5);
    // Draining before the check gives any queued update its chance to run, so the count of 1 shows
    // that the page does not follow the store by itself.
    drainEvents();
    ASSERT_EQ(env.shownRows().size(), 1u);
    // Searched within the current page by object name, which the page's button has to keep for
    // this lookup to work.
    auto* refresh = env.window->currentPage()->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->text(), "Refresh");
    QTest::mouseClick(refresh, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(env.shownRows().size(), 2u) << env.shownMessage().toStdString();
}

TEST_F(ParentPortalScreensTest, ResultsAndTimetableFollowTheChildTappedLast) {
    // Each linked child has one card and one period for its class. The card of st-05 and the
    // period of class-7 belong to neither child and would show up if a page forgot to filter.
    env.storeReportCard("rc-07", "st-07", "Term 1", 200, "B");
    env.storeReportCard("rc-21", "st-21", "Term 2", 240, "A");
    env.storeReportCard("rc-05", "st-05", "Term 9", 30, "F");
    env.storePeriod("p-6", "class-6", "Monday", "Mathematics");
    env.storePeriod("p-5", "class-5", "Tu", "Science");
    env.storePeriod("p-7", "class-7", "Friday", "History");
    // Id and name are the same word, so the subject a period refers to reads the same as the title
    // expected on its row.
    for (const char* subject : {"Mathematics", "Science", "History"})
        env.storeSubject(subject, subject);

    // Until a child is tapped, the first linked child.
    env.open(QStringLiteral("/dashboard/parent/results"));
    auto* results = env.page<ParentPortalResultsScreen>();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->childName()->text(), "Child07 Rao");
    ASSERT_EQ(env.shownRows().size(), 1u) << env.shownMessage().toStdString();
    EXPECT_EQ(env.shownRows()[0].title, "Term: Term 1");
    // 200 of 300 is 66.66… percent, shown rounded to one decimal.
    EXPECT_EQ(env.shownRows()[0].subtitle, "Marks: 200 / 300 (66.7%)");
    env.open(QStringLiteral("/dashboard/parent/timetable"));
    EXPECT_EQ(env.shownTitles(), QStringList{"Mathematics"});
    // The stored day "Monday" is shortened to "Mon", while the "Tu" of the other period is already
    // short and shows unchanged further down.
    EXPECT_EQ(env.shownRows()[0].mark.content, "Mon");

    env.open(QStringLiteral("/dashboard/parent/child"));
    // Row 1 is st-21. The tap only records the choice, which the results and timetable pages pick
    // up when they are opened next.
    tapRow(1);
    EXPECT_EQ(env.location(), "/dashboard/parent/child") << "a child's card opens nothing";
    env.open(QStringLiteral("/dashboard/parent/results"));
    // The page is looked up again because `results` points at the one opened before the
    // navigation, which may be gone by now.
    EXPECT_EQ(env.page<ParentPortalResultsScreen>()->childName()->text(), "Child21 Rao");
    EXPECT_EQ(env.shownTitles(), QStringList{"Term: Term 2"});
    env.open(QStringLiteral("/dashboard/parent/timetable"));
    EXPECT_EQ(env.shownTitles(), QStringList{"Science"});
    EXPECT_EQ(env.shownRows()[0].mark.content, "Tu");
    EXPECT_EQ(env.shownRows()[0].end.text, "Room: 12");
}

// The results page's "Child" dropdown chooses the child whose cards show, and the timetable follows it.
TEST_F(ParentPortalScreensTest, TheResultsDropdownChoosesTheChild) {
    env.storeReportCard("rc-07", "st-07", "Term 1", 200, "B");
    env.storeReportCard("rc-21", "st-21", "Term 2", 240, "A");
    env.storePeriod("p-6", "class-6", "Monday", "Mathematics");
    env.storePeriod("p-5", "class-5", "Tuesday", "Science");
    for (const char* subject : {"Mathematics", "Science"})
        env.storeSubject(subject, subject);
    env.open(QStringLiteral("/dashboard/parent/results"));
    auto* results = env.page<ParentPortalResultsScreen>();
    ASSERT_NE(results, nullptr);
    AppDropdownField<QString>* chooser = results->childChooser();
    ASSERT_TRUE(chooser->isVisibleTo(results));
    EXPECT_EQ(chooser->entries(), (QStringList{"Child07 Rao", "Child21 Rao"}));
    EXPECT_EQ(chooser->currentText(), "Child07 Rao");
    EXPECT_EQ(env.shownTitles(), QStringList{"Term: Term 1"});

    // This dropdown has no "All children" entry, so index 1 is already the second child, where the
    // attendance page needs 2.
    Q_EMIT chooser->comboBox()->activated(1);
    drainEvents();
    EXPECT_EQ(results->childName()->text(), "Child21 Rao");
    EXPECT_EQ(chooser->currentText(), "Child21 Rao");
    EXPECT_EQ(env.shownTitles(), QStringList{"Term: Term 2"});
    env.open(QStringLiteral("/dashboard/parent/timetable"));
    EXPECT_EQ(env.shownTitles(), QStringList{"Science"});
    env.open(QStringLiteral("/dashboard/parent/results"));
    // Read from the page as opened again, after a visit to the timetable, so the choice has to
    // outlive the page on which it was made.
    EXPECT_EQ(env.page<ParentPortalResultsScreen>()->childChooser()->currentText(), "Child21 Rao")
        << "the choice stays";
}

TEST_F(ParentPortalScreensTest, HomeworkIsThatOfTheChildrensClassSections) {
    // One piece of homework for the class of each child, and one for class-7, which neither child
    // attends.
    env.storeHomework("hw-6", "class-6", "Fractions");
    env.storeHomework("hw-5", "class-5", "Plants");
    env.storeHomework("hw-7", "class-7", "Rivers");
    env.open(QStringLiteral("/dashboard/parent/homework"));
    ASSERT_NE(env.page<ParentPortalHomeworkScreen>(), nullptr);
    EXPECT_EQ(env.shownTitles(), (QStringList{"Fractions", "Plants"}));
    EXPECT_EQ(env.shownRows()[0].subtitle, "Due: 2026-05-25");
    EXPECT_EQ(env.shownRows()[0].end.text, "Mathematics");
}

TEST_F(ParentPortalScreensTest, TheFeeCardOpensTheChildsLedgerAndBackReturns) {
    env.open(QStringLiteral("/dashboard/parent/fees"));
    // The second card belongs to st-21, whose id has to end up both in the location and in the
    // ledger screen.
    tapRow(1);
    EXPECT_EQ(env.location(), "/dashboard/financials/ledger/st-21");
    auto* ledger = env.page<StudentFeeLedgerScreen>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->studentId(), "st-21");
    // The location alone would look the same had the ledger replaced the fees page; a router that
    // can pop shows that the fees page still lies beneath it.
    ASSERT_TRUE(env.router().canPop()) << "pushed over the fees page";
    env.router().pop();
    drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/parent/fees");
    EXPECT_NE(env.page<ParentPortalFeesScreen>(), nullptr);
}

TEST_F(ParentPortalScreensTest, ATapMarksANotificationReadAndAReadOneStaysAsItIs) {
    // The final flag says whether the notification is already read. The one for parent-9 must
    // neither show nor change.
    env.storeNotification("n-1", "parent-1", "Fee due", false);
    env.storeNotification("n-2", "parent-1", "Holiday", true);
    env.storeNotification("n-3", "parent-9", "Another's", false);
    env.open(QStringLiteral("/dashboard/parent/notifications"));
    ASSERT_NE(env.page<ParentPortalNotificationsScreen>(), nullptr);
    // "Holiday" comes first although it was stored second, so in the taps below row 0 is the read
    // notification n-2 and row 1 the unread n-1.
    ASSERT_EQ(env.shownTitles(), (QStringList{"Holiday", "Fee due"})) << env.shownMessage().toStdString();
    // A copy taken before the tap, so that the whole row can be compared with itself afterwards.
    const PortalRow read = env.shownRows()[0];
    EXPECT_FALSE(read.boldTitle);
    EXPECT_EQ(read.mark.colours.circle, portalColors::grey);
    EXPECT_EQ(read.footnote, "2026-05-22T10:00:00.000");

    tapRow(0);
    EXPECT_EQ(env.shownRows()[0], read) << "a read notification stays as it was";
    EXPECT_EQ(env.stored(collections::notifications, "n-2")->value("isRead"), DocumentValue(true));

    const PortalRow unread = env.shownRows()[1];
    EXPECT_TRUE(unread.boldTitle);
    EXPECT_EQ(unread.mark.colours.circle, portalColors::blueAccent);
    tapRow(1);
    // Both sides are checked: the stored document has to change, and the shown row has to lose its
    // bold title without a Refresh.
    EXPECT_EQ(env.stored(collections::notifications, "n-1")->value("isRead"), DocumentValue(true));
    EXPECT_FALSE(env.shownRows()[1].boldTitle) << "the row follows the list";
    EXPECT_EQ(env.stored(collections::notifications, "n-3")->value("isRead"), DocumentValue(false));
}

TEST_F(ParentPortalScreensTest, TheMessagesPageShowsTheParentsRooms) {
    // Only room-1 has a last message. Room-2 has none and falls back to "No messages yet", and
    // room-3 lacks this parent among its participants.
    env.storeChatRoom(ChatRoom{.id = "room-1",
                               .participantIds = {"parent-1", "teacher-1"},
                               .type = "direct",
                               .lastMessageText = "Please see the circular",
                               .lastMessageTime = QDateTime(QDate(2026, 5, 30), QTime(18, 0))});
    env.storeChatRoom(ChatRoom{.id = "room-2", .participantIds = {"parent-1", "teacher-2"}, .type = "direct"});
    env.storeChatRoom(ChatRoom{.id = "room-3", .participantIds = {"parent-9", "teacher-1"}, .type = "direct"});
    env.open(QStringLiteral("/dashboard/parent/messages"));
    ASSERT_NE(env.page<ParentPortalMessagesScreen>(), nullptr);
    const std::vector<PortalRow> rows = env.shownRows();
    ASSERT_EQ(rows.size(), 2u) << env.shownMessage().toStdString();
    QStringList subtitles;
    for (const PortalRow& row : rows)
        subtitles << row.subtitle;
    // Sorted so that the test does not depend on the order in which the page lists its rooms.
    subtitles.sort();
    EXPECT_EQ(subtitles, (QStringList{"No messages yet", "Please see the circular"}));
}

TEST_F(ParentPortalScreensTest, TheLibraryShowsEveryBookWithItsAvailability) {
    // The last number decides the availability: 0 reads "Issued" in red and 1 reads "Available" in
    // green.
    env.storeBook("b-1", "The Guide", "R. K. Narayan", 0);
    env.storeBook("b-2", "Wings of Fire", "A. P. J. Abdul Kalam", 1);
    env.open(QStringLiteral("/dashboard/parent/library"));
    ASSERT_NE(env.page<ParentPortalLibraryScreen>(), nullptr);
    const std::vector<PortalRow> rows = env.shownRows();
    ASSERT_EQ(rows.size(), 2u) << env.shownMessage().toStdString();
    EXPECT_EQ(rows[0].end.text, "Issued");
    EXPECT_EQ(rows[0].end.color, portalColors::red);
    EXPECT_EQ(rows[1].end.text, "Available");
    EXPECT_EQ(rows[1].end.color, portalColors::green);
    EXPECT_EQ(rows[1].subtitle, "Author: A. P. J. Abdul Kalam");
}

TEST_F(ParentPortalScreensTest, AFailedReadShowsItsErrorInPlaceOfTheList) {
    // Armed after the fixture has stored its data and before the page opens, so the failures fall
    // on the page's own reads. With fifty of them, reads that follow the first fail as well.
    env.ruledBackend()->failNextOperations(50, QStringLiteral("unavailable"), QStringLiteral("The cloud is away"));
    env.open(QStringLiteral("/dashboard/parent/attendance"));
    // Only the prefix is compared, which leaves the wording of the error itself free.
    EXPECT_TRUE(env.shownMessage().startsWith("Error: ")) << env.shownMessage().toStdString();
    EXPECT_TRUE(env.shownRows().empty());
}

// A plain TEST, because the fixture would sign in parent-1 with two linked children; this one
// needs a parent whose list of links is empty.
TEST(ParentPortalWithoutChildren, ShowsNoChildrenFoundOnTheChildrenAndFeesPages) {
    PortalScreens env(portalParent(QStringLiteral("parent-2")));
    env.storeSchool();
    env.storeParent(QStringLiteral("parent-2"), {});
    // The path is streamed into the expectation, since both rounds of the loop fail on the same
    // line otherwise.
    for (const char* location : {"/dashboard/parent/child", "/dashboard/parent/fees"}) {
        env.open(QString::fromLatin1(location));
        EXPECT_EQ(env.shownMessage(), "No children found.") << location;
    }
    env.open(QStringLiteral("/dashboard/parent/results"));
    EXPECT_EQ(env.shownMessage(), "No results found.");
    // The name label still exists on the page without a child, but it must be hidden.
    EXPECT_FALSE(env.page<ParentPortalResultsScreen>()->childName()->isVisible());
}

} // namespace
} // namespace morvik
