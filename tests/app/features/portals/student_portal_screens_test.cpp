/*
 * Opens the student portal's pages as one signed-in student and checks that each shows that
 * student's data and nobody else's. The tests store records through the PortalScreens harness,
 * open a route and read back the rows, titles or message the page shows. Most of them also store a
 * record of another student or class, which must stay out. StudentPortalScreensTest stores the
 * school beforehand; the plain tests build their own harness because they need a session with
 * nobody signed in or with a student who has no record. Data goes in before the page is opened,
 * except where the refresh button is tested.
 */
#include "app/features/portals/presentation/student/student_portal_attendance_screen.h"
#include "app/features/portals/presentation/student/student_portal_fees_screen.h"
#include "app/features/portals/presentation/student/student_portal_homework_screen.h"
#include "app/features/portals/presentation/student/student_portal_messages_screen.h"
#include "app/features/portals/presentation/student/student_portal_notifications_screen.h"
#include "app/features/portals/presentation/student/student_portal_results_screen.h"
#include "app/features/portals/presentation/student/student_portal_timetable_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"
#include "app/features/portals/presentation/shared/portal_inbox_screens.h"
#include "app/features/portals/presentation/student/student_portal_library_screen.h"
#include "app/features/portals/presentation/student/student_portal_profile_screen.h"

#include "portal_screens_harness.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::portalPupil;
using testing::PortalScreens;
using testing::portalStudent;

// Student st-07 (class-6) signed in to school A of thirty students.
class StudentPortalScreensTest : public ::testing::Test {
protected:
    // env is a member and so is built before this body runs: the student is already signed in when
    // the school is stored.
    StudentPortalScreensTest() { env.storeSchool(); }

    PortalScreens env{portalStudent()};
};

// Not on the fixture, which signs a student in. Four pages share one message, while the fees page
// has its own wording and the profile falls back to placeholder texts.
TEST(StudentPortalSignedOut, EveryPageSaysNobodyIsSignedIn) {
    PortalScreens env(std::nullopt);
    for (const char* location : {"/dashboard/student/attendance", "/dashboard/student/homework",
                                 "/dashboard/student/timetable", "/dashboard/student/results"}) {
        env.open(QString::fromLatin1(location));
        EXPECT_EQ(env.shownMessage(), "Not logged in") << location;
    }
    env.open(QStringLiteral("/dashboard/student/fees"));
    auto* fees = env.page<StudentPortalFeesScreen>();
    ASSERT_NE(fees, nullptr);
    EXPECT_EQ(fees->body()->content()->findChild<QLabel*>()->text(), "User not authenticated.");
    env.open(QStringLiteral("/dashboard/student/profile"));
    auto* profile = env.page<StudentPortalProfileScreen>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->initials(), "??");
    EXPECT_EQ(profile->nameLabel()->text(), "Student Name");
    EXPECT_EQ(profile->emailLabel()->text(), "No email");
}

TEST_F(StudentPortalScreensTest, AttendanceShowsTheStudentsOwnRecordsAlone) {
    // The last argument is the day of the month: 6 shows as 2026-05-06. The record of st-08 on
    // that same day tests that the list is narrowed by student and not by date.
    env.storeAttendance("a-1", "st-07", AttendanceStatus::halfDay, 6);
    env.storeAttendance("a-2", "st-08", AttendanceStatus::present, 6);
    env.storeAttendance("a-3", "st-07", AttendanceStatus::present, 7);
    env.open(QStringLiteral("/dashboard/student/attendance"));
    ASSERT_NE(env.page<StudentPortalAttendanceScreen>(), nullptr);
    QStringList rows;
    for (const PortalRow& row : env.shownRows())
        rows << row.title + " " + row.subtitle + " " + row.mark.content;
    // Sorted, because the order of the rows is not what this test is about.
    rows.sort();
    // The mark depends on the status: a half day gets the cancel icon, a present day check_circle.
    EXPECT_EQ(rows, (QStringList{"Date: 2026-05-06 Status: halfDay cancel",
                                 "Date: 2026-05-07 Status: present check_circle"}));
    EXPECT_EQ(env.shownList()->rowView(0)->card(), nullptr) << "plain rows";
}

// Each submission titled by its homework; one whose homework is gone says so.
TEST_F(StudentPortalScreensTest, HomeworkShowsTheStudentsSubmissionsByTitleWithTheirMarkingDate) {
    env.storeHomework("hw-s-1", "class-6", "Fractions worksheet");
    env.storeHomework("hw-s-3", "class-6", "Map of India");
    // The harness ties submission s-1 to homework hw-s-1 and s-2 to hw-s-2. The latter is never
    // stored, so its row falls back to a text with the missing id.
    env.storeSubmission("s-1", "st-07", "pending", std::nullopt);
    env.storeSubmission("s-2", "st-07", "completed", QDateTime(QDate(2026, 5, 9), QTime(16, 0)));
    env.storeSubmission("s-3", "st-08", "completed", QDateTime(QDate(2026, 5, 9), QTime(16, 0)));
    env.open(QStringLiteral("/dashboard/student/homework"));
    ASSERT_NE(env.page<StudentPortalHomeworkScreen>(), nullptr);
    QStringList rows;
    for (const PortalRow& row : env.shownRows())
        rows << row.title + " | " + row.end.text;
    rows.sort();
    // A pending submission has no marking date, so its row ends in an empty text. The completed
    // one shows the date without its time of 16:00.
    EXPECT_EQ(rows, (QStringList{"Fractions worksheet | ", "Homework not found (hw-s-2) | 2026-05-09"}))
        << env.shownMessage().toStdString();
}

