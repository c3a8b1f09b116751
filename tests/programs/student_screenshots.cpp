// Renders the student register's screens to PNG files, for a person to look at.
// Usage: student_screenshots <output folder>
//   students_<screen>_<theme>_<width>.png for the list with two students chosen, the form of a new student
//   with its checks shown, the form editing a student, and the details of a student, in the light and dark themes at
//   1000 and 600 pixels wide; the register works offline over the offline-first store.
#include "app/core/forms/text_controller.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/students/presentation/screens/student_form_screen.h"
#include "app/features/students/presentation/student_providers.h"

#include "app/features/students/student_fixtures.h"
#include "app/features/students/student_register_journey.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

using namespace morvik;
using morvik::testing::saveScreenshot;

// Stores four students through the repository of an offline journey environment, then pictures
// four screens at two widths in two themes, sixteen files in a full run. The pages and the set of
// chosen students belong to the one environment and live on between passes, so each pass has to
// undo the selection it makes. Setup failures and a missing form page end the run with 1 at once;
// a failed picture is remembered in ok and turns the exit code to 1 at the end.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    morvik::testing::StudentRegisterJourney env;
    if (!env.stackReady) return 1;
    const struct {
        const char* id;
        const char* first;
        const char* last;
        const char* admission;
    } students[] = {{"st-1", "Asha", "Rao", "1001"},
                    {"st-2", "Kabir", "Das", "1002"},
                    {"st-3", "Meera", "Iyer", "1003"},
                    {"st-4", "Rohan", "Sen", "1004"}};
    std::shared_ptr<StudentRepository> repository = env.container().read(studentRepositoryProvider);
    for (const auto& s : students) {
        // The sample supplies the fields not set below; the names and numbers are replaced so that
        // the rows of the list differ.
        Student student = morvik::testing::sampleStudent(QString::fromLatin1(s.id), QStringLiteral("A"));
        student.firstName = QString::fromLatin1(s.first);
        student.lastName = QString::fromLatin1(s.last);
        student.admissionNumber = QString::fromLatin1(s.admission);
        // Derived from the admission number, so it is distinct for each student: 1001 gives
        // 91001001.
        student.penNumber = QStringLiteral("9100") + QString::fromLatin1(s.admission);
        // In the journey's one class and section.
        student.academicYearId = morvik::testing::journeyYear().id;
        student.classId = morvik::testing::journeyClass().id;
        student.sectionId = QStringLiteral("s-5a");
        if (!repository->createStudent(student)) return 1;
    }
    // Draining the events after the route change lets the new page settle before it is pictured or
    // searched for.
    const auto go = [&env](const QString& location) {
        env.router().go(location);
        morvik::testing::drainEvents();
    };

    bool ok = true;
    for (const int width : {1000, 600}) {
        env.window->resize(width, 760);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // Captures suffix by reference, so it is made anew in each pass: "list" in the dark
            // pass at 600 gives students_list_dark_600.png.
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("students_%1_").arg(screen) + suffix));
            };
            go(QStringLiteral("/dashboard/students/list"));
            // toggle flips a student's state, so this relies on an empty selection at the start of
            // the pass.
            env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("st-1"));
            env.container().notifier(selectedStudentsProvider).toggle(QStringLiteral("st-3"));
            morvik::testing::drainEvents();
            shoot("list");
            // Without this the choice would last into the next pass, where the same two toggles
            // would take st-1 and st-3 out again.
            env.container().notifier(selectedStudentsProvider).clear();
            go(QStringLiteral("/dashboard/students/new"));
            auto* form = env.page<StudentFormScreen>();
            if (!form) return 1;
            // Only the first name is filled in, so that saving runs into the checks of the fields
            // left empty and the picture shows their messages.
            form->controller(StudentFormText::firstName).setText(QStringLiteral("Vikram"));
            form->saveButton()->click();
            morvik::testing::drainEvents();
            shoot("form");
            go(QStringLiteral("/dashboard/students/st-2/edit"));
            shoot("edit");
            go(QStringLiteral("/dashboard/students/st-2"));
            shoot("details");
        }
    }
    return ok ? 0 : 1;
}
