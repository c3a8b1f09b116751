/*
 * Supplies the heading, hint and nine tiles of the student home. The constructor hands them to
 * PortalHome, which builds the page, and then just names the widget. Unlike the staff home, it
 * keeps the fixed heading and looks up no name.
 */
#include "app/features/portals/presentation/student/student_portal_dashboard_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"

namespace morvik {

PortalHomeContent studentPortalHome() {
    namespace c = portalColors;
    // Each tile gives its title, icon name, colour and route by position. The first two are both
    // strings, so swapping them would still compile and show the icon's name as the title. The
    // routes are written out in full under "/dashboard/student/", and a new tile has to keep that
    // prefix to stay in the student portal.
    return {.heading = QStringLiteral("Welcome, Student"),
            .hint = QStringLiteral("Select a module to view your information."),
            .tiles = {
                {QStringLiteral("Profile"), QStringLiteral("person"), c::blue,
                 QStringLiteral("/dashboard/student/profile")},
                {QStringLiteral("Attendance"), QStringLiteral("fact_check"), c::teal,
                 QStringLiteral("/dashboard/student/attendance")},
                {QStringLiteral("Homework"), QStringLiteral("assignment"), c::indigo,
                 QStringLiteral("/dashboard/student/homework")},
                {QStringLiteral("Timetable"), QStringLiteral("calendar_today"), c::green,
                 QStringLiteral("/dashboard/student/timetable")},
                {QStringLiteral("Library"), QStringLiteral("local_library"), c::orange,
                 QStringLiteral("/dashboard/student/library")},
                {QStringLiteral("Results"), QStringLiteral("grade"), c::amber,
                 QStringLiteral("/dashboard/student/results")},
                {QStringLiteral("Fees"), QStringLiteral("account_balance_wallet"), c::deepOrange,
                 QStringLiteral("/dashboard/student/fees")},
                {QStringLiteral("Notifications"), QStringLiteral("notifications"), c::redAccent,
                 QStringLiteral("/dashboard/student/notifications")},
                {QStringLiteral("Messages"), QStringLiteral("message"), c::cyan,
                 QStringLiteral("/dashboard/student/messages")},
            }};
}

// The content is built as a base argument, so later changes to the tiles have to go through
// studentPortalHome().
StudentPortalDashboardScreen::StudentPortalDashboardScreen(ProviderContainer& container, QWidget* parent)
    : PortalHome(container, studentPortalHome(), parent) {
    setObjectName(QStringLiteral("studentPortalDashboardScreen"));
}

} // namespace morvik
