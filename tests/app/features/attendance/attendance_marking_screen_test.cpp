/*
 * Tests the marking screens for students and staff, from filling the list to the stored record.
 * Free helpers drive a screen as a user would: they choose a class and section, type a search,
 * pick a day or pick a status, and those for typing and picking drain events before they return,
 * so a result can be checked at once. StudentMarking stores the classes before each test and opens
 * the page by its route; the tests store people before the list that should hold them is fetched.
 * Results are read from both sides, the status selectors and the stored records.
 */
#include "app/features/attendance/presentation/screens/attendance_marking_screen.h"

#include "app/features/attendance/presentation/screens/staff_attendance_screen.h"
#include "app/features/attendance/presentation/screens/student_attendance_screen.h"

#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "attendance_screens_harness.h"

#include "app/features/staff/staff_fixtures.h"
#include "app/features/students/student_fixtures.h"
#include "support/class_section_choosing.h"
#include "support/school_classes.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::AttendanceScreensHarness;
using testing::attendanceScreensSchool;
using testing::attendanceScreensUser;
using testing::drainEvents;

// These ids do not match the names on screen, so a record or query that carries a name where the
// id belongs fails the comparison.
const QString markingClass10 = QStringLiteral("cls-10");
const QString markingSection10A = QStringLiteral("sec-10a");

// The structure of school A: "Class 9" with section "A", "Class 10" with sections "A" and "B" (ids unlike
// their names), and school B's own "Class 10".
void storeMarkingClasses(AttendanceScreensHarness& env) {
    // As text the id "cls-10" sorts before "cls-9", so the order Class 9, Class 10 that a test
    // expects is not the order of the ids.
    const DocumentDatabase documents = env.service();
    testing::storeClass(documents, attendanceScreensSchool, QStringLiteral("cls-9"), QStringLiteral("Class 9"),
                        QStringLiteral("ay-1"), 9);
    testing::storeSection(documents, attendanceScreensSchool, QStringLiteral("cls-9"), QStringLiteral("sec-9a"),
                          QStringLiteral("A"));
    testing::storeClass(documents, attendanceScreensSchool, markingClass10, QStringLiteral("Class 10"),
                        QStringLiteral("ay-1"), 10);
    // Section B is stored before A, so the expected order A, B is not the order of storing.
    testing::storeSection(documents, attendanceScreensSchool, markingClass10, QStringLiteral("sec-10b"),
                          QStringLiteral("B"));
    testing::storeSection(documents, attendanceScreensSchool, markingClass10, markingSection10A, QStringLiteral("A"));
    // The same class and section names as in school A, under other ids. The choice on the screen
    // must offer "Class 10" only once, from its own school.
    testing::storeClass(documents, QStringLiteral("B"), QStringLiteral("cls-b10"), QStringLiteral("Class 10"));
    testing::storeSection(documents, QStringLiteral("B"), QStringLiteral("cls-b10"), QStringLiteral("sec-b10a"),
                          QStringLiteral("A"));
}

// A student of class 10 A of school A (unless told otherwise) with a roll number.
Student markingStudent(const QString& id, const QString& firstName, const QString& classId = markingClass10,
                       const QString& schoolId = attendanceScreensSchool) {
    Student student = testing::sampleStudent(id, schoolId);
    student.firstName = firstName;
    student.classId = classId;
    // The section follows from the class: class 10 gets its section A, and whatever other class id
    // is passed gets sec-9a.
    student.sectionId = classId == markingClass10 ? markingSection10A : QStringLiteral("sec-9a");
    // A shared default; the test that depends on roll order sets its own numbers.
    student.rollNumber = QStringLiteral("7");
    return student;
}

// Builds a record for one person without storing it. Only a student's record gets a class and a
// section; for another target type both stay unset.
AttendanceRecord markingRecord(const QString& id, const QString& person, const QDateTime& date, AttendanceStatus status,
                               const QString& targetType = attendanceStudentTarget) {
    AttendanceRecord record;
    record.id = id;
    record.schoolId = attendanceScreensSchool;
    record.targetId = person;
    record.targetType = targetType;
    record.date = date;
    record.status = status;
    if (targetType == attendanceStudentTarget) {
        record.classId = markingClass10;
        record.sectionId = markingSection10A;
    }
    return record;
}

