/*
 * Drives the student and parent homework pages through a harness: documents are stored first, a
 * route is opened, clicks and keystrokes are sent, and the outcome is read from labels, the
 * launcher's records, the snack message or the stored submission. The student tests and the
 * parameterised card states share one fixture, which seeds the homework and leaves opening the
 * page to the test. Cards are looked up again by homework id after actions, so the checks do not
 * lean on a widget from before a rebuild. The parent tests sign in a parent instead and look for
 * one student page per linked child.
 */
#include "app/features/homework/presentation/screens/student_homework_screen.h"
#include "app/features/homework/data/homework_collections.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/homework/presentation/screens/parent_homework_screen.h"
#include "app/features/homework/presentation/widgets/collapsible_card.h"

#include "homework_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::homeworkScreensClick;
using testing::HomeworkScreensHarness;
using testing::homeworkScreensHomework;
using testing::homeworkScreensUser;

// The children made here share class 5 A, so in the parent tests only the id and the name tell one
// child's page from another's.
Student studentHomeworkChild(const QString& id, const QString& first, const QString& last) {
    Student student;
    student.id = id;
    student.firstName = first;
    student.lastName = last;
    student.classId = QStringLiteral("5");
    student.sectionId = QStringLiteral("A");
    return student;
}

// Label texts in findChildren order, which lets callers compare whole lists. Empty labels and the
// two status icons are left out, so a list holds just the readable lines. Visibility plays no
// part: findChildren returns hidden labels too.
QStringList studentHomeworkTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->objectName() != "submittedIcon" && label->objectName() != "pendingIcon")
            texts << label->text();
    return texts;
}

// Opens the card by a tap on its header.
CollapsibleCard* studentHomeworkExpand(StudentHomeworkScreen& screen, const QString& id) {
    CollapsibleCard* card = screen.cardOf(id);
    // Null comes back for an id without a card, so callers can assert on the result.
    if (!card) return nullptr;
    // A card that is already open gets no tap, so calling this twice for the same card does not
    // toggle it.
    if (!card->isExpanded()) {
        // The header is taken to be the card's first direct child widget. A child inserted ahead
        // of it would receive the click instead, and front() needs the card to have at least one
        // child.
        QWidget* header = card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).front();
        homeworkScreensClick(*header);
    }
    // Looked up afresh, so the caller gets the card now on the page even if the tap made the page
    // rebuild its list.
    return screen.cardOf(id);
}

// A student of class 5 A signed in, with the class's homework.
class StudentHomeworkScreenTest : public ::testing::Test {
protected:
    // hw-1 carries teacher attachments and hw-2 has none, which gives tests both kinds of card.
    // hw-6 is for class 6 and must not reach this student.
    void SetUp() override {
        env.store(studentHomeworkChild("student-1", "Asha", "Rao"));
        Homework fractions = homeworkScreensHomework("hw-1", "Fractions", QDate(2026, 6, 3), "Math");
        // Order matters to the chip tests: chip 0 is the file held by the storage, chip 1 the
        // address outside it.
        fractions.attachments = {env.storedAddress("homework_attachments/A/1_sheet.pdf"),
                                 QStringLiteral("file:///etc/passwd")};
        env.store(fractions);
        env.store(homeworkScreensHomework("hw-2", "Plants", QDate(2026, 6, 4), "Science"));
        Homework other = homeworkScreensHomework("hw-6", "Class six", QDate(2026, 6, 4), "Math");
        other.classId = QStringLiteral("6");
        env.store(other);
    }

    // Separate from SetUp so that a test can store a submission before the page is first built.
    StudentHomeworkScreen* open() {
        env.go(QStringLiteral("/dashboard/academics/homework/student"));
        return env.page<StudentHomeworkScreen>();
    }

    // The id comes from submissionIdOf, the same function the tests use to read a submission back,
    // so a seeded document sits exactly where the page looks for this student's answer to that
    // homework.
    HomeworkSubmission submission(const QString& homeworkId, const QString& status) {
        HomeworkSubmission s;
        s.id = submissionIdOf(homeworkId, "student-1");
        s.schoolId = testing::homeworkScreensSchool;
        s.homeworkId = homeworkId;
        s.studentId = QStringLiteral("student-1");
        s.status = status;
        return s;
    }

