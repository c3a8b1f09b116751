/*
 * Walks a teacher from the homework list to the edit form, the submissions page and the grading
 * dialog, checking both the widgets and the stored documents. The base fixture stores three
 * homeworks and opens the list; the submissions fixture builds on it and goes on through the card
 * of hw-math5. Widgets are found by object names made from a prefix and a document id. Submissions
 * are stored before their page is opened, and page pointers are fetched again after navigation.
 * The student title cases use a harness of their own, because their label override is passed in
 * when the harness is built.
 */
#include "app/features/homework/presentation/screens/teacher_homework_screen.h"
#include "app/features/homework/data/homework_collections.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/homework/presentation/screens/homework_form_screen.h"

#include "app/features/students/presentation/student_labels.h"
#include "app/features/students/student_fixtures.h"
#include "homework_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::homeworkScreensClick;
using testing::HomeworkScreensHarness;
using testing::homeworkScreensHomework;

// Picks an entry as a user would. setCurrentIndex does not emit activated, which Qt keeps for user
// choices, so the signal is sent by hand for whatever listens to it.
void teacherHomeworkChoose(DropdownFieldBase& field, const QString& text) {
    QComboBox* box = field.comboBox();
    const int index = box->findText(text);
    // A fatal assertion leaves only this helper: the failure is recorded, but the calling test
    // goes on with the old choice.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
    drainEvents();
}

// Replaces the text instead of adding to it, so successive searches in one test do not run
// together.
void teacherHomeworkType(MorvikTextField& field, const QString& text) {
    field.lineEdit()->clear();
    QTest::keyClicks(field.lineEdit(), text);
    drainEvents();
}

// Ids of the cards on the list, in the order findChildren gives. The prefix "homeworkCard:" has 13
// characters, so "homeworkCard:hw-sci5" gives "hw-sci5"; a changed prefix needs a changed number.
QStringList teacherHomeworkShownIds(const TeacherHomeworkScreen& screen) {
    QStringList ids;
    for (const QWidget* card : screen.listSlot()->content()->findChildren<QWidget*>())
        if (card->objectName().startsWith("homeworkCard:")) ids << card->objectName().mid(13);
    return ids;
}