// A failed ASSERT here ends only this helper, not the calling test.
void markingChoose(AttendanceMarkingScreen& screen, const QString& className, const QString& sectionName) {
    ASSERT_NE(screen.classSectionChoice(), nullptr);
    testing::chooseClassAndSection(*screen.classSectionChoice(), className, sectionName);
}

// Counts a label only if it would be visible within the screen, so a text kept in a hidden label
// is not taken as shown. isVisibleTo looks no higher than the screen, so the window around it need
// not be visible.
bool markingShowsText(const QWidget& screen, const QString& text) {
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(&screen)) return true;
    return false;
}

// Selecting everything first makes the typed keys replace the old search. Without it, typing
// "other" after "zoya" would add to the old text.
void markingType(MorvikTextField& field, const QString& text) {
    field.lineEdit()->selectAll();
    field.lineEdit()->setFocus();
    QTest::keyClicks(field.lineEdit(), text);
    drainEvents();
}

// The status shown for a person: its name in upper case, the hint text when unmarked, "none" without a
// selector.
QString markingShown(const AttendanceMarkingScreen& screen, const QString& person) {
    QComboBox* selector = screen.statusSelectorOf(person);
    if (!selector) return QStringLiteral("none");
    // Index -1 is Qt's state for no choice. currentText would be empty then, so the placeholder,
    // which is what the user sees, is returned.
    return selector->currentIndex() < 0 ? selector->placeholderText() : selector->currentText();
}

// Chooses a status as a user would. It stops with a failure when the person has no selector, when
// the selector is disabled or when the status is not offered.
void markingPick(AttendanceMarkingScreen& screen, const QString& person, const QString& status) {
    QComboBox* selector = screen.statusSelectorOf(person);
    ASSERT_NE(selector, nullptr) << person.toStdString();
    ASSERT_TRUE(selector->isEnabled());
    const int index = selector->findText(status);
    ASSERT_GE(index, 0) << status.toStdString();
    selector->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand. It comes after the index is set, so a handler that reads the
    // selector sees the new status.
    Q_EMIT selector->activated(index);
    drainEvents();
}

// Goes through the real dialog. The day must be selected before accept, which confirms whatever is
// selected at that moment.
void markingPickDay(AttendanceMarkingScreen& screen, const QDate& day) {
    DatePickerDialog* picker = screen.openDatePicker();
    picker->calendar()->setSelectedDate(day);
    picker->accept();
    drainEvents();
}

// Sorted, so comparisons do not depend on the order in which the records were read.
QStringList markingIds(const std::vector<AttendanceRecord>& records) {
    QStringList ids;
    for (const AttendanceRecord& record : records)
        ids << record.id;
    ids.sort();
    return ids;
}

// Unlike markingIds, this keeps the order of the screen's list, so a comparison checks the order
// as well.
QStringList markingListed(const AttendanceMarkingScreen& screen) {
    QStringList ids;
    for (const AttendancePerson& person : screen.people())
        ids << person.id;
    return ids;
}

// Gives each test a fresh harness. SetUp runs before the test body, so the classes are stored
// before a page is opened.
class StudentMarking : public ::testing::Test {
protected:
    void SetUp() override { storeMarkingClasses(env); }