    // gtest builds a new fixture for each test, so stored documents, refusals and launcher records
    // do not carry over. The user id has to equal the id of the student stored in SetUp.
    HomeworkScreensHarness env{homeworkScreensUser(UserRole::student, "student-1")};
};

// Uses its own harness because the fixture always signs a student in. Comparing the whole list
// shows that the message is the one non-empty line on the page.
TEST(StudentHomeworkScreenSignedOut, AsksToSignIn) {
    HomeworkScreensHarness env(std::nullopt);
    env.go(QStringLiteral("/dashboard/academics/homework/student"));
    auto* screen = env.page<StudentHomeworkScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(studentHomeworkTexts(*screen), QStringList{"Please sign in to view homework."});
    EXPECT_EQ(screen->searchField(), nullptr);
}

// The search looks at titles only, case ignored; the subject must match exactly.
TEST_F(StudentHomeworkScreenTest, SearchesTitlesAndMatchesTheSubjectExactly) {
    StudentHomeworkScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->cardOf("hw-1"), nullptr);
    EXPECT_NE(screen->cardOf("hw-2"), nullptr);
    EXPECT_EQ(screen->cardOf("hw-6"), nullptr) << "the student's own class only";

    // "FRAC" finds "Fractions" only if case is ignored. Draining the events lets the list settle
    // before the cards are looked up.
    QTest::keyClicks(screen->searchField()->lineEdit(), "FRAC");
    drainEvents();
    EXPECT_NE(screen->cardOf("hw-1"), nullptr);
    EXPECT_EQ(screen->cardOf("hw-2"), nullptr);
    // keyClicks adds to the text already there, so without the clear the search would be for
    // "FRACexercises". The word "exercises" stands in the description "Plants: exercises" but in
    // no title, so the list must come out empty.
    screen->searchField()->lineEdit()->clear();
    QTest::keyClicks(screen->searchField()->lineEdit(), "exercises");
    drainEvents();
    EXPECT_TRUE(studentHomeworkTexts(*screen->listSlot()).contains("No homework assigned yet."))
        << "not the description";

    // Both titles contain "maths" when case is ignored, so the subject alone decides: "math" is
    // dropped against "Math" and b remains.
    const std::vector<Homework> homework{homeworkScreensHomework("a", "Maths test", QDate(2026, 6, 3), "math"),
                                         homeworkScreensHomework("b", "Maths quiz", QDate(2026, 6, 3), "Math")};
    const std::vector<Homework> kept = studentHomeworkMatching(homework, "MATHS", "Math");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().id, "b");
}

// One state of the submission for hw-2 and what its card must show. The icon and the buttons are
// object names; texts and buttons are compared whole and in order, so an extra entry fails as well
// as a missing one.
struct StudentCardCase {
    const char* name;
    // Without a value no submission is stored at all, which differs from a stored one with status
    // "pending".
    std::optional<const char*> status;
    bool withGrade;
    const char* icon;
    QStringList texts;
    QStringList buttons;
};

// WithParamInterface is used rather than TestWithParam, because the latter also derives from Test
// and the class would end up with two Test bases.
class StudentHomeworkCardStates : public StudentHomeworkScreenTest,
                                  public ::testing::WithParamInterface<StudentCardCase> {};

// What an open card shows for each state of the student's submission, and which actions it offers.
TEST_P(StudentHomeworkCardStates, ShowTheirPartsAndActions) {
    const StudentCardCase& c = GetParam();
    if (c.status) {
        // hw-2 has no teacher attachments, so the expected texts need no "Teacher Attachments:"
        // line.
        HomeworkSubmission s = submission("hw-2", QString::fromLatin1(*c.status));
        // Remarks and a file are set for the pending state too, yet its expected texts have no
        // "Done" line: that card shows the entry form instead of the answer.
        s.studentRemarks = QStringLiteral("Done");
        s.studentAttachments = {QStringLiteral("file:///answer.pdf")};
        if (c.withGrade) s.grade = QStringLiteral("A");
        // An empty remark still gives a line, "Teacher Note: " with nothing after the colon.
        if (QString::fromLatin1(*c.status) == "graded") s.teacherRemarks = QString();
        env.store(s);
    }
    StudentHomeworkScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    // The icon is sought in the whole card before the header is tapped; the texts and buttons
    // below come from the body alone.
    EXPECT_NE(screen->cardOf("hw-2")->findChild<QLabel*>(QString::fromLatin1(c.icon)), nullptr) << c.icon;
    CollapsibleCard* card = studentHomeworkExpand(*screen, "hw-2");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isExpanded());
    QStringList texts = studentHomeworkTexts(*card->body());
    EXPECT_EQ(texts, c.texts);
    QStringList buttons;
    // Buttons of attachment chips have names starting with "chip" and are skipped, which leaves
    // the card's own actions.
    for (const QAbstractButton* button : card->body()->findChildren<QAbstractButton*>())
        if (!button->objectName().startsWith("chip")) buttons << button->objectName();
    EXPECT_EQ(buttons, c.buttons);
}

