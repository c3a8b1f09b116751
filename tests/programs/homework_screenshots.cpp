// Renders the homework screens to PNG files, for a person to look at.
// Usage: homework_screenshots <output folder>
//   homework_<screen>_<theme>.png for the home with its figures, the form of a homework with
//   attachments, the teacher's list and the new homework form its "Create Homework" button opens, the
//   submissions page with the grade dialog open (and the dialog alone) and the student
//   page with one card open, in the light and dark themes at 1000 pixels wide.
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/homework/presentation/screens/homework_form_screen.h"
#include "app/features/homework/presentation/screens/student_homework_screen.h"
#include "app/features/homework/presentation/screens/teacher_homework_screen.h"
#include "app/features/homework/presentation/widgets/collapsible_card.h"

#include "app/features/homework/homework_screens_harness.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

using namespace morvik;
using morvik::testing::HomeworkScreensHarness;
using morvik::testing::homeworkScreensHomework;
using morvik::testing::homeworkScreensUser;
using morvik::testing::saveScreenshot;

namespace {

// Gives a class three homeworks: one due in two days, one due today and one two days overdue. Both
// environments in main call it, so the teacher and the student see the same work.
void storeClassHomework(HomeworkScreensHarness& env) {
    // The dates count from the harness's clock, so the three homeworks keep their places around
    // its today whatever day the program is run.
    const QDate today = env.now().date();
    Homework fractions = homeworkScreensHomework("hw-1", "Fractions worksheet", today.addDays(2), "Math");
    fractions.description = QStringLiteral("Solve exercises 1 to 10 on page 42 and show your working.");
    const QString sheet = env.storedAddress("homework_attachments/A/1_sheet.pdf");
    // The sheet is listed twice on purpose of the picture: three entries with two different
    // addresses, so the form and the cards are seen with a repeated attachment.
    fractions.attachments = {sheet, env.storedAddress("homework_attachments/A/2_diagram.png"), sheet};
    env.store(fractions);
    env.store(homeworkScreensHomework("hw-2", "Plant cells", today, "Science"));
    env.store(homeworkScreensHomework("hw-3", "Poem recital", today.addDays(-2), "English"));
}

} // namespace