    StudentAttendanceScreen& open() {
        env.go(QStringLiteral("/dashboard/attendance/students"));
        auto* screen = env.page<StudentAttendanceScreen>();
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Opens the screen on "Class 10", section "A".
    StudentAttendanceScreen& openClass() {
        StudentAttendanceScreen& screen = open();
        markingChoose(screen, QStringLiteral("Class 10"), QStringLiteral("A"));
        return screen;
    }

    AttendanceScreensHarness env;
};

// The class of 25 is listed whole, of the school in effect only (the access rules refuse a read of the
// students that names no school); every filter change fetches again.
TEST_F(StudentMarking, FiltersFetchTheWholeClassOfTheSchoolInEffect) {
    // Padding to two digits gives the ids s01 to s25.
    for (int n = 1; n <= 25; ++n)
        env.store(markingStudent(QStringLiteral("s%1").arg(n, 2, 10, QChar(u'0')), QStringLiteral("Asha")));
    env.store(markingStudent(QStringLiteral("s-9"), QStringLiteral("Other class"), QStringLiteral("cls-9")));
    env.store(
        markingStudent(QStringLiteral("s-b"), QStringLiteral("Other school"), markingClass10, QStringLiteral("B")));
    // The one student of the class whom the search below can find; with the 25 above, the class
    // has 26.
    Student named = markingStudent(QStringLiteral("s-z"), QStringLiteral("Zoya"));
    named.lastName = QStringLiteral("Khan");
    env.store(named);

    StudentAttendanceScreen& screen = open();
    EXPECT_TRUE(screen.people().empty()) << "nobody before a class and a section are chosen";
    EXPECT_TRUE(markingShowsText(screen, QStringLiteral("Choose a class and a section.")));

    markingChoose(screen, QStringLiteral("Class 10"), QStringLiteral("A"));
    EXPECT_EQ(screen.people().size(), 26u);
    EXPECT_FALSE(markingListed(screen).contains(QStringLiteral("s-b")));
    EXPECT_FALSE(markingListed(screen).contains(QStringLiteral("s-9")));

    // Typed in lower case, the text still finds "Zoya", so the search ignores case.
    markingType(*screen.searchField(), QStringLiteral("zoya"));
    EXPECT_EQ(markingListed(screen), QStringList({"s-z"}));
    EXPECT_NE(screen.statusSelectorOf(QStringLiteral("s-z")), nullptr);

    // The only student of Class 9 is named "Other class" and does not match "zoya", so the list is
    // empty until the search text is changed too.
    markingChoose(screen, QStringLiteral("Class 9"), QStringLiteral("A"));
    EXPECT_TRUE(screen.people().empty()) << "the search stays";
    markingType(*screen.searchField(), QStringLiteral("other"));
    EXPECT_EQ(markingListed(screen), QStringList({"s-9"}));
}

// A teacher chooses "Class 10" and "A" by name among the school's classes and the class's sections: its
// 30 students are listed in roll order 1 to 30 whatever order they were stored in, and a marking names
// the ids of the class and section.
TEST_F(StudentMarking, ClassAndSectionChosenByNameListTheClassInRollOrder) {
    for (int n = 0; n < 30; ++n) {
        // 7 and 30 have no common factor, so n * 7 passes through every remainder of 30: n = 0, 1,
        // 4 and 5 give the rolls 1, 8, 29 and 6. A factor that shares a divisor with 30 would
        // repeat some rolls and miss others.
        const int roll = (n * 7) % 30 + 1; // every roll number once, stored out of order
        Student student =
            markingStudent(QStringLiteral("st-%1").arg(n, 2, 10, QChar(u'0')), QStringLiteral("Pupil %1").arg(roll));
        student.rollNumber = QString::number(roll);
        env.store(student);
    }
    // Same class but another section; this pupil must stay out of the list.
    Student otherSection = markingStudent(QStringLiteral("st-b"), QStringLiteral("Bina"));
    otherSection.sectionId = QStringLiteral("sec-10b");
    env.store(otherSection);

    StudentAttendanceScreen& screen = open();
    ClassSectionChoice& choice = *screen.classSectionChoice();
    EXPECT_EQ(choice.classField()->entries(), (QStringList{"Class 9", "Class 10"}));
    // The sections offered depend on the class, so the class is picked first and the section
    // entries are read after it.
    ASSERT_TRUE(testing::pickChoiceShown(*choice.classField(), QStringLiteral("Class 10")));
    EXPECT_EQ(choice.sectionField()->entries(), (QStringList{"A", "B"}));
    ASSERT_TRUE(testing::pickChoiceShown(*choice.sectionField(), QStringLiteral("A")));

    // The list is compared in full and in order. Roll numbers are text, and as text "10" comes
    // before "2", so the order 1 to 30 holds only if they are ordered by their numeric value.
    QStringList rolls;
    for (const AttendancePerson& person : screen.people())
        rolls << person.secondLine;
    QStringList expected;
    for (int roll = 1; roll <= 30; ++roll)
        expected << QStringLiteral("Roll No: %1").arg(roll);
    EXPECT_EQ(rolls, expected);
    EXPECT_EQ(screen.attendanceQuery().classId, markingClass10);
    EXPECT_EQ(screen.attendanceQuery().sectionId, markingSection10A);

    // The first person listed has roll 1, which is the student stored at n = 0.
    markingPick(screen, screen.people().front().id, QStringLiteral("PRESENT"));
    const std::vector<AttendanceRecord> stored = env.storedAttendance();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().classId, markingClass10);
    EXPECT_EQ(stored.front().sectionId, markingSection10A);

