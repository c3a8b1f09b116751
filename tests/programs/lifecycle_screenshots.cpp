// Renders the student lifecycle hub's promotion tab to PNG files, for a person to look at.
// Usage: lifecycle_screenshots <output folder>
//   lifecycle_promotion_<state>_<theme>_<width>.png: the tab as it opens over 12 active students, and
//   after a promotion with its banner, in the light and dark themes at 1000 and 600 pixels wide.
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "morvik/platform/clock.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/presentation/screens/student_lifecycle_hub_screen.h"
#include "app/features/students/presentation/student_providers.h"

#include "support/screenshots.h"
#include "support/signed_in_container.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

using namespace morvik;
using morvik::testing::saveScreenshot;

namespace {

// A school administrator of school A over an in-memory database with a dozen students.
class LifecycleScreenshotsEnvironment : public morvik::testing::SignedInContainer {
public:
    // The base class constructor runs before clock_ exists, so the override that carries its
    // address is handed to start() in the body, once the members are built. The students are
    // written after start(), through documents().
    LifecycleScreenshotsEnvironment()
        : SignedInContainer(AppUser{.uid = QStringLiteral("admin-a"),
                                    .email = QStringLiteral("admin@school.in"),
                                    .role = UserRole::schoolAdmin,
                                    .schoolId = QStringLiteral("A")}) {
        // The same school id "A" stands here, on the signed-in user and on each student below;
        // change them together.
        start({effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>("A"); }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
               auditLoggerProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock_)});
        const char* names[][2] = {{"Asha", "Rao"},  {"Vikram", "Iyer"}, {"Meera", "Das"},   {"Kabir", "Sen"},
                                  {"Tara", "Roy"},  {"Arjun", "Nair"},  {"Isha", "Menon"},  {"Rohan", "Gupta"},
                                  {"Diya", "Shah"}, {"Aarav", "Joshi"}, {"Nila", "Pillai"}, {"Dev", "Kumar"}};
        int n = 0;
        for (const auto& name : names) {
            // Counting before use makes n run from 1 to 12: Asha Rao becomes st-01 with
            // ADM-2025-001, and Dev Kumar st-12 with ADM-2025-012. The zero padding keeps the ids
            // in numeric order when they are sorted as text.
            ++n;
            Student student;
            student.id = QStringLiteral("st-%1").arg(n, 2, 10, QChar('0'));
            student.admissionNumber = QStringLiteral("ADM-2025-%1").arg(n, 3, 10, QChar('0'));
            student.firstName = QString::fromLatin1(name[0]);
            student.lastName = QString::fromLatin1(name[1]);
            // Odd rows get Female and even rows Male, so the order of the names table matters: row
            // 7, Isha, is Female and row 8, Rohan, is Male. A name inserted in the middle shifts
            // the rows after it.
            student.gender = n % 2 ? QStringLiteral("Female") : QStringLiteral("Male");
            // n doubles as the day of April, which gives a valid date for up to 30 names.
            student.dateOfBirth = PreciseDateTime(QDateTime(QDate(2015, 4, n), QTime(0, 0)));
            student.schoolId = QStringLiteral("A");
            student.academicYearId = QStringLiteral("ay-2025");
            student.classId = QStringLiteral("class-5");
            // Rows 3, 6, 9 and 12 go to sec-b, because n % 3 is 0 there, and the other eight to
            // sec-a.
            student.sectionId = n % 3 ? QStringLiteral("sec-a") : QStringLiteral("sec-b");
            student.admissionDate = PreciseDateTime(QDateTime(QDate(2021, 6, 1), QTime(9, 0)));
            (void)documents().collection(QStringLiteral("students")).doc(student.id).set(studentToDocument(student));
        }
    }

private:
    // A set date rather than the system's, so that what the screen derives from the clock does not
    // change with the day of the run.
    ManualClock clock_{QDateTime(QDate(2026, 4, 2), QTime(10, 0))};
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> outputFolder = morvik::testing::screenshotFolder(argc, argv);
    if (!outputFolder) return 2;
    const QDir& out = *outputFolder;

    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            // Each pair of pictures needs its own environment: the click below promotes the
            // students, and the next round must open on unpromoted ones. The hub is declared after
            // env, so it is destroyed first, while the container it was given still exists.
            LifecycleScreenshotsEnvironment env;
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            StudentLifecycleHubScreen hub(env.container());
            hub.resize(width, 720);
            hub.show();
            morvik::testing::drainEvents();
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light").arg(width);
            // A failed save is remembered in ok but does not stop the run, so the remaining
            // pictures are still attempted.
            ok &= saveScreenshot(hub, out.filePath(QStringLiteral("lifecycle_promotion_open_") + suffix));
            // The targets are chosen by name: the last year, class and section offered.
            for (QComboBox* choice : {hub.targetYearChoice(), hub.targetClassChoice(), hub.targetSectionChoice()})
                if (choice->count() > 0) choice->setCurrentIndex(choice->count() - 1);
            // A disabled button ignores click(), so the choices have to be made first; an empty
            // choice was left as it was.
            hub.promoteButton()->click();
            ok &= saveScreenshot(hub, out.filePath(QStringLiteral("lifecycle_promotion_done_") + suffix));
        }
    }
    return ok ? 0 : 1;
}
