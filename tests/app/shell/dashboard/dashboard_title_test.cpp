#include "app/shell/dashboard/dashboard_title.h"

#include <gtest/gtest.h>

#include <utility>

namespace morvik {
namespace {

TEST(DashboardTitle, TheFirstPrefixThatBeginsTheLocationNamesIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/dashboard/super-admin", "Platform Overview"},
        {"/dashboard/super-admin/tenants", "Platform Overview"},
        {"/dashboard/school-admin", "Overview"},
        {"/dashboard/schools/s1", "Schools"},
        {"/dashboard/students/s1/edit", "Students"},
        {"/dashboard/teachers/list", "Teachers"},
        {"/dashboard/staffs/list", "Staff"},
        {"/dashboard/attendance/qr", "Attendance"},
        {"/dashboard/financials/collection-workflow", "Financials"},
        {"/dashboard/communications/compose", "Communications"},
        {"/dashboard/payments/settings", "Payments"},
        {"/dashboard/hr/payroll", "HR & Payroll"},
        {"/dashboard/analytics", "Executive Analytics"},
        {"/dashboard/executive", "Executive Analytics"},
        {"/dashboard/settings/appearance", "Settings"},
        {"/dashboard/ai/school-gpt", "Enterprise AI"},
        {"/dashboard/calendar/timetable", "Calendar & Timetable"},
        {"/dashboard/admissions/new", "Admissions"},
        {"/dashboard/id-cards", "ID Cards"},
        {"/dashboard/certificates/generate", "Certificates"},
        {"/dashboard/library/books", "Library"},
        {"/dashboard/inventory/items", "Inventory"},
        {"/dashboard/transport", "Transport"},
        {"/dashboard/facilities/transport/reports", "Transport"},
        {"/dashboard/visitors", "Visitors & Gate Pass"},
        {"/dashboard/facilities/visitors", "Visitors & Gate Pass"},
        {"/dashboard/support/faq", "Helpdesk & Support"},
        {"/dashboard/helpdesk", "Helpdesk & Support"},
        {"/dashboard/chat/r1", "Live Chat"},
        {"/dashboard/search", "Global Search"},
        {"/dashboard/notifications", "Notifications"},
        {"/dashboard/saas/tenants", "Multi-Tenant SaaS"},
        {"/dashboard/academics/homework", "Academics"},
        {"/dashboard/documents", "Documents"},
        {"/dashboard/offline", "Offline Sync"},
        {"/dashboard/structure/classes", "School Structure"},
        {"/dashboard/users", "User Management"},
        {"/dashboard/fees", "Fees"},
        {"/dashboard/parents/p1", "Parents"},
        {"/dashboard/reports/history", "Reports"},
        {"/dashboard/events", "Events"},
        // The portals and the facilities hub begin with none of the prefixes.
        {"/dashboard/teacher/attendance", "Dashboard"},
        {"/dashboard/staff/salary", "Dashboard"},
        {"/dashboard/parent/child", "Dashboard"},
        {"/dashboard/student", "Dashboard"},
        {"/dashboard/facilities", "Dashboard"},
        {"/dashboard", "Dashboard"},
    };
    for (const auto& [location, title] : cases)
        EXPECT_EQ(titleFor(QString::fromLatin1(location)).toStdString(), title) << location;
}

} // namespace
} // namespace morvik