    ASSERT_TRUE(testing::pickChoiceShown(*choice.classField(), QStringLiteral("Class 9")));
    EXPECT_TRUE(screen.people().empty()) << "a new class waits for its section";
    EXPECT_EQ(choice.sectionField()->entries(), (QStringList{"A"}));
}

TEST_F(StudentMarking, EmptyClassShowsItsTextAndARowShowsAvatarNameAndRollNumber) {
    // The classes are stored but no student is yet, so a full choice leads to the text for an
    // empty list and not to the prompt to choose.
    StudentAttendanceScreen& screen = open();
    markingChoose(screen, QStringLiteral("Class 9"), QStringLiteral("A"));
    EXPECT_TRUE(markingShowsText(screen, QStringLiteral("No students found.")));

    // Covers two gaps in one student: an empty first name, expected with the avatar "U", and no
    // roll number, expected as "N/A".
    Student unnamed = markingStudent(QStringLiteral("s-u"), QString());
    unnamed.rollNumber.reset();
    env.store(unnamed);
    env.store(markingStudent(QStringLiteral("s-a"), QStringLiteral("asha")));
    // Both students were stored while the page was already open; changing the class is what
    // fetches them.
    markingChoose(screen, QStringLiteral("Class 10"), QStringLiteral("A"));

    // Keyed by title, so the order of the rows does not matter. Looking up a title that is not
    // there yields a pair of empty strings, which fails the comparison. The avatar "a" for "asha"
    // shows that the initial keeps its case.
    std::map<QString, std::pair<QString, QString>> rows;
    for (ListTile* tile : screen.findChildren<ListTile*>(QStringLiteral("attendancePerson")))
        rows[tile->title()] = {tile->leading()->accessibleName(), tile->subtitle()};
    EXPECT_EQ(rows[unnamed.fullName()], std::pair(QStringLiteral("U"), QStringLiteral("Roll No: N/A")));
    EXPECT_EQ(rows[QStringLiteral("asha Rao")], std::pair(QStringLiteral("a"), QStringLiteral("Roll No: 7")));
}

// A school without classes says so in place of the choice.
TEST(StudentMarkingWithoutClasses, SaysTheSchoolHasNone) {
    // Built without the StudentMarking fixture, whose SetUp would store classes.
    AttendanceScreensHarness env;
    env.go(QStringLiteral("/dashboard/attendance/students"));
    auto* screen = env.page<StudentAttendanceScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->classSectionChoice()->classNote(), ClassSectionChoice::noClasses);
    EXPECT_FALSE(screen->classSectionChoice()->classField()->isEnabled());
    EXPECT_TRUE(screen->people().empty());
}