// The heading tells the two modes apart: "Your Submission:" with a colon belongs to the form,
// "Your Submission" without one to a handed-in answer. Completed work can be withdrawn, graded
// work offers no action, and a missing grade reads "N/A". The case names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(States, StudentHomeworkCardStates,
                         ::testing::Values(StudentCardCase{"none",
                                                           std::nullopt,
                                                           false,
                                                           "pendingIcon",
                                                           {"Description:", "Plants: exercises", "Your Submission:"},
                                                           {"attachFile", "submitHomework"}},
                                           StudentCardCase{
                                               "completed",
                                               "completed",
                                               false,
                                               "submittedIcon",
                                               {"Description:", "Plants: exercises", "Your Submission", "Done"},
                                               {"unsubmit"}},
                                           StudentCardCase{"pending",
                                                           "pending",
                                                           false,
                                                           "pendingIcon",
                                                           {"Description:", "Plants: exercises", "Your Submission:"},
                                                           {"attachFile", "submitHomework"}},
                                           StudentCardCase{"graded",
                                                           "graded",
                                                           true,
                                                           "submittedIcon",
                                                           {"Description:", "Plants: exercises", "Your Submission",
                                                            "Done", "Grade: A", "Teacher Note: "},
                                                           {}},
                                           StudentCardCase{"gradedWithoutGrade",
                                                           "graded",
                                                           false,
                                                           "submittedIcon",
                                                           {"Description:", "Plants: exercises", "Your Submission",
                                                            "Done", "Grade: N/A", "Teacher Note: "},
                                                           {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored file the storage no longer holds says so and opens nothing.
TEST_F(StudentHomeworkScreenTest, AFileGoneFromTheStorageSaysSo) {
    StudentHomeworkScreen* screen = open();
    CollapsibleCard* card = studentHomeworkExpand(*screen, "hw-1");
    ASSERT_NE(card, nullptr);
    // Removed after the card is open, so the chip already exists and the missing file is noticed
    // at the click.
    ASSERT_TRUE(env.storage.remove(QStringLiteral("homework_attachments/A/1_sheet.pdf")));
    const auto chips = card->body()->findChildren<QToolButton*>("chipLabel");
    // Both chips stay on the card although the first one's file has gone.
    ASSERT_EQ(chips.size(), 2);
    homeworkScreensClick(*chips.at(0));
    EXPECT_TRUE(env.launcher->opened.isEmpty());
    EXPECT_EQ(env.snackMessage(), "File not found");
}

// The teacher's files open from storage only; an address outside it is refused.
TEST_F(StudentHomeworkScreenTest, TeacherAttachmentsOpenOnlyStoredFiles) {
    StudentHomeworkScreen* screen = open();
    CollapsibleCard* card = studentHomeworkExpand(*screen, "hw-1");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(studentHomeworkTexts(*card->body()).contains("Teacher Attachments:"));
    const auto chips = card->body()->findChildren<QToolButton*>("chipLabel");
    // The outside address gets a chip as well; the difference shows only when it is clicked.
    ASSERT_EQ(chips.size(), 2);
    homeworkScreensClick(*chips.at(0));
    homeworkScreensClick(*chips.at(1));
    EXPECT_EQ(env.launcher->opened.size(), 1);
    // The second click ends in the launcher's refused list, so the refusal is recorded and not
    // just absent from the opened files.
    EXPECT_EQ(env.launcher->refused, QStringList{"file:///etc/passwd"});
    EXPECT_FALSE(
        studentHomeworkTexts(*studentHomeworkExpand(*screen, "hw-2")->body()).contains("Teacher Attachments:"));
}

// One card uploads: its buttons are off and its bar shows while the other card stays usable; the file
// then waits as "Attached File" and goes with the remarks when the homework is handed in.
TEST_F(StudentHomeworkScreenTest, UploadMarksOnlyItsOwnCard) {
    StudentHomeworkScreen* screen = open();
    // Both cards must be open before the upload starts, because the hook below looks for buttons
    // and bars inside both bodies.
    ASSERT_NE(studentHomeworkExpand(*screen, "hw-1"), nullptr);
    ASSERT_NE(studentHomeworkExpand(*screen, "hw-2"), nullptr);
    env.selector->answers = {env.localFile("answer.pdf")};
    bool checked = false;
    // Runs while the storage is taking the file, the one moment when the uploading state can be
    // seen. It holds references to locals of this test, so it must not run after the test body
    // ends.
    env.storage.whilePutting = [&](const QString&) {
        checked = true;
        QWidget* uploading = screen->cardOf("hw-1")->body();
        QWidget* other = screen->cardOf("hw-2")->body();
        EXPECT_FALSE(uploading->findChild<QPushButton*>("attachFile")->isEnabled());
        EXPECT_FALSE(uploading->findChild<QWidget*>("submitHomework")->isEnabled());
        // isHidden asks about the bar's own state; isVisible would also depend on the parents
        // being shown.
        EXPECT_FALSE(uploading->findChild<QProgressBar*>("uploadProgress")->isHidden());
        EXPECT_TRUE(other->findChild<QPushButton*>("attachFile")->isEnabled());
        EXPECT_TRUE(other->findChild<QWidget*>("submitHomework")->isEnabled());
        EXPECT_TRUE(other->findChild<QProgressBar*>("uploadProgress")->isHidden());
    };
    homeworkScreensClick(*screen->cardOf("hw-1")->body()->findChild<QPushButton*>("attachFile"));
    // Proves that the hook ran; otherwise its expectations would be skipped without a failure.
    EXPECT_TRUE(checked);
    // The stored name is the clock's milliseconds, an underscore and the local file name. The
    // comparison needs env.now() to give the same time as it did during the upload.
    EXPECT_EQ(env.storage.putPaths.front(),
              QStringLiteral("homework_submissions/A/student-1/%1_answer.pdf").arg(env.now().toMSecsSinceEpoch()));
    QWidget* body = screen->cardOf("hw-1")->body();
    EXPECT_TRUE(body->findChild<QPushButton*>("attachFile")->isEnabled());
    EXPECT_EQ(screen->pendingFiles("hw-1").size(), 1);
    QStringList chipTexts;
    for (const QToolButton* chip : body->findChildren<QToolButton*>("chipLabel"))
        chipTexts << chip->text();
    // The two teacher files come first, then the student's waiting file. The parentheses keep the
    // preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(chipTexts, (QStringList{"View File", "View File", "Attached File"}));

    auto* remarks = body->findChild<MorvikTextField*>("remarks");
    ASSERT_NE(remarks, nullptr);
    QTest::keyClicks(remarks->plainTextEdit(), "See page 2");
    // Lets the page take in the typed remarks before the submit button is pressed.
    drainEvents();
    homeworkScreensClick(*screen->cardOf("hw-1")->body()->findChild<QWidget*>("submitHomework"));
    // value() throws if no submission was stored, so a lost hand-in ends the test here.
    const DocumentMap stored =
        env.stored(collections::homeworkSubmissions, submissionIdOf("hw-1", "student-1")).value();
    EXPECT_EQ(stored.value("status"), DocumentValue("completed"));
    EXPECT_EQ(stored.value("studentRemarks"), DocumentValue("See page 2"));
    // The submission must hold the very address that waited on the card. pendingFiles is read
    // after the hand-in, so the list still has to contain the file then.
    EXPECT_EQ(stored.value("studentAttachments"), DocumentValue(DocumentList{screen->pendingFiles("hw-1").front()}));
    EXPECT_NE(screen->cardOf("hw-1")->findChild<QLabel*>("submittedIcon"), nullptr);
}

// "Submit Homework" with nothing typed hands in no files and empty remarks; a refused marking says why.
TEST_F(StudentHomeworkScreenTest, SubmitWithNothingAndRefusedMarking) {
    StudentHomeworkScreen* screen = open();
    homeworkScreensClick(*studentHomeworkExpand(*screen, "hw-2")->body()->findChild<QWidget*>("submitHomework"));
    const DocumentMap stored =
        env.stored(collections::homeworkSubmissions, submissionIdOf("hw-2", "student-1")).value();
    // The untouched form is stored as an empty string and an empty list.
    EXPECT_EQ(stored.value("studentRemarks"), DocumentValue(""));
    EXPECT_EQ(stored.value("studentAttachments"), DocumentValue(DocumentList{}));

    // Set after the hand-in has been stored, so that a completed submission with an "unsubmit"
    // button exists to be refused.
    env.repository->refusals["markSubmission"] = QStringLiteral("Marking submissions requires a connection");
    homeworkScreensClick(*studentHomeworkExpand(*screen, "hw-2")->body()->findChild<QPushButton*>("unsubmit"));
    EXPECT_EQ(env.snackMessage(), "Marking submissions requires a connection");
    // The refused change must leave the stored status as it was.
    EXPECT_EQ(env.stored(collections::homeworkSubmissions, submissionIdOf("hw-2", "student-1"))->value("status"),
              DocumentValue("completed"));
}

// The linked ids also give the expected page order, so tabs has to list the names in the same
// order.
struct ParentHomeworkCase {
    const char* name;
    QStringList linked;
    QStringList tabs; // empty: one child's page without tabs
};

class ParentHomeworkScreenTest : public ::testing::TestWithParam<ParentHomeworkCase> {};

TEST_P(ParentHomeworkScreenTest, OnePagePerChild) {
    HomeworkScreensHarness env(homeworkScreensUser(UserRole::parent, "parent-1"));
    // All three children are stored in every case, so with a single linked child the other two
    // must stay off the page.
    for (const Student& child : {studentHomeworkChild("c1", "Asha", "Rao"), studentHomeworkChild("c2", "Ravi", "Rao"),
                                 studentHomeworkChild("c3", "Mira", "Rao")})
        env.store(child);
    Parent parent;
    // The record's id equals the signed-in user's id, which ties the links to this parent.
    parent.id = QStringLiteral("parent-1");
    parent.linkedStudentIds = GetParam().linked;
    env.store(parent);
    env.go(QStringLiteral("/dashboard/academics/homework/parent"));
    drainEvents();
    auto* screen = env.page<ParentHomeworkScreen>();
    ASSERT_NE(screen, nullptr);
    auto* tabs = screen->findChild<QTabWidget*>("childTabs");
    const auto pages = screen->findChildren<StudentHomeworkScreen*>();
    // A single child gets the student page directly, without a tab widget, so the tab checks below
    // do not apply.
    if (GetParam().tabs.isEmpty()) {
        EXPECT_EQ(tabs, nullptr);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages.front()->studentId(), GetParam().linked.front());
        return;
    }
    ASSERT_NE(tabs, nullptr);
    QStringList labels;
    QStringList ids;
    // Walks the tabs by index, so labels and ids come in tab order. The cast needs the student
    // page itself to be the tab's widget; a wrapper around it would give null.
    for (int i = 0; i < tabs->count(); ++i) {
        labels << tabs->tabText(i);
        ids << qobject_cast<StudentHomeworkScreen*>(tabs->widget(i))->studentId();
    }
    EXPECT_EQ(labels, GetParam().tabs);
    EXPECT_EQ(ids, GetParam().linked);
}

// The second case links c3, c1, c2 while the children are stored as c1, c2, c3, so the tabs must
// follow the parent's list and not the order of storing.
INSTANTIATE_TEST_SUITE_P(Children, ParentHomeworkScreenTest,
                         ::testing::Values(ParentHomeworkCase{"one", {"c2"}, {}},
                                           ParentHomeworkCase{
                                               "three", {"c3", "c1", "c2"}, {"Mira Rao", "Asha Rao", "Ravi Rao"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// No Parent record is stored here at all, so the message must also appear for a signed-in parent
// without one.
TEST(ParentHomeworkScreenEmpty, NoLinkedChildren) {
    HomeworkScreensHarness env(homeworkScreensUser(UserRole::parent, "parent-1"));
    env.go(QStringLiteral("/dashboard/academics/homework/parent"));
    drainEvents();
    auto* screen = env.page<ParentHomeworkScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(studentHomeworkTexts(*screen).contains("No linked children found."));
}

} // namespace
} // namespace morvik
