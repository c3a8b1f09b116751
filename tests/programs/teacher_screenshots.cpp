// Renders the teacher and staff register screens to PNG files, for a person to look at.
// Usage: teacher_screenshots <output folder>
//   registers_<screen>_<theme>_<width>.png for the teacher list with two teachers chosen, the staff form
//   of a new staff member with its checks shown (and the whole form), and the details of a staff member with the
//   document rows, in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"

#include "app/features/teachers/register_screens_harness.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

using namespace morvik;
using morvik::testing::drainEvents;
using morvik::testing::registerScreensRecord;
using morvik::testing::saveScreenshot;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    morvik::testing::RegisterScreensHarness env;
    env.teachers.records = {registerScreensRecord("t1", "Anita", "Rao"), registerScreensRecord("t2", "Bala", "Iyer"),
                            registerScreensRecord("t3", "Chitra", "Nair"),
                            registerScreensRecord("t4", "Deepak", "Menon")};
    env.teachers.records[1].department = QStringLiteral("Mathematics");
    env.teachers.records[3].department = QStringLiteral("Languages");
    PersonnelRecord staff = registerScreensRecord("s1", "Mohan", "Lal");
    staff.employeeId = QStringLiteral("STF-014");
    staff.qualification = QStringLiteral("B.Com");
    staff.experienceYears = 1;
    env.staff.records = {staff};

    bool ok = true;
    for (const int width : {1000, 600}) {
        env.window->resize(width, 760);
        for (const bool dark : {false, true}) {
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            const auto shoot = [&](const char* screen) {
                ok &= saveScreenshot(*env.window, out.filePath(QStringLiteral("registers_%1_").arg(screen) + suffix));
            };
            env.go(QStringLiteral("/dashboard/teachers/list"));
            env.container().notifier(selectedTeachersProvider).toggle(QStringLiteral("t1"));
            env.container().notifier(selectedTeachersProvider).toggle(QStringLiteral("t3"));
            drainEvents();
            shoot("teacher_list");
            env.container().notifier(selectedTeachersProvider).clear();
            env.go(QStringLiteral("/dashboard/staffs/new"));
            auto* form = env.page<RegisterFormScreen>();
            if (!form) return 1;
            form->textField(QStringLiteral("First Name"))->setText(QStringLiteral("Lakshmi"));
            form->saveButton()->click();
            drainEvents();
            shoot("staff_form");
            if (auto* scroll = form->findChild<QScrollArea*>(); scroll && scroll->widget())
                ok &= saveScreenshot(*scroll->widget(),
                                     out.filePath(QStringLiteral("registers_staff_form_whole_") + suffix));
            env.go(QStringLiteral("/dashboard/staffs/s1"));
            shoot("staff_details");
        }
    }
    return ok ? 0 : 1;
}
