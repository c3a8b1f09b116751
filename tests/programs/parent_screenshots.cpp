// Renders the parent screens to PNG files, for a person to look at.
// Usage: parent_screenshots <output folder>
//   parents_<screen>_<theme>_<width>.png for the hub, the list with two parents chosen, the archived
//   list, the form of a new parent with its checks shown (and the whole form), and the details of a parent with linked
//   students, in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/parents/presentation/screens/parent_form_screen.h"

#include "app/features/parents/parent_screens_harness.h"
#include "app/features/students/student_fixtures.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

using namespace morvik;
using morvik::testing::saveScreenshot;

// One harness serves all the rounds, so whatever a round changes in it, such as the chosen
// parents, is still there in the next. The sample records are stored once, before the first page
// is opened.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    // The harness has a window, and Qt needs the application object to exist before any widget is
    // made.
    morvik::testing::ParentScreensHarness env;
    const struct {
        const char* id;
        const char* father;
        const char* mother;
        bool archived;
    } parents[] = {{"pa-1", "Ravi Rao", "Mala Rao", false},
                   {"pa-2", "Sunil Das", "Gita Das", false},
                   {"pa-3", "Arun Roy", "Tara Roy", false},
                   {"pa-8", "Kiran Sen", "Uma Sen", true}};
    // These two ids are repeated in linkedStudentIds below; a change in one place without the
    // other would leave the parents linked to students that were not seeded.
    for (const auto& [id, first] : {std::pair{"st-4f2a9c", "Asha"}, std::pair{"st-77b1e0", "Rohan"}}) {
        Student student = morvik::testing::sampleStudent(QString::fromLatin1(id), QStringLiteral("A"));
        student.firstName = QString::fromLatin1(first);
        env.students().seed(student);
    }
    for (const auto& p : parents) {
        Parent parent = morvik::testing::parentScreensParent(p.id, p.father, p.mother);
        parent.fatherOccupation = QStringLiteral("Engineer");
        parent.motherMobile = QStringLiteral("9811122233");
        parent.linkedStudentIds = {QStringLiteral("st-4f2a9c"), QStringLiteral("st-77b1e0")};
        // The archived flag is passed beside the parent as an extra field. Only pa-8 has it true,
        // so it is the one meant for the archived list.
        env.store(parent, {{"archived", p.archived}});
    }

    bool ok = true;
    for (const int width : {1000, 600}) {
        env.window->resize(width, 760);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // The lambda captures by reference and reads the suffix of the current round, so it is
            // made anew inside the loop.
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("parents_%1_").arg(screen) + suffix));
            };
            env.go(QStringLiteral("/dashboard/parents"));
            shoot("hub");
            env.go(QStringLiteral("/dashboard/parents/list"));
            // toggle() flips a choice, so these calls select pa-1 and pa-3 only when neither is
            // selected yet.
            env.container().notifier(selectedParentsProvider).toggle(QStringLiteral("pa-1"));
            env.container().notifier(selectedParentsProvider).toggle(QStringLiteral("pa-3"));
            shoot("list");
            env.go(QStringLiteral("/dashboard/parents/archived"));
            shoot("archived");
            // Without this, the next round would start with both parents still chosen, and its
            // toggles would unselect them.
            env.container().notifier(selectedParentsProvider).clear();
            env.go(QStringLiteral("/dashboard/parents/new"));
            auto* form = env.page<ParentFormScreen>();
            // A missing form ends the program at once with 1, without the pictures that would
            // follow.
            if (!form) return 1;
            // Only the father's name is filled in before saving, so the checks have blank fields
            // to report on.
            form->textField(QStringLiteral("fatherName"))->setText(QStringLiteral("Vikram Iyer"));
            form->saveButton()->click();
            shoot("form");
            // The scroll area's inner widget holds the full content, including what is scrolled
            // out of sight in the window, so saving it gives the whole form. If there is no scroll
            // area, the picture is skipped and ok is left alone.
            if (auto* scroll = form->findChild<QScrollArea*>(); scroll && scroll->widget())
                ok &= saveScreenshot(*scroll->widget(), out.filePath(QStringLiteral("parents_form_whole_") + suffix));
            env.go(QStringLiteral("/dashboard/parents/pa-1"));
            shoot("details");
        }
    }
    return ok ? 0 : 1;
}
