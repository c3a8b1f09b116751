/*
 * Builds the content of the parent portal's home page as plain data and hands it to PortalHome.
 * The screen class adds only its object name, so adding or changing a module is an edit of the
 * tile list.
 */
#include "app/features/portals/presentation/parent/parent_portal_dashboard_screen.h"

#include "app/features/portals/presentation/shared/portal_colors.h"

namespace morvik {

PortalHomeContent parentPortalHome() {
    namespace c = portalColors;
    // Each tile gives its label, icon name, colour and route, in that order. Label, icon name and
    // route are all strings, so swapping two of them would still compile.
    return {
        .heading = QStringLiteral("Welcome, Parent"),
        .hint = QStringLiteral("Select a module to manage operations."),
        .tiles = {
            {QStringLiteral("Children Profile"), QStringLiteral("child_care"), c::blue,
             QStringLiteral("/dashboard/parent/child")},
            {QStringLiteral("Attendance"), QStringLiteral("fact_check"), c::teal,
             QStringLiteral("/dashboard/parent/attendance")},
            {QStringLiteral("Results"), QStringLiteral("grade"), c::amber, QStringLiteral("/dashboard/parent/results")},
            {QStringLiteral("Homework"), QStringLiteral("assignment"), c::indigo,
             QStringLiteral("/dashboard/parent/homework")},
            {QStringLiteral("Timetable"), QStringLiteral("calendar_today"), c::green,
             QStringLiteral("/dashboard/parent/timetable")},
            {QStringLiteral("Library"), QStringLiteral("library_books"), c::orange,
             QStringLiteral("/dashboard/parent/library")},
            {QStringLiteral("Fees"), QStringLiteral("attach_money"), c::deepOrange,
             QStringLiteral("/dashboard/parent/fees")},
            {QStringLiteral("Notifications"), QStringLiteral("notifications"), c::redAccent,
             QStringLiteral("/dashboard/parent/notifications")},
            {QStringLiteral("Messages"), QStringLiteral("message"), c::cyan,
             QStringLiteral("/dashboard/parent/messages")},
        }};
}

ParentPortalDashboardScreen::ParentPortalDashboardScreen(ProviderContainer& container, QWidget* parent)
    : PortalHome(container, parentPortalHome(), parent) {
    // Set in the body, after the PortalHome constructor has run, so it replaces any name given
    // there. Qt's findChild and style sheets can pick out the page by it.
    setObjectName(QStringLiteral("parentPortalDashboardScreen"));
}

} // namespace morvik