// Saves seven pictures for each theme, 14 in all. A failed save lets the run go on and ends in 1,
// while a page or button that cannot be found returns 1 at once. A missing output folder gives 2.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString suffix = QStringLiteral("%1.png").arg(dark ? "dark" : "light");
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        {
            // Each block has its own harness, destroyed at the closing brace, so the student's
            // part below starts from an empty store and does not see these submissions.
            HomeworkScreensHarness env;
            storeClassHomework(env);
            // Despite its name this submission is completed but has no grade yet. It is the one
            // the grade dialog is opened on further down.
            HomeworkSubmission graded;
            graded.id = submissionIdOf("hw-1", "student-1");
            graded.schoolId = QStringLiteral("A");
            graded.homeworkId = QStringLiteral("hw-1");
            graded.studentId = QStringLiteral("student-1");
            graded.status = QStringLiteral("completed");
            graded.studentRemarks = QStringLiteral("Question 7 was hard");
            graded.studentAttachments = {env.storedAddress("homework_submissions/A/student-1/3_answers.pdf")};
            env.store(graded);
            // Copies the first submission and changes what differs. The id is made from homework
            // and student, so it has to be replaced together with studentId, or the copy would
            // share the first one's id.
            HomeworkSubmission second = graded;
            second.id = submissionIdOf("hw-1", "student-2");
            second.studentId = QStringLiteral("student-2");
            second.status = QStringLiteral("graded");
            second.grade = QStringLiteral("A");
            second.teacherRemarks = QStringLiteral("Excellent");
            // Clears what came over from the first student, so that the remark and the attachment
            // do not appear under both.
            second.studentRemarks.reset();
            second.studentAttachments.clear();
            env.store(second);

            env.go(QStringLiteral("/dashboard/academics/homework"));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("homework_home_") + suffix));

            // Opens hw-1 because it is the homework with attachments.
            env.go(QStringLiteral("/dashboard/academics/homework/edit/hw-1"));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("homework_form_") + suffix));

            env.go(QStringLiteral("/dashboard/academics/homework/teacher"));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("homework_teacher_") + suffix));
            auto* teacher = env.page<TeacherHomeworkScreen>();
            if (!teacher) return 1;
            // The teacher's way to a new homework: the form its "Create Homework" button opens.
            auto* create = teacher->findChild<QAbstractButton*>(QStringLiteral("homeworkCreate"));
            if (!create) return 1;
            create->click();
            // Lets the navigation started by the click take place before the page is looked up.
            morvik::testing::drainEvents();
            // Checks both the kind of page and its location, so a button that leads elsewhere ends
            // the run instead of giving a wrong picture.
            if (!env.page<HomeworkFormScreen>() ||
                env.location() != QStringLiteral("/dashboard/academics/homework/new"))
                return 1;
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("homework_teacher_create_") + suffix));
            env.go(QStringLiteral("/dashboard/academics/homework/teacher"));
            // Looked up again, because the earlier pointer belongs to a page that has since been
            // left.
            teacher = env.page<TeacherHomeworkScreen>();
            if (!teacher) return 1;
            // The button is searched for inside the card of hw-1, not on the whole page, so it is
            // the one for that homework. If either is missing nothing is clicked, and the check on
            // the submissions page below ends the run.
            if (auto* card = teacher->findChild<QWidget*>(QStringLiteral("homeworkCard:hw-1")))
                if (auto* view = card->findChild<QAbstractButton*>(QStringLiteral("viewSubmissions"))) view->click();
            morvik::testing::drainEvents();
            auto* submissions = env.page<TeacherSubmissionsScreen>();
            if (!submissions) return 1;
            // The dialog is filled in but not confirmed, so student-1's submission stays ungraded
            // behind it.
            HomeworkGradeDialog* dialog = submissions->openGradeDialog(graded.id);
            dialog->gradeField()->setText(QStringLiteral("B+"));
            dialog->remarksField()->setText(QStringLiteral("Check question 7 again."));
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("homework_submissions_") + suffix));
            ok &= saveScreenshot(*dialog, out.filePath(QStringLiteral("homework_grade_dialog_") + suffix));
            // Closes the dialog and handles what follows from that while the harness still exists.
            dialog->reject();
            morvik::testing::drainEvents();
        }
        {
            // The signed-in user, the Student record and the submission below share the id
            // student-1, which ties them together.
            HomeworkScreensHarness env(homeworkScreensUser(UserRole::student, "student-1"));
            Student student;
            student.id = QStringLiteral("student-1");
            student.firstName = QStringLiteral("Asha");
            student.lastName = QStringLiteral("Rao");
            student.classId = QStringLiteral("5");
            student.sectionId = QStringLiteral("A");
            env.store(student);
            storeClassHomework(env);
            // Graded work for hw-3, the overdue homework. The other two have no submission from
            // this student.
            HomeworkSubmission graded;
            graded.id = submissionIdOf("hw-3", "student-1");
            graded.schoolId = QStringLiteral("A");
            graded.homeworkId = QStringLiteral("hw-3");
            graded.studentId = QStringLiteral("student-1");
            graded.status = QStringLiteral("graded");
            graded.grade = QStringLiteral("A-");
            graded.teacherRemarks = QStringLiteral("Lovely expression");
            env.store(graded);
            env.window->resize(1000, 1100);
            env.go(QStringLiteral("/dashboard/academics/homework/student"));
            auto* screen = env.page<StudentHomeworkScreen>();
            if (!screen) return 1;
            // Opens two cards: hw-1, which has attachments and nothing handed in, and hw-3, which
            // has a grade and the teacher's remark. An id without a card is passed over.
            for (const char* id : {"hw-1", "hw-3"})
                if (CollapsibleCard* card = screen->cardOf(QString::fromLatin1(id))) card->setExpanded(true);
            ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("homework_student_") + suffix));
        }
    }
    return ok ? 0 : 1;
}