// The picker runs from 1 January 2020 to today; a picked day shows its records, an unmarked person the hint.
TEST_F(StudentMarking, DatePickerIsBoundedAndAPickedDayShowsItsRecords) {
    env.store(markingStudent(QStringLiteral("s1"), QStringLiteral("Asha")));
    env.store(markingStudent(QStringLiteral("s2"), QStringLiteral("Ravi")));
    const QDate today = env.now().date();
    env.store(markingRecord(QStringLiteral("r-today"), QStringLiteral("s1"), env.now(), AttendanceStatus::late));
    // At 23:30 this record lies near the end of its day, so the read for a picked day must reach
    // that far. On 1 June it must not show for s2.
    env.store(markingRecord(QStringLiteral("r-before"), QStringLiteral("s2"),
                            QDateTime(QDate(2026, 5, 3), QTime(23, 30)), AttendanceStatus::halfDay));

    StudentAttendanceScreen& screen = openClass();
    // Day, month and year without leading zeros: 1 June 2026.
    EXPECT_EQ(screen.dateButton()->text(), QStringLiteral("1/6/2026"));
    EXPECT_EQ(markingShown(screen, QStringLiteral("s1")), QStringLiteral("LATE"));
    EXPECT_EQ(markingShown(screen, QStringLiteral("s2")), QStringLiteral("Mark Status"));

    DatePickerDialog* picker = screen.openDatePicker();
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), today);
    EXPECT_EQ(picker->calendar()->selectedDate(), today);
    picker->reject();
    drainEvents();
    EXPECT_EQ(screen.dateButton()->text(), QStringLiteral("1/6/2026")) << "cancelling changes nothing";

    markingPickDay(screen, QDate(2026, 5, 3));
    EXPECT_EQ(screen.dateButton()->text(), QStringLiteral("3/5/2026"));
    // The screen keeps a picked day as its midnight, without a time of day.
    EXPECT_EQ(screen.selectedDate(), QDateTime(QDate(2026, 5, 3), QTime(0, 0)));
    EXPECT_EQ(markingShown(screen, QStringLiteral("s1")), QStringLiteral("Mark Status"));
    EXPECT_EQ(markingShown(screen, QStringLiteral("s2")), QStringLiteral("HALFDAY"));
}

// A record from another device is shown; marking it keeps its id, creation time and notes and changes its status.
TEST_F(StudentMarking, MarkingAPersonWithARecordKeepsItsIdentity) {
    env.store(markingStudent(QStringLiteral("s1"), QStringLiteral("Asha")));
    // The id is unlike those the screen makes for new records, and the date lies an hour before
    // the harness's present time, so replacing either during marking would show in the checks
    // below.
    AttendanceRecord synced = markingRecord(QStringLiteral("att-device-2"), QStringLiteral("s1"),
                                            env.now().addSecs(-3600), AttendanceStatus::absent);
    synced.notes = QStringLiteral("ot: 2");
    synced.createdAt = QDateTime(QDate(2026, 6, 1), QTime(8, 0));
    env.store(synced);

    StudentAttendanceScreen& screen = openClass();
    EXPECT_EQ(markingShown(screen, QStringLiteral("s1")), QStringLiteral("ABSENT"));
    markingPick(screen, QStringLiteral("s1"), QStringLiteral("PRESENT"));

    const std::vector<AttendanceRecord> stored = env.storedAttendance();
    // Still a single document: the marking updated the record found for the day and added none.
    ASSERT_EQ(markingIds(stored), QStringList({"att-device-2"}));
    EXPECT_EQ(stored.front().status, AttendanceStatus::present);
    EXPECT_EQ(stored.front().notes, synced.notes);
    EXPECT_EQ(stored.front().createdAt, synced.createdAt);
    EXPECT_EQ(stored.front().date, synced.date);
    EXPECT_EQ(markingShown(screen, QStringLiteral("s1")), QStringLiteral("PRESENT"));
}

