// Renders the settings screens to PNG files, for a person to look at.
// Usage: settings_screenshots <output folder>
//   settings_<screen>_<theme>_<width>.png for the settings dashboard, a school's profile, and the backup
//   screen after a backup (green) and after a refused file (red), in the light and dark themes at 1000 and
//   600 pixels wide.
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/settings/presentation/backup_restore_screen.h"
#include "app/features/settings/presentation/school_profile_screen.h"
#include "app/features/settings/presentation/settings_dashboard_screen.h"
#include "app/core/session/core_collections.h"
#include "app/features/students/data/student_collections.h"

#include "app/features/settings/settings_screen_environment.h"
#include "app/features/settings/settings_test_stack.h"
#include "support/screenshots.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QApplication>

#include <cstdio>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// Runs the screen's operation to its end.
bool settingsShotSettle(const BackupRestoreScreen& screen) {
    // Must be called after the operation has been started, since a screen that is not busy
    // satisfies the condition at once. Callers fold the answer into ok, so an operation that does
    // not finish in time fails the run.
    return morvik::testing::waitForEventsUntil([&] { return !screen.busy(); });
}

} // namespace

// Exits with 2 when no folder is given, and with 1 when any seeding, wait or picture failed.
// Failures are gathered in ok, so the remaining pictures are still made.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    AnimationPolicy::setEnabled(false);

    // One environment serves all four combinations of width and theme, so the seeding below is
    // done once.
    morvik::testing::SettingsScreensEnvironment env(morvik::testing::settingsUser(UserRole::schoolAdmin));
    // The document id and the schoolId field are both "A", the id that the students below carry
    // too.
    bool ok = env.seed(collections::schoolProfile, QStringLiteral("A"),
                       {{QStringLiteral("schoolId"), QStringLiteral("A")},
                        {QStringLiteral("name"), QStringLiteral("Greenfield Public School")},
                        {QStringLiteral("address"), QStringLiteral("14 Lake View Road, Pune 411001")},
                        {QStringLiteral("contactEmail"), QStringLiteral("office@greenfield.edu.in")},
                        {QStringLiteral("contactPhone"), QStringLiteral("+91 20 2612 4410")},
                        {QStringLiteral("logoUrl"), QString()},
                        {QStringLiteral("registrationNumber"), QStringLiteral("MH-PUN-2011-0457")}});
    // Students st0 to st39 give the backup some records of the school to collect.
    for (int i = 0; i < 40; ++i)
        ok &= env.seed(collections::students, QStringLiteral("st%1").arg(i),
                       {{QStringLiteral("schoolId"), QStringLiteral("A")},
                        {QStringLiteral("firstName"), QStringLiteral("Student %1").arg(i)}});
    const QString refused = env.files.filePath(QStringLiteral("refused.json"));
    QFile file(refused);
    // The file is well-formed JSON but holds nothing except an empty "users" list. The && skips
    // the write if the file did not open, and write returns -1 on an error, so both cases clear
    // ok.
    ok &= file.open(QIODevice::WriteOnly) && file.write(R"({"users": []})") > 0;
    // QFile buffers what is written; closing it puts the content on disk before the restore reads
    // the same path.
    file.close();

    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            // The suffix carries both loop values, for example "dark_600.png", so that the sixteen
            // pictures get different names.
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            // Captures the loop's width and suffix by reference, so it is valid only within this
            // pass. Events are run after show so that the layout for the new width is settled
            // before the grab.
            const auto shoot = [&](QWidget& screen, const char* name) {
                screen.resize(width, 700);
                screen.show();
                morvik::testing::drainEvents();
                ok &= saveScreenshot(screen, out.filePath(QStringLiteral("settings_%1_").arg(name) + suffix));
            };
            SettingsDashboardScreen dashboard(env.container());
            shoot(dashboard, "dashboard");
            SchoolProfileScreen profile(env.container());
            shoot(profile, "profile");
            BackupRestoreScreen backup(env.container());
            // The backup is still running when this returns; without the wait the picture could
            // show the busy state.
            backup.startBackup();
            ok &= settingsShotSettle(backup);
            shoot(backup, "backup_done");
            // The answer is queued before the restore starts, because the restore asks the
            // selector for its file. Each pass queues one answer for its one restore.
            env.selector->answers.push_back(SelectedFile{refused, QStringLiteral("refused.json")});
            backup.startRestore();
            // The wait tells only that the operation ended; the refusal itself is what the picture
            // shows.
            ok &= settingsShotSettle(backup);
            shoot(backup, "restore_refused");
        }
    }
    return ok ? 0 : 1;
}