// One row per examination, named by the school's examination record: the subjects with their marks, and
// the rank of the published card where there is one; another student's marks and cards stay out.
TEST_F(StudentPortalScreensTest, ResultsShowEachExamByNameWithItsSubjectsAndRank) {
    // Marks stored without an exam id belong to exam-1. The student therefore has two marks there,
    // one in exam-2 and one in exam-9, which has no examination record.
    env.storeExam("exam-1", "Unit Test 1");
    env.storeExam("exam-2", "Half-Yearly");
    // A mark of zero is a result like any other and must show as 0 instead of being left out.
    env.storeMark("m-1", "st-07", "Mathematics", 0);
    env.storeMark("m-2", "st-08", "Mathematics", 90);
    env.storeMark("m-3", "st-07", "Science", 41.5);
    env.storeMark("m-4", "st-07", "Mathematics", 80, "exam-2");
    env.storeMark("m-5", "st-07", "History", 12, "exam-9");
    env.storeReportCard("rc-07", "st-07", "Term 1", 41, "C", 4,
                        {{.subject = "Mathematics", .marksObtained = 0, .maxMarks = 50},
                         {.subject = "Science", .marksObtained = 41.5, .maxMarks = 50}});
    env.storeReportCard("rc-08", "st-08", "Term 1", 90, "A", 1);
    env.open(QStringLiteral("/dashboard/student/results"));
    ASSERT_NE(env.page<StudentPortalResultsScreen>(), nullptr);
    QStringList rows;
    for (const PortalRow& row : env.shownRows())
        rows << row.title + " | " + row.subtitle + " | " + row.end.text;
    rows.sort();
    // Three rows come out. exam-9 has no record to name it and is called just Exam. Half-Yearly
    // has no card, so it ends with its marks, 80. Unit Test 1 has the card rc-07, so its subjects
    // show their maximum, as in 41.5/50, and it ends with Rank 4 in place of the marks.
    EXPECT_EQ(rows, (QStringList{"Exam | History: 12 | 12 Marks", "Half-Yearly | Mathematics: 80 | 80 Marks",
                                 "Unit Test 1 | Mathematics: 0/50, Science: 41.5/50 | Rank 4"}))
        << env.shownMessage().toStdString();
}

TEST_F(StudentPortalScreensTest, TheTimetableIsThatOfTheStudentsClassSectionBySubjectName) {
    // The row is titled by the subject's name, which is looked up from the period's subject id, so
    // the subject has to be stored too.
    env.storeSubject("sub-math", "Mathematics");
    env.storePeriod("p-6", "class-6", "Monday", "sub-math");
    // A period of another class on another day; it would add a second title if the class were
    // ignored.
    env.storePeriod("p-5", "class-5", "Tuesday", "sub-sci");
    env.open(QStringLiteral("/dashboard/student/timetable"));
    ASSERT_NE(env.page<StudentPortalTimetableScreen>(), nullptr);
    ASSERT_EQ(env.shownTitles(), QStringList{"Mathematics"}) << env.shownMessage().toStdString();
    EXPECT_EQ(env.shownRows()[0].end.text, "Monday");
    EXPECT_EQ(env.shownRows()[0].subtitle, "09:00 - 09:45");
}

TEST(StudentPortalWithoutRecord, TheTimetableSaysTheStudentIsNotFoundAndTheListsAreEmpty) {
    // The account points to st-77, which is not among the stored students. The timetable needs the
    // student's record to find the class and reports an error. Attendance and results go by the id
    // alone and are simply empty.
    PortalScreens env(portalStudent(QStringLiteral("st-77")));
    env.storeSchool();
    env.storeAttendance("a-1", "st-07", AttendanceStatus::present, 6);
    env.open(QStringLiteral("/dashboard/student/timetable"));
    EXPECT_TRUE(env.shownMessage().startsWith("Error: ")) << env.shownMessage().toStdString();
    EXPECT_TRUE(env.shownMessage().contains("Student not found")) << env.shownMessage().toStdString();
    env.open(QStringLiteral("/dashboard/student/attendance"));
    EXPECT_EQ(env.shownMessage(), "No attendance records found.");
    env.open(QStringLiteral("/dashboard/student/results"));
    EXPECT_EQ(env.shownMessage(), "No results available yet.");
}