// A new record is named after the person and the day, so markings of one person on one day, from this
// screen or from another opened on the same day at another time, all land in one document.
TEST_F(StudentMarking, NewRecordsOfOnePersonAndDayAreOneDocument) {
    env.store(markingStudent(QStringLiteral("s1"), QStringLiteral("Asha")));
    StudentAttendanceScreen& screen = openClass();
    markingPick(screen, QStringLiteral("s1"), QStringLiteral("PRESENT"));

    // A new id joins "att", the epoch milliseconds of the day's local midnight and the person's id
    // with underscores. Computing it here from local time lets the test hold in whatever time zone
    // it runs. The hour of the marking does not enter the id.
    const QString dayId =
        QStringLiteral("att_%1_s1").arg(QDateTime(QDate(2026, 6, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
    std::vector<AttendanceRecord> stored = env.storedAttendance();
    ASSERT_EQ(markingIds(stored), QStringList({dayId}));
    EXPECT_EQ(stored.front().targetType, attendanceStudentTarget);
    EXPECT_EQ(stored.front().classId, markingClass10);
    EXPECT_EQ(stored.front().sectionId, markingSection10A);
    EXPECT_EQ(stored.front().schoolId, attendanceScreensSchool);
    EXPECT_FALSE(stored.front().notes.has_value());

    // Marking the person again from the same screen must overwrite the document and not add
    // another.
    markingPick(screen, QStringLiteral("s1"), QStringLiteral("LATE"));
    // A second screen (another device) picks the same day at midnight and finds nothing in its own list yet.
    StudentAttendanceScreen second(env.container());
    // The second screen is built directly on the same container and not through the router, so it
    // works on the same storage while keeping its own choices, date and list.
    markingChoose(second, QStringLiteral("Class 10"), QStringLiteral("A"));
    markingPickDay(second, QDate(2026, 6, 1));
    markingPick(second, QStringLiteral("s1"), QStringLiteral("LEAVE"));

    stored = env.storedAttendance();
    // The third marking lands on the same id, because the id takes only the day and the person,
    // and its status is the one that remains.
    ASSERT_EQ(markingIds(stored), QStringList({dayId}));
    EXPECT_EQ(stored.front().status, AttendanceStatus::leave);
}

// A refused save says why in a snack bar and the selector shows what is stored.
TEST_F(StudentMarking, FailedMarkingShowsItsMessageAndKeepsTheStoredStatus) {
    env.store(markingStudent(QStringLiteral("s1"), QStringLiteral("Asha")));
    env.store(markingStudent(QStringLiteral("s2"), QStringLiteral("Ravi")));
    env.store(markingRecord(QStringLiteral("r1"), QStringLiteral("s1"), env.now(), AttendanceStatus::late));
    StudentAttendanceScreen& screen = openClass();
    // Set after the class is open, so the reads have succeeded and only saving is refused.
    env.repository->saveRefusal = QStringLiteral("Server unavailable");

    // s1 has a stored record and must fall back to its status, while s2 has none and must fall
    // back to the hint.
    markingPick(screen, QStringLiteral("s1"), QStringLiteral("ABSENT"));
    EXPECT_EQ(env.snackMessage(), QStringLiteral("Server unavailable"));
    EXPECT_EQ(markingShown(screen, QStringLiteral("s1")), QStringLiteral("LATE"));
    markingPick(screen, QStringLiteral("s2"), QStringLiteral("PRESENT"));
    EXPECT_EQ(markingShown(screen, QStringLiteral("s2")), QStringLiteral("Mark Status"));
    // The refused marking of s2 must leave no document behind.
    EXPECT_EQ(markingIds(env.storedAttendance()), QStringList({"r1"}));
}

// A failed read of the day's records shows the common error view; its retry reads again.
TEST_F(StudentMarking, FailedReadOffersARetry) {
    env.store(markingStudent(QStringLiteral("s1"), QStringLiteral("Asha")));
    (void)env.container().read(attendanceRepositoryProvider);
    // In place before the class is opened, so that the first read of the day's records is the one
    // that fails.
    env.repository->readRefusal = QStringLiteral("Network unreachable");
    StudentAttendanceScreen& screen = openClass();
    ErpAsyncError* error = screen.findChild<ErpAsyncError*>();
    ASSERT_NE(error, nullptr);
    // With the day's records unknown there must be no selector at all, since one showing the hint
    // would pass for an unmarked person.
    EXPECT_EQ(screen.statusSelectorOf(QStringLiteral("s1")), nullptr);

    // The refusal is lifted before the click, so the error goes away only if the button really
    // reads again.
    env.repository->readRefusal.reset();
    auto* retry = qobject_cast<QPushButton*>(error->actionWidget());
    ASSERT_NE(retry, nullptr);
    testing::attendanceScreensClick(*retry);
    EXPECT_EQ(screen.findChild<ErpAsyncError*>(), nullptr);
    EXPECT_EQ(markingShown(screen, QStringLiteral("s1")), QStringLiteral("Mark Status"));
}

// The staff screen lists every staff member of the school (the register keeps its first 20) with their role.
TEST(StaffMarking, ListsTheWholeStaffWhileTheRegisterKeepsTwenty) {
    // A principal is used because a teacher may not read the staff list.
    AttendanceScreensHarness env(attendanceScreensUser(UserRole::principal));
    for (int n = 1; n <= 30; ++n)
        env.store(testing::sampleStaff(QStringLiteral("sf-%1").arg(n, 2, 10, QChar(u'0')), QStringLiteral("Meena"),
                                       QStringLiteral("STF-%1").arg(n, 2, 10, QChar(u'0'))));
    // The second argument puts this member in school B, so the count of 30 below also checks that
    // the list keeps to one school.
    env.store(testing::sampleStaff(QStringLiteral("sf-b"), QStringLiteral("Other")), QStringLiteral("B"));

    env.go(QStringLiteral("/dashboard/attendance/staff"));
    auto* screen = env.page<StaffAttendanceScreen>();
    ASSERT_NE(screen, nullptr);
    // The staff list needs no class or section, so it is filled as soon as the page opens.
    EXPECT_EQ(screen->classSectionChoice(), nullptr);
    EXPECT_EQ(screen->people().size(), 30u);
    EXPECT_FALSE(markingListed(*screen).contains(QStringLiteral("sf-b")));
    const auto tiles = screen->findChildren<ListTile*>(QStringLiteral("attendancePerson"));
    ASSERT_EQ(tiles.size(), 30);
    EXPECT_EQ(tiles.front()->subtitle(), QStringLiteral("Accountant"));

    // The register's own provider is watched with an empty callback while it is read. It gives 20
    // of the 30 stored members, so the screen's list cannot be taken from it.
    Subscription registerList = env.container().watch(staffListProvider, [](const auto&) {});
    const auto listed = env.container().read(staffListProvider);
    ASSERT_TRUE(listed.hasValue());
    EXPECT_EQ(listed.value().size(), 20u);

    // All 30 were stored with the same first name, so the number STF-07 is what singles one out,
    // again without regard to case.
    markingType(*screen->searchField(), QStringLiteral("stf-07"));
    EXPECT_EQ(markingListed(*screen), QStringList({"sf-07"}));
    markingPick(*screen, QStringLiteral("sf-07"), QStringLiteral("PRESENT"));
    const std::vector<AttendanceRecord> stored = env.storedAttendance();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().targetType, attendanceStaffTarget);
    // A staff record leaves the class and section unset, which is not the same as holding empty
    // strings.
    EXPECT_FALSE(stored.front().classId.has_value());
    EXPECT_FALSE(stored.front().sectionId.has_value());
}

// Without `attendanceManage` the statuses show and cannot be changed. The application's rules refuse a
// receptionist (`attendanceViewOwn` only) the school's attendance, so their case runs without them.
TEST(StaffMarking, SelectorIsDisabledWithoutAttendanceManage) {
    // Each role gets a new harness, as the user and the access rules are given when it is built.
    for (const UserRole role : {UserRole::receptionist, UserRole::principal}) {
        AttendanceScreensHarness env(attendanceScreensUser(role), role == UserRole::receptionist
                                                                      ? testing::TestAccessRules::none
                                                                      : testing::TestAccessRules::application);
        env.store(testing::sampleStaff(QStringLiteral("sf-1")));
        // A stored status is needed to show that a disabled selector still displays its value and
        // is not merely blank.
        env.store(markingRecord(QStringLiteral("r1"), QStringLiteral("sf-1"), env.now(), AttendanceStatus::leave,
                                attendanceStaffTarget));
        env.go(QStringLiteral("/dashboard/attendance/staff"));
        auto* screen = env.page<StaffAttendanceScreen>();
        ASSERT_NE(screen, nullptr);
        QComboBox* selector = screen->statusSelectorOf(QStringLiteral("sf-1"));
        ASSERT_NE(selector, nullptr) << userRoleString(role).toStdString();
        EXPECT_EQ(selector->currentText(), QStringLiteral("LEAVE"));
        EXPECT_EQ(selector->isEnabled(), role == UserRole::principal) << userRoleString(role).toStdString();
        QStringList items;
        for (int i = 0; i < selector->count(); ++i)
            items << selector->itemText(i);
        // The full set of statuses is expected in this order for both roles, so a disabled
        // selector is filled like an enabled one.
        EXPECT_EQ(items, QStringList({"PRESENT", "ABSENT", "LATE", "HALFDAY", "LEAVE"}));
    }
}

} // namespace
} // namespace morvik