// Keeps empty labels too, so comparing a whole list also shows that a card has no blank line.
QStringList teacherHomeworkTexts(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class TeacherHomeworkScreenTest : public ::testing::Test {
protected:
    // Two homeworks share the class that the filter calls "Class 5" and the poem is moved to class
    // 6, so class, subject and search each have something to exclude. "LEAF" stands only in the
    // description of plants.
    void SetUp() override {
        Homework fractions = homeworkScreensHomework("hw-math5", "Fractions", QDate(2026, 6, 3), "Math");
        Homework plants = homeworkScreensHomework("hw-sci5", "Plants", QDate(2026, 6, 4), "Science");
        plants.description = QStringLiteral("Draw a LEAF and label it");
        Homework poem = homeworkScreensHomework("hw-eng6", "Poem", QDate(2026, 6, 5), "English");
        poem.classId = QStringLiteral("6");
        for (const Homework& homework : {fractions, plants, poem})
            env.store(homework);
        env.go(QStringLiteral("/dashboard/academics/homework/teacher"));
        screen = env.page<TeacherHomeworkScreen>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use screen
        // without checking it.
        ASSERT_NE(screen, nullptr);
    }

    HomeworkScreensHarness env;
    // Borrowed from the harness. A test that leaves the page and comes back has to fetch it again.
    TeacherHomeworkScreen* screen = nullptr;
};

// The class and subject choose the provider's entry; the search narrows it over title and description.
TEST_F(TeacherHomeworkScreenTest, FiltersChooseTheEntryAndSearchCoversTheDescription) {
    EXPECT_EQ(teacherHomeworkShownIds(*screen).size(), 3);
    EXPECT_EQ(screen->subjectField()->entries(), (QStringList{"All Subjects", "Math", "Science", "English"}));

    EXPECT_EQ(screen->classField()->entries(), (QStringList{"All Classes", "Class 5", "Class 6"}));
    EXPECT_EQ(screen->classField()->currentText(), "All Classes");
    teacherHomeworkChoose(*screen->classField(), "Class 5");
    // The key holds the class id "5", not the label "Class 5", and leaves the subject unset.
    EXPECT_EQ(screen->listKey(), (HomeworkListKey{.classId = QStringLiteral("5")}));
    EXPECT_EQ(teacherHomeworkShownIds(*screen), (QStringList{"hw-math5", "hw-sci5"}));
    // The subject is added to the class already chosen; neither choice resets the other.
    teacherHomeworkChoose(*screen->subjectField(), "Science");
    EXPECT_EQ(screen->listKey(),
              (HomeworkListKey{.classId = QStringLiteral("5"), .subject = QStringLiteral("Science")}));
    EXPECT_EQ(teacherHomeworkShownIds(*screen), QStringList{"hw-sci5"});
    // Both filters go back to "All" before the search is tried. With "Class 5" still chosen, the
    // later search for "POEM" would find nothing, as the poem belongs to class 6.
    teacherHomeworkChoose(*screen->subjectField(), "All Subjects");
    teacherHomeworkChoose(*screen->classField(), "All Classes");
    EXPECT_EQ(screen->listKey(), HomeworkListKey{});
    EXPECT_EQ(teacherHomeworkShownIds(*screen).size(), 3);

    teacherHomeworkType(*screen->searchField(), "leaf");
    EXPECT_EQ(teacherHomeworkShownIds(*screen), QStringList{"hw-sci5"}) << "found in the description, case ignored";
    teacherHomeworkType(*screen->searchField(), "POEM");
    EXPECT_EQ(teacherHomeworkShownIds(*screen), QStringList{"hw-eng6"});
    teacherHomeworkType(*screen->searchField(), "nothing like it");
    EXPECT_TRUE(teacherHomeworkTexts(*screen->listSlot()).contains("No homeworks found."));
}

TEST_F(TeacherHomeworkScreenTest, CardsShowTheDueDayInRedAndLeadToEditAndSubmissions) {
    QWidget* card = screen->findChild<QWidget*>("homeworkCard:hw-math5");
    ASSERT_NE(card, nullptr);
    auto* due = card->findChild<QLabel*>("dueDate");
    ASSERT_NE(due, nullptr);
    // The expected text is formatted with the default locale, so the month name follows the
    // machine; in English it reads "Due: 03 Jun 2026".
    EXPECT_EQ(due->text(), QStringLiteral("Due: ") + QLocale().toString(QDate(2026, 6, 3), "dd MMM yyyy"));
    EXPECT_TRUE(due->styleSheet().contains("#d32f2f"));

    // Depth of the stack with the list on top. Both later pages are measured against it: one more
    // entry means the page was pushed, not put in place of the list.
    const std::size_t below = env.router().stack().size();
    homeworkScreensClick(*card->findChild<QToolButton*>("editHomework"));
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/academics/homework/edit/hw-math5"));
    EXPECT_EQ(env.router().stack().size(), below + 1) << "pushed over the teacher page";
    EXPECT_NE(env.page<HomeworkFormScreen>(), nullptr);
    env.router().pop();
    drainEvents();

    // The page and the card are looked up again after the return, so the second half does not rely
    // on pointers from before the trip.
    screen = env.page<TeacherHomeworkScreen>();
    ASSERT_NE(screen, nullptr);
    card = screen->findChild<QWidget*>("homeworkCard:hw-math5");
    homeworkScreensClick(*card->findChild<QToolButton*>("viewSubmissions"));
    auto* submissions = env.page<TeacherSubmissionsScreen>();
    ASSERT_NE(submissions, nullptr);
    // The depth is again one above the list, so the edit page is gone from the stack and did not
    // stay underneath.
    EXPECT_EQ(env.router().stack().size(), below + 1) << "pushed over the teacher page";
    EXPECT_EQ(submissions->homework().id, "hw-math5");
    EXPECT_TRUE(teacherHomeworkTexts(*submissions).contains("No submissions yet."));
}

// Deleting goes at once, without a question; a refused delete stays listed and says why.
TEST_F(TeacherHomeworkScreenTest, DeleteRemovesAtOnceAndReportsAFailure) {
    // The filter leaves two cards, so after the delete exactly hw-sci5 must remain. If hw-eng6
    // came back, the delete would have lost the filter.
    teacherHomeworkChoose(*screen->classField(), "Class 5");
    homeworkScreensClick(
        *screen->findChild<QWidget*>("homeworkCard:hw-math5")->findChild<QToolButton*>("deleteHomework"));
    EXPECT_FALSE(env.stored(collections::homeworks, "hw-math5").has_value());
    EXPECT_EQ(teacherHomeworkShownIds(*screen), QStringList{"hw-sci5"});

    // The repository answers the next delete with this message, which the page must show word for
    // word.
    env.repository->refusals["deleteHomework"] = QStringLiteral("Failed to delete homework: offline");
    homeworkScreensClick(
        *screen->findChild<QWidget*>("homeworkCard:hw-sci5")->findChild<QToolButton*>("deleteHomework"));
    EXPECT_EQ(env.snackMessage(), "Failed to delete homework: offline");
    EXPECT_EQ(teacherHomeworkShownIds(*screen), QStringList{"hw-sci5"});
}

// Submissions made here all belong to hw-math5, so within these tests the student id is enough to
// tell them apart.
HomeworkSubmission teacherHomeworkSubmission(const QString& student, const QString& status) {
    HomeworkSubmission submission;
    submission.id = submissionIdOf("hw-math5", student);
    submission.schoolId = testing::homeworkScreensSchool;
    submission.homeworkId = QStringLiteral("hw-math5");
    submission.studentId = student;
    submission.status = status;
    return submission;
}

class TeacherSubmissionsScreenTest : public TeacherHomeworkScreenTest {
protected:
    // Called after a test has stored its submissions. It starts from the list that the base
    // fixture opened, so that page must still be showing.
    TeacherSubmissionsScreen* open() {
        homeworkScreensClick(
            *screen->findChild<QWidget*>("homeworkCard:hw-math5")->findChild<QToolButton*>("viewSubmissions"));
        return env.page<TeacherSubmissionsScreen>();
    }
    QWidget* cardOf(TeacherSubmissionsScreen& page, const QString& student) {
        // Null if the page has no card for this student; the id is built as in
        // teacherHomeworkSubmission.
        return page.findChild<QWidget*>(QStringLiteral("submissionCard:") + submissionIdOf("hw-math5", student));
    }
};

// A line shows only when its value is there: a grade even when empty, remarks only when not empty.
TEST_F(TeacherSubmissionsScreenTest, LinesFollowTheSubmission) {
    HomeworkSubmission bare = teacherHomeworkSubmission("st-bare", "completed");
    // Remarks that are present but empty must give no line, so this card shows just the name and
    // the status.
    bare.studentRemarks = QString();
    bare.teacherRemarks = QString();
    HomeworkSubmission full = teacherHomeworkSubmission("st-full", "graded");
    full.grade = QStringLiteral("B+");
    full.studentRemarks = QStringLiteral("Done late");
    full.teacherRemarks = QStringLiteral("Neat work");
    full.studentAttachments = {env.storedAddress("homework_submissions/A/st-full/1_answer.pdf"),
                               QStringLiteral("https://example.com/answer.pdf")};
    HomeworkSubmission emptyGrade = teacherHomeworkSubmission("st-empty", "graded");
    // An empty grade is not the same as an absent one: this card must show "Grade: ", while
    // st-bare, whose grade is never set, has no such line.
    emptyGrade.grade = QString();
    for (const HomeworkSubmission& submission : {bare, full, emptyGrade})
        env.store(submission);
    // st-empty is left out, so its submission has no student record and its title falls back to
    // the id.
    for (const char* id : {"st-bare", "st-full"}) {
        Student student = testing::sampleStudent(QString::fromLatin1(id), QStringLiteral("A"));
        student.classId = QStringLiteral("class-5");
        env.store(student);
    }
    TeacherSubmissionsScreen* page = open();
    ASSERT_NE(page, nullptr);

    EXPECT_EQ(teacherHomeworkTexts(*cardOf(*page, "st-bare")),
              (QStringList{"Asha Rao (ADM-st-bare)", "Status: completed"}));
    EXPECT_EQ(teacherHomeworkTexts(*cardOf(*page, "st-full")),
              (QStringList{"Asha Rao (ADM-st-full)", "Status: graded", "Grade: B+", "Student Remarks: Done late",
                           "Teacher Remarks: Neat work", "Attachments:"}));
    EXPECT_EQ(teacherHomeworkTexts(*cardOf(*page, "st-empty")),
              (QStringList{"Student not found (st-empty)", "Status: graded", "Grade: "}))
        << "a submission whose student has no record by the id";
    // Grading is offered whatever the status, so a graded submission can be graded again.
    for (const char* student : {"st-bare", "st-full", "st-empty"})
        EXPECT_NE(cardOf(*page, student)->findChild<QPushButton*>("gradeSubmission"), nullptr) << student;

    // "View File" opens the stored file only; the outside address does nothing.
    const auto chips = cardOf(*page, "st-full")->findChildren<QToolButton*>("chipLabel");
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips.front()->text(), "View File");
    homeworkScreensClick(*chips.at(0));
    homeworkScreensClick(*chips.at(1));
    // Each click ends in exactly one of the launcher's two lists: the stored address is opened,
    // the outside one refused.
    EXPECT_EQ(env.launcher->opened, QStringList{full.studentAttachments.front()});
    EXPECT_EQ(env.launcher->refused, QStringList{full.studentAttachments.back()});
}

