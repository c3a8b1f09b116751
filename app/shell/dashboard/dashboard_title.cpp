/*
 * Turns a router location into the title shown above the page, by a linear search through a fixed
 * table of path prefixes, with "Dashboard" as the fallback. It keeps no state beyond that constant
 * table, so the same location gives the same title.
 */
#include "app/shell/dashboard/dashboard_title.h"

#include <array>
#include <utility>

namespace morvik {

// The test is a plain text prefix, not a whole path segment. "/dashboard/students/12" gives
// "Students", while "/dashboard/student/fees" lacks the "s", matches no row and gives "Dashboard".
QString titleFor(const QString& location) {
    // The first prefix that begins the location wins.
    static const std::array<std::pair<const char*, const char*>, 40> titles{{
        {"/dashboard/super-admin", "Platform Overview"},
        {"/dashboard/school-admin", "Overview"},
        {"/dashboard/schools", "Schools"},
        {"/dashboard/students", "Students"},
        {"/dashboard/teachers", "Teachers"},
        {"/dashboard/staffs", "Staff"},
        {"/dashboard/attendance", "Attendance"},
        {"/dashboard/financials", "Financials"},
        {"/dashboard/communications", "Communications"},
        {"/dashboard/payments", "Payments"},
        {"/dashboard/hr", "HR & Payroll"},
        {"/dashboard/analytics", "Executive Analytics"},
        {"/dashboard/executive", "Executive Analytics"},
        {"/dashboard/settings", "Settings"},
        {"/dashboard/ai", "Enterprise AI"},
        {"/dashboard/calendar", "Calendar & Timetable"},
        {"/dashboard/admissions", "Admissions"},
        {"/dashboard/id-cards", "ID Cards"},
        {"/dashboard/certificates", "Certificates"},
        {"/dashboard/library", "Library"},
        {"/dashboard/inventory", "Inventory"},
        {"/dashboard/transport", "Transport"},
        {"/dashboard/facilities/transport", "Transport"},
        {"/dashboard/visitors", "Visitors & Gate Pass"},
        {"/dashboard/facilities/visitors", "Visitors & Gate Pass"},
        {"/dashboard/support", "Helpdesk & Support"},
        {"/dashboard/helpdesk", "Helpdesk & Support"},
        {"/dashboard/chat", "Live Chat"},
        {"/dashboard/search", "Global Search"},
        {"/dashboard/notifications", "Notifications"},
        {"/dashboard/saas", "Multi-Tenant SaaS"},
        {"/dashboard/academics", "Academics"},
        {"/dashboard/documents", "Documents"},
        {"/dashboard/offline", "Offline Sync"},
        {"/dashboard/structure", "School Structure"},
        {"/dashboard/users", "User Management"},
        {"/dashboard/fees", "Fees"},
        {"/dashboard/parents", "Parents"},
        {"/dashboard/reports", "Reports"},
        {"/dashboard/events", "Events"},
    }};
    // Rows are tried in table order, so a narrower prefix such as "/dashboard/ai/usage" would have
    // to stand above "/dashboard/ai" to be reached. The array's size must equal its number of
    // rows: a spare slot would hold null pointers, which act as an empty prefix that begins any
    // location and would hide the fallback below.
    for (const auto& [prefix, title] : titles) {
        if (location.startsWith(QLatin1String(prefix))) return QString::fromUtf8(title);
    }
    return QStringLiteral("Dashboard");
}

} // namespace morvik
