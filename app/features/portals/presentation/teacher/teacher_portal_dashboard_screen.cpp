/*
 * Describes the teacher portal's home as plain data and shows it through PortalHome, then replaces
 * the general heading with a greeting. The greeting gets teacherPortalRecordName as its way to
 * look up a teacher's name, and that function gives no name whenever the record cannot be had.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_dashboard_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_greeting.h"
#include "app/features/teachers/presentation/teacher_providers.h"

namespace morvik {

namespace {

// The name of the teacher record of the signed-in account.
std::optional<QString> teacherPortalRecordName(ProviderContainer& container, const QString& uid) {
    const std::shared_ptr<TeacherRepository> records = container.read(teacherRepositoryProvider);
    if (!records) return std::nullopt;
    // The account's uid serves as the teacher record's id here. A failed read ends as "no name",
    // like a missing repository, so neither shows up as an error.
    const FailureOr<Teacher> own = records->getTeacherById(uid);
    if (!own) return std::nullopt;
    return own->fullName();
}

} // namespace

PortalHomeContent teacherPortalHome() {
    namespace c = portalColors;
    // Only the last part of a path is given per tile: "leave" becomes "/dashboard/teacher/leave".
    // The texts are read as Latin-1, so characters outside it would come out wrong.
    const auto tile = [](const char* title, const char* icon, const QColor& color, const char* page) {
        return PortalHomeTile{QString::fromLatin1(title), QString::fromLatin1(icon), color,
                              QStringLiteral("/dashboard/teacher/") + QString::fromLatin1(page)};
    };
    return {.heading = QStringLiteral("Welcome, Teacher"),
            .hint = QStringLiteral("Select a module to manage operations."),
            .tiles = {
                tile("Profile", "person", c::blue, "profile"),
                tile("Attendance", "how_to_reg", c::teal, "attendance"),
                tile("Leave", "beach_access", c::lightBlue, "leave"),
                tile("Homework", "home_work", c::indigo, "homework"),
                tile("Assignments", "assignment", c::deepOrange, "assignments"),
                tile("Results", "grade", c::amber, "results"),
                tile("Timetable", "schedule", c::green, "timetable"),
                tile("Library", "library_books", c::orange, "library"),
                tile("Salary", "monetization_on", c::purple, "salary"),
                tile("Notifications", "notifications", c::redAccent, "notifications"),
                tile("Messages", "message", c::cyan, "messages"),
            }};
}

TeacherPortalDashboardScreen::TeacherPortalDashboardScreen(ProviderContainer& container, QWidget* parent)
    : PortalHome(container, teacherPortalHome(), parent) {
    setObjectName(QStringLiteral("teacherPortalDashboardScreen"));
    // The base class has already built the heading, so its current text, "Welcome, Teacher", can
    // be passed on to the greeting.
    heading()->setText(portalGreeting(container, teacherPortalRecordName, heading()->text()));
}

} // namespace morvik