// How a submission names its student as the students' labels stand, and whether the list says once why
// they are missing.
struct SubmissionStudentCase {
    const char* name;
    // Takes the place of the real student labels and puts them in one fixed state: read, still
    // loading or failed.
    AsyncValue<RecordLabels> labels;
    QString title;
    // Empty when no note is expected on the page.
    QString namesNote;
};

class SubmissionStudentTitle : public ::testing::TestWithParam<SubmissionStudentCase> {
protected:
    // The override goes in with the constructor, ahead of the first page. GetParam() can be used
    // in this initialiser because gtest sets the parameter before it creates the fixture.
    HomeworkScreensHarness env{testing::homeworkScreensUser(UserRole::teacher),
                               {studentLabelsProvider.overrideWithValue(GetParam().labels)}};
};

// No student record is stored, so the name can only come from the overridden labels.
TEST_P(SubmissionStudentTitle, NamesTheStudentAndNeverShowsTheIdOfOneOnRecord) {
    const SubmissionStudentCase& c = GetParam();
    env.store(homeworkScreensHomework("hw-math5", "Fractions", QDate(2026, 6, 3), "Math"));
    env.store(teacherHomeworkSubmission("st-1", "completed"));
    env.go(QStringLiteral("/dashboard/academics/homework/teacher"));
    auto* list = env.page<TeacherHomeworkScreen>();
    ASSERT_NE(list, nullptr);
    homeworkScreensClick(
        *list->findChild<QWidget*>("homeworkCard:hw-math5")->findChild<QToolButton*>("viewSubmissions"));
    auto* page = env.page<TeacherSubmissionsScreen>();
    ASSERT_NE(page, nullptr);
    auto* card = page->findChild<QWidget*>(QStringLiteral("submissionCard:") + submissionIdOf("hw-math5", "st-1"));
    ASSERT_NE(card, nullptr);
    // The title is the card's first label. value(0) gives an empty string for a card without
    // labels, so the check fails cleanly instead of reading past the end.
    EXPECT_EQ(teacherHomeworkTexts(*card).value(0), c.title);
    const QList<QLabel*> notes = page->findChildren<QLabel*>(QStringLiteral("submissionStudentNamesError"));
    if (c.namesNote.isEmpty()) {
        EXPECT_TRUE(notes.isEmpty());
    } else {
        ASSERT_EQ(notes.size(), 1) << "said once, above the submissions";
        EXPECT_EQ(notes[0]->text(), c.namesNote);
    }
}

