// Renders the role portals to PNG files, for a person to look at.
// Usage: portal_screenshots <output folder>
//   portal_<shot>_<theme>_<width>.png, in the light and dark themes at 1000 and 600 pixels wide, over a
//   school's real records under the access rules: the parent's and the student's homes, the parent's
//   children (the second one tapped), fees, attendance and results pages, and the student's library
//   searched for "nar" and profile. A shot is a row of `portalShots`: who is signed in, where the page
//   is, and what is done on it before the picture. Then the teacher's and the staff member's homes, the
//   teacher's leave page and its application dialog, and an accountant's attendance of the day
//   (`deskPortalShots`).
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/portals/presentation/student/student_portal_library_screen.h"

#include "app/features/portals/desk_portal_shots.h"
#include "app/features/portals/portal_screens_harness.h"
#include "support/screenshots.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <vector>

using namespace morvik;
using morvik::testing::drainEvents;
using morvik::testing::PortalScreens;
using morvik::testing::saveScreenshot;

namespace {

AppUser shotParent() {
    AppUser parent = morvik::testing::portalParent(QStringLiteral("parent-1"));
    parent.firstName = QStringLiteral("Ravi");
    parent.lastName = QStringLiteral("Sharma");
    return parent;
}

AppUser shotStudent() {
    return morvik::testing::portalStudent(QStringLiteral("st-04"));
}

Student shotPupil(int n, const char* first, const char* last, const char* classId) {
    Student student = morvik::testing::portalPupil(n);
    student.firstName = QString::fromUtf8(first);
    student.lastName = QString::fromUtf8(last);
    student.classId = QString::fromLatin1(classId);
    return student;
}

// A small school: its students, the Sharmas' two children, their attendance, report cards, timetable and
// homework, the catalogue and the parent's notifications.
void storeShotSchool(PortalScreens& env) {
    env.storeStudent(shotPupil(4, "Meera", "Iyer", "class-6"));
    env.storeStudent(shotPupil(7, "Aarav", "Sharma", "class-6"));
    env.storeStudent(shotPupil(12, "Diya", "Sharma", "class-4"));
    env.storeStudent(shotPupil(15, "Kabir", "Menon", "class-4"));
    env.storeParent(QStringLiteral("parent-1"), {QStringLiteral("st-07"), QStringLiteral("st-12")});
    env.storeAttendance("a-1", "st-07", AttendanceStatus::present, 25);
    env.storeAttendance("a-2", "st-07", AttendanceStatus::late, 26, QStringLiteral("Bus delayed"));
    env.storeAttendance("a-3", "st-12", AttendanceStatus::present, 25);
    env.storeAttendance("a-4", "st-12", AttendanceStatus::halfDay, 26);
    env.storeReportCard("rc-1", "st-07", "Term 1", 200, "B");
    env.storeReportCard("rc-2", "st-12", "Term 1", 275, "A+");
    env.storeReportCard("rc-3", "st-12", "Term 2", 265, "A");
    env.storePeriod("p-1", "class-6", "Monday", "Mathematics");
    env.storePeriod("p-2", "class-4", "Tuesday", "Science");
    env.storeHomework("hw-1", "class-6", "Fractions worksheet");
    env.storeBook("b-1", "The Guide", "R. K. Narayan", 2);
    env.storeBook("b-2", "Malgudi Days", "R. K. Narayan", 0);
    env.storeBook("b-3", "Wings of Fire", "A. P. J. Abdul Kalam", 3);
    env.storeBook("b-4", "Swami and Friends", "R. K. Narayan", 1);
    env.storeNotification("n-1", "parent-1", "Fee reminder", false);
    env.storeNotification("n-2", "parent-1", "Sports day", true);
}

// Taps the row of the shown list at `index`.
void tapShownRow(PortalScreens& env, int index) {
    PortalList* list = env.shownList();
    PortalRowView* row = list ? list->rowView(index) : nullptr;
    if (!row || !row->card()) return;
    QTest::mouseClick(row->card(), Qt::LeftButton, {}, row->card()->rect().center());
    drainEvents();
}

struct PortalShot {
    const char* name;
    AppUser (*user)();
    const char* location;
    // Run on the environment before the page is opened for its picture.
    std::function<void(PortalScreens&)> before{};
    // Run on the shown page before its picture.
    std::function<void(QWidget&)> arrange{};
};

const std::vector<PortalShot> portalShots{
    {"parent_home", shotParent, "/dashboard/parent"},
    {"student_home", shotStudent, "/dashboard/student"},
    {"parent_children", shotParent, "/dashboard/parent/child"},
    {"parent_fees", shotParent, "/dashboard/parent/fees"},
    {"parent_attendance", shotParent, "/dashboard/parent/attendance"},
    {"parent_results", shotParent, "/dashboard/parent/results",
     [](PortalScreens& env) {
         env.open(QStringLiteral("/dashboard/parent/child"));
         tapShownRow(env, 1);
     }},
    {"parent_notifications", shotParent, "/dashboard/parent/notifications"},
    {"student_library",
     shotStudent,
     "/dashboard/student/library",
     {},
     [](QWidget& page) {
         if (auto* library = qobject_cast<StudentPortalLibraryScreen*>(&page))
             library->searchField()->setText(QStringLiteral("nar"));
     }},
    {"student_profile", shotStudent, "/dashboard/student/profile"},
};

bool shoot(const PortalShot& shot, const QDir& out) {
    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            PortalScreens env(shot.user());
            storeShotSchool(env);
            env.window->resize(width, 800);
            if (shot.before) shot.before(env);
            env.open(QString::fromLatin1(shot.location));
            QWidget* page = env.window->currentPage();
            if (!page) return false;
            if (shot.arrange) shot.arrange(*page);
            drainEvents();
            ok &= saveScreenshot(*env.window,
                                 out.filePath(QStringLiteral("portal_%1_%2_%3.png")
                                                  .arg(QString::fromLatin1(shot.name), dark ? "dark" : "light")
                                                  .arg(width)));
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> out = morvik::testing::screenshotFolder(argc, argv);
    if (!out) return 2;
    bool ok = true;
    for (const PortalShot& shot : portalShots)
        ok &= shoot(shot, *out);
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            ok &= morvik::testing::deskPortalShots(
                [&](const QString& shot) {
                    return out->filePath(
                        QStringLiteral("portal_%1_%2_%3.png").arg(shot, dark ? "dark" : "light").arg(width));
                },
                width);
        }
    }
    return ok ? 0 : 1;
}