// Each search runs on the page left by the one before, so a result must depend on the typed text
// alone. The last, empty search brings the whole catalogue back.
TEST_F(StudentPortalScreensTest, TheLibrarySearchIsLowerCasedUntrimmedOverTitleAndAuthor) {
    env.storeBook("b-1", "The Guide", "R. K. Narayan", 2);
    env.storeBook("b-2", "Wings of Fire", "A. P. J. Abdul Kalam", 1);
    // A book with no copies left is still listed and can still be found.
    env.storeBook("b-3", "Malgudi Days", "R. K. Narayan", 0);
    env.open(QStringLiteral("/dashboard/student/library"));
    auto* library = env.page<StudentPortalLibraryScreen>();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(env.shownTitles(), (QStringList{"The Guide", "Wings of Fire", "Malgudi Days"}));
    EXPECT_EQ(env.shownRows()[0].subtitle, "Author: R. K. Narayan | Copies Available: 2");

    // " days" matches because the space before it is part of "malgudi days". "guide " matches
    // nothing, since "the guide" ends without a space. That row also shows that title and author
    // are not searched as one text joined by a space.
    const struct {
        const char* typed;
        QStringList titles;
    } searches[] = {{"NARAYAN", {"The Guide", "Malgudi Days"}},
                    {"fIRe", {"Wings of Fire"}},
                    {" days", {"Malgudi Days"}},
                    {"guide ", {}},
                    {"zebra", {}},
                    {"", {"The Guide", "Wings of Fire", "Malgudi Days"}}};
    for (const auto& search : searches) {
        library->searchField()->setText(QString::fromLatin1(search.typed));
        drainEvents();
        EXPECT_EQ(env.shownTitles(), search.titles) << search.typed;
        if (search.titles.isEmpty()) EXPECT_EQ(env.shownMessage(), "No books found.") << search.typed;
    }
}

TEST_F(StudentPortalScreensTest, RefreshReadsTheCatalogueAgain) {
    env.storeBook("b-1", "The Guide", "R. K. Narayan", 2);
    env.open(QStringLiteral("/dashboard/student/library"));
    ASSERT_EQ(env.shownTitles(), QStringList{"The Guide"});
    // Stored after the page has read the catalogue, so it can appear only if the button causes a
    // new read.
    env.storeBook("b-2", "Wings of Fire", "A. P. J. Abdul Kalam", 1);
    auto* refresh = env.page<StudentPortalLibraryScreen>()->findChild<QPushButton*>(QStringLiteral("refreshButton"));
    ASSERT_NE(refresh, nullptr);
    QTest::mouseClick(refresh, Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(env.shownTitles(), (QStringList{"The Guide", "Wings of Fire"}));
}

TEST_F(StudentPortalScreensTest, TheFeesPageIsTheLedgerOfTheStudentsOwnId) {
    env.open(QStringLiteral("/dashboard/student/fees"));
    auto* fees = env.page<StudentPortalFeesScreen>();
    ASSERT_NE(fees, nullptr);
    // The ledger is the fee feature's own screen placed inside the page; the cast fails if
    // something else, such as the signed-out label, is there.
    auto* ledger = qobject_cast<StudentFeeLedgerScreen*>(fees->body()->content());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->studentId(), "st-07");
}

TEST_F(StudentPortalScreensTest, TheProfileShowsTheUserAndSignsOutWithoutWaiting) {
    env.open(QStringLiteral("/dashboard/student/profile"));
    auto* profile = env.page<StudentPortalProfileScreen>();
    ASSERT_NE(profile, nullptr);
    // The first letters of the first and last name.
    EXPECT_EQ(profile->initials(), "MI");
    EXPECT_EQ(profile->nameLabel()->text(), "Meera Iyer");
    EXPECT_EQ(profile->emailLabel()->text(), "st-07@school.in");
    profile->signOutButton()->click();
    drainEvents();
    // Exactly one sign-out reaches the repository for one click.
    EXPECT_EQ(env.repository().signOuts, 1);
    EXPECT_EQ(profile->initials(), "??") << "the page follows the sign-in state";
}

TEST_F(StudentPortalScreensTest, NotificationsAndMessagesAreTheParentPortalsLists) {
    env.storeNotification("n-1", "st-07", "Exam timetable", false);
    env.storeNotification("n-2", "st-08", "Someone else's", false);
    env.open(QStringLiteral("/dashboard/student/notifications"));
    // The cast holds because the student page is a kind of the shared inbox screen. The same goes
    // for the messages page below.
    ASSERT_NE(qobject_cast<PortalNotificationsScreen*>(env.page<StudentPortalNotificationsScreen>()), nullptr);
    EXPECT_EQ(env.shownTitles(), QStringList{"Exam timetable"});
    env.open(QStringLiteral("/dashboard/student/messages"));
    ASSERT_NE(qobject_cast<PortalMessagesScreen*>(env.page<StudentPortalMessagesScreen>()), nullptr);
    EXPECT_EQ(env.shownMessage(), "No messages found.");
}

} // namespace
} // namespace morvik