// While the labels load or after they fail, the title is a fixed text without the student's id.
// Only the failure adds the note, which ends with the failure's own message, "offline".
INSTANTIATE_TEST_SUITE_P(
    TeacherSubmissions, SubmissionStudentTitle,
    ::testing::Values(
        SubmissionStudentCase{
            "read", AsyncValue<RecordLabels>::data({{"st-1", "Asha Rao (ADM-st-1)"}}), "Asha Rao (ADM-st-1)", {}},
        SubmissionStudentCase{"whileReading", AsyncValue<RecordLabels>::loading(), "Loading student\u2026", {}},
        SubmissionStudentCase{"readFailed", AsyncValue<RecordLabels>::error(ServerFailure(QStringLiteral("offline"))),
                              "Student name unavailable", "Student names could not be read: offline"}),
    [](const ::testing::TestParamInfo<SubmissionStudentCase>& info) { return std::string(info.param.name); });

// The dialog starts empty, saves exactly what is typed, and a refused grading says why.
TEST_F(TeacherSubmissionsScreenTest, GradeDialogSavesWhatIsTyped) {
    // Starts as pending with grade "C", so there is an existing grade which the dialog must not
    // carry into its field.
    HomeworkSubmission submission = teacherHomeworkSubmission("st-1", "pending");
    submission.studentRemarks = QStringLiteral("My answers");
    submission.grade = QStringLiteral("C");
    env.store(submission);
    TeacherSubmissionsScreen* page = open();
    ASSERT_NE(page, nullptr);

    homeworkScreensClick(*cardOf(*page, "st-1")->findChild<QPushButton*>("gradeSubmission"));
    // The dialog is looked up as a child of the page right after the click, which works only
    // because opening it does not block until it closes.
    auto* dialog = page->findChild<HomeworkGradeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Grade Submission");
    EXPECT_EQ(dialog->gradeField()->text(), "") << "empty although a grade exists";
    // The spaces at both ends are part of the check: the grade must be stored untrimmed.
    dialog->gradeField()->setText(" 90/100 ");
    dialog->remarksField()->setText("Well done");
    homeworkScreensClick(*dialog->findChild<QPushButton*>("saveGrade"));

    const DocumentMap stored = env.stored(collections::homeworkSubmissions, submission.id).value();
    EXPECT_EQ(stored.value("status"), DocumentValue("graded"));
    EXPECT_EQ(stored.value("grade"), DocumentValue(" 90/100 "));
    EXPECT_EQ(stored.value("teacherRemarks"), DocumentValue("Well done"));
    // Grading must leave the student's own remarks in the document.
    EXPECT_EQ(stored.value("studentRemarks"), DocumentValue("My answers"));
    page = env.page<TeacherSubmissionsScreen>();
    EXPECT_TRUE(teacherHomeworkTexts(*cardOf(*page, "st-1")).contains("Status: graded"));

    // From here on marking is refused, so the second save must change nothing.
    env.repository->refusals["markSubmission"] = QStringLiteral("Marking submissions requires a connection");
    homeworkScreensClick(*cardOf(*page, "st-1")->findChild<QPushButton*>("gradeSubmission"));
    dialog = page->findChild<HomeworkGradeDialog*>();
    ASSERT_NE(dialog, nullptr);
    homeworkScreensClick(*dialog->findChild<QPushButton*>("saveGrade"));
    EXPECT_EQ(env.snackMessage(), "Marking submissions requires a connection");
    // The second dialog was saved without typing, so a grading that got through would have
    // replaced " 90/100 " with an empty grade.
    EXPECT_EQ(env.stored(collections::homeworkSubmissions, submission.id)->value("grade"), DocumentValue(" 90/100 "));
}

} // namespace
} // namespace morvik
