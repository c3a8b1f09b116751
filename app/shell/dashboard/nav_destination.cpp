/*
 * Builds the list of destinations for the signed-in user, narrows such a list by a filter text and
 * tells whether an entry is selected at a location. getNavItems picks one builder by the kind of
 * the user's role, and the order in which that builder appends is the order of the result. Some
 * entries are added outright and merely carry their permission along, while others go through
 * schoolSetUpItems, which drops those the user does not hold. No list is kept between calls, so a
 * changed role or permission shows only after getNavItems is called again.
 */
#include "app/shell/dashboard/nav_destination.h"

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/session/app_user.h"

namespace morvik {
namespace {

using P = AppPermission;

// The bundled icon font has one style per symbol, so an entry's selected icon is the same glyph; the
// tile tells selection apart by colour, size and weight.
NavDestination entry(const char* label, const char* route, P permission, const char* icon) {
    // The result is filled by position, and four of its five fields are strings, so two swapped
    // arguments would still compile. The glyph is given twice, for the plain and the selected
    // icon.
    const QString glyph = QString::fromLatin1(icon);
    return {QString::fromUtf8(label), glyph, glyph, QString::fromLatin1(route), permission};
}

// The school's own registers and academics, each listed only for a user whose role holds the permission
// its page's route gate asks for.
std::vector<NavDestination> schoolSetUpItems(const AppUser& user, std::vector<NavDestination> candidates) {
    // Kept entries stay in the order of the candidates. A user with none of the permissions gets
    // an empty list, which callers can append without a special case. The candidates come by value
    // so that the kept ones can be moved out.
    std::vector<NavDestination> items;
    for (NavDestination& item : candidates)
        if (user.hasPermission(item.permission)) items.push_back(std::move(item));
    return items;
}

// The reports dashboard, for a user whose role may run at least one built-in report.
std::vector<NavDestination> reportsItems(const AppUser& user) {
    // The decision rests on the reports open to this one role, passed as a list of one. The
    // permission stored in the entry plays no part in it, so changing that permission would not
    // change who gets the entry from here.
    if (builtInReportsFor({userRoleString(user.role)}).empty()) return {};
    return {entry("Reports", "/dashboard/reports", P::dashboardView, "summarize")};
}

void appendItems(std::vector<NavDestination>& items, const std::vector<NavDestination>& more) {
    items.insert(items.end(), more.begin(), more.end());
}

std::vector<NavDestination> administrationItems(const AppUser& user) {
    // This flag splits the list into what only a super administrator gets, what only the other
    // administration roles get, and what both share. A super administrator has 25 fixed entries (4
    // of the platform, 2 + 3 + 15 shared ones and Settings), plus Reports and Offline Sync where
    // allowed. The others have 22 fixed entries and up to 18 more that depend on their role.
    const bool superAdmin = user.role == UserRole::superAdmin;
    std::vector<NavDestination> items;
    if (superAdmin) {
        items.push_back(entry("Platform Overview", "/dashboard/super-admin", P::platformManage, "space_dashboard"));
    } else {
        items.push_back(entry("Dashboard", "/dashboard/school-admin", P::dashboardAdminView, "space_dashboard"));
    }
    // "Enterprise AI" is added in this branch for a super administrator and in the next for the
    // others. The two conditions exclude each other, so the same route is not listed twice.
    if (superAdmin) {
        items.push_back(entry("Schools", "/dashboard/schools", P::platformManage, "business"));
        items.push_back(entry("Multi-Tenant SaaS", "/dashboard/saas", P::platformManage, "hub"));
        items.push_back(entry("Enterprise AI", "/dashboard/ai", P::platformManage, "smart_toy"));
    }
    if (!superAdmin) {
        // The school's own AI screens: its keys and limits for those who manage its settings.
        const std::vector<NavDestination> ai = schoolSetUpItems(
            user, {entry("Enterprise AI", "/dashboard/ai", P::dashboardAdminView, "smart_toy"),
                   entry("AI Settings", "/dashboard/ai/settings", P::settingsManage, "tune"),
                   entry("AI Usage", "/dashboard/ai/usage", P::dashboardAdminView, "bar_chart"),
                   entry("Decision Support", "/dashboard/ai/decision-support", P::dashboardAdminView, "psychology"),
                   entry("Content Generator", "/dashboard/ai/generator", P::dashboardAdminView, "auto_awesome"),
                   entry("AI Reports", "/dashboard/ai/reports", P::dashboardAdminView, "summarize")});
        items.insert(items.end(), ai.begin(), ai.end());
    }
    // The blocks for the school's own roles are separate, each with its own test, because their
    // place in the list matters: merging them would move these entries away from the shared ones
    // they stand beside.
    if (!superAdmin) {
        const std::vector<NavDestination> structure = schoolSetUpItems(
            user, {entry("School Structure", "/dashboard/structure", P::dashboardAdminView, "account_tree"),
                   entry("Academics", "/dashboard/academics", P::dashboardAdminView, "class")});
        items.insert(items.end(), structure.begin(), structure.end());
    }
    // These two are added without asking hasPermission, unlike the lists that pass through
    // schoolSetUpItems. To make one depend on the user's role, it has to move into such a call;
    // changing its permission here alone does not hide it.
    const std::vector<NavDestination> people{
        entry("Admissions", "/dashboard/admissions", P::admissionsView, "person_add_alt_1"),
        entry("Students", "/dashboard/students", P::studentView, "groups"),
    };
    items.insert(items.end(), people.begin(), people.end());
    if (!superAdmin) {
        const std::vector<NavDestination> parents =
            schoolSetUpItems(user, {entry("Parents", "/dashboard/parents", P::parentView, "family_restroom")});
        items.insert(items.end(), parents.begin(), parents.end());
    }
    const std::vector<NavDestination> staff{
        entry("Teachers", "/dashboard/teachers", P::teacherView, "school"),
        entry("Staff", "/dashboard/staffs", P::staffView, "badge"),
        entry("Attendance", "/dashboard/attendance", P::attendanceView, "fact_check"),
    };
    items.insert(items.end(), staff.begin(), staff.end());
    if (!superAdmin) {
        const std::vector<NavDestination> teaching = schoolSetUpItems(
            user, {entry("Examinations", "/dashboard/academics/examination", P::examView, "assignment"),
                   entry("Homework", "/dashboard/academics/homework", P::homeworkView, "menu_book")});
        items.insert(items.end(), teaching.begin(), teaching.end());
    }
    // Both groups of administration roles get all of these, again without a permission test.
    // "Financials" and "Payments" carry the same permission but are separate routes, so each is
    // selected on its own pages.
    const std::vector<NavDestination> shared{
        entry("Financials", "/dashboard/financials", P::feesView, "account_balance_wallet"),
        entry("Payments", "/dashboard/payments", P::feesView, "payments"),
        // The bundled font has no "groups_3"; "people" is its nearest glyph.
        entry("HR & Payroll", "/dashboard/hr", P::staffView, "people"),
        entry("Calendar & Timetable", "/dashboard/calendar", P::calendarView, "calendar_today"),
        entry("Events", "/dashboard/events", P::calendarView, "event"),
        entry("Library", "/dashboard/library", P::libraryManage, "local_library"),
        entry("ID Cards", "/dashboard/id-cards", P::idCardsView, "badge"),
        entry("Certificates", "/dashboard/certificates", P::certificatesView, "workspace_premium"),
        entry("Inventory", "/dashboard/inventory", P::inventoryView, "inventory_2"),
        entry("Transport", "/dashboard/facilities/transport", P::transportView, "directions_bus"),
        entry("Visitors", "/dashboard/facilities/visitors", P::visitorsView, "badge"),
        entry("Communications", "/dashboard/communications", P::communicationsView, "forum"),
        entry("Live Chat", "/dashboard/chat", P::chatView, "chat_bubble"),
        entry("Helpdesk & Support", "/dashboard/support", P::supportView, "support_agent"),
        entry("Executive Analytics", "/dashboard/analytics", P::analyticsView, "bar_chart"),
    };
    items.insert(items.end(), shared.begin(), shared.end());
    appendItems(items, reportsItems(user));
    if (!superAdmin) {
        // The salary desk and the school's user accounts, for those whose role holds their rights.
        appendItems(
            items,
            schoolSetUpItems(user, {entry("Staff Salaries", "/dashboard/financials/salary", P::salaryView, "payments"),
                                    entry("Users", "/dashboard/users", P::dashboardAdminView, "supervisor_account")}));
    }
    // Settings is outside the role tests, so it is present for every user this builder serves,
    // even one for whom the filtered lists came back empty.
    items.push_back(entry("Settings", "/dashboard/settings", P::settingsView, "settings"));
    if (!superAdmin) {
        const std::vector<NavDestination> desks =
            schoolSetUpItems(user, {entry("Helpdesk", "/dashboard/helpdesk", P::dashboardAdminView, "support_agent"),
                                    entry("Facilities", "/dashboard/facilities", P::transportView, "apartment"),
                                    entry("Documents", "/dashboard/documents", P::dashboardAdminView, "folder")});
        items.insert(items.end(), desks.begin(), desks.end());
    }
    // The desk's own synchronisation: its queued changes and its downloads.
    const std::vector<NavDestination> sync = schoolSetUpItems(
        user,
        {entry("Offline Sync", "/dashboard/offline", superAdmin ? P::platformManage : P::dashboardAdminView, "sync")});
    // At most one entry is added here. The permission asked for follows the role: platformManage
    // for a super administrator, dashboardAdminView for the others. A user without the right one
    // simply has no "Offline Sync".
    items.insert(items.end(), sync.begin(), sync.end());
    return items;
}

// Where the school's own screens serve a teacher (marking attendance, homework, marks and results, the
// own timetable, the communication inbox of notices and notifications, chat) the entry opens them; the
// rest stay on the teacher portal's pages.
std::vector<NavDestination> teacherItems(const AppUser& user) {
    constexpr P view = P::dashboardTeacherView;
    // The list is built in two parts so that Reports, which may be absent, falls between Results
    // and Timetable. Nothing else here is filtered, so a teacher gets 7 + 9 = 16 entries, or 17
    // with Reports.
    std::vector<NavDestination> items{
        entry("Dashboard", "/dashboard/teacher", view, "space_dashboard"),
        entry("Profile", "/dashboard/teacher/profile", view, "person"),
        entry("Teachers", "/dashboard/teachers", view, "school"),
        entry("Attendance", "/dashboard/attendance/students", P::attendanceViewOwn, "fact_check"),
        entry("Homework", "/dashboard/academics/homework/teacher", P::homeworkViewOwn, "menu_book"),
        entry("Assignments", "/dashboard/teacher/assignments", view, "assignment"),
        entry("Results", "/dashboard/academics/examination", P::examViewOwn, "assessment"),
    };
    appendItems(items, reportsItems(user));
    appendItems(items,
                {
                    entry("Timetable", "/dashboard/calendar/teacher", P::calendarView, "schedule"),
                    entry("Calendar", "/dashboard/calendar", P::calendarView, "calendar_today"),
                    entry("Events", "/dashboard/events", P::calendarView, "event"),
                    entry("Library", "/dashboard/teacher/library", view, "local_library"),
                    entry("Salary", "/dashboard/teacher/salary", view, "payments"),
                    entry("Notifications", "/dashboard/communications/inbox", P::communicationsView, "notifications"),
                    entry("Communications", "/dashboard/communications", P::communicationsView, "forum"),
                    entry("Messages", "/dashboard/chat", P::chatView, "chat_bubble"),
                    entry("Enterprise AI", "/dashboard/ai", view, "smart_toy"),
                });
    return items;
}

// "Finance" opens the portal's fees page: the portal has no page of its own under "finance".
std::vector<NavDestination> studentItems() {
    // All ten entries share one permission and lie under the student portal's own path. As nothing
    // depends on the particular student, the builder takes no user.
    constexpr P view = P::dashboardStudentView;
    return {
        entry("Dashboard", "/dashboard/student", view, "space_dashboard"),
        entry("Profile", "/dashboard/student/profile", view, "person"),
        entry("Attendance", "/dashboard/student/attendance", view, "fact_check"),
        entry("Homework", "/dashboard/student/homework", view, "menu_book"),
        entry("Timetable", "/dashboard/student/timetable", view, "schedule"),
        entry("Library", "/dashboard/student/library", view, "local_library"),
        entry("Results", "/dashboard/student/results", view, "assessment"),
        entry("Finance", "/dashboard/student/fees", view, "account_balance_wallet"),
        entry("Notifications", "/dashboard/student/notifications", view, "notifications"),
        entry("Messages", "/dashboard/student/messages", view, "chat_bubble"),
    };
}

// The same shape as the student's list, under the parent portal's path: ten fixed entries with one
// permission and no look at the user. "Finance" opens the fees page here too.
std::vector<NavDestination> parentItems() {
    constexpr P view = P::dashboardParentView;
    return {
        entry("Dashboard", "/dashboard/parent", view, "space_dashboard"),
        entry("My Children", "/dashboard/parent/child", view, "family_restroom"),
        entry("Attendance", "/dashboard/parent/attendance", view, "fact_check"),
        entry("Results", "/dashboard/parent/results", view, "assessment"),
        entry("Homework", "/dashboard/parent/homework", view, "menu_book"),
        entry("Timetable", "/dashboard/parent/timetable", view, "schedule"),
        entry("Library", "/dashboard/parent/library", view, "local_library"),
        entry("Finance", "/dashboard/parent/fees", view, "account_balance_wallet"),
        entry("Notifications", "/dashboard/parent/notifications", view, "notifications"),
        entry("Messages", "/dashboard/parent/messages", view, "chat_bubble"),
    };
}

// The desks whose pages stand outside the staff dashboard are listed for the staff who hold their
// permission, each opening its module (the librarian's "Library" opens the library's own pages).
std::vector<NavDestination> staffItems(const AppUser& user) {
    // A staff member has 9 fixed entries: four before the fee desk and five after Reports. Fees
    // Collection, Reports and up to nine desks come on top, so the list runs from 9 to 20.
    constexpr P view = P::dashboardStaffView;
    // Only the route changes with the permission. The entry keeps its label, its place and the
    // staff dashboard's permission either way, so there is one "Library" for everyone on this
    // list.
    const char* library = user.hasPermission(P::libraryManage) ? "/dashboard/library" : "/dashboard/staff/library";
    std::vector<NavDestination> items{
        entry("Dashboard", "/dashboard/staff", view, "space_dashboard"),
        entry("Admissions", "/dashboard/staff/admissions", view, "person_add_alt_1"),
        entry("Finance", "/dashboard/staff/finance", view, "account_balance_wallet"),
        entry("Library", library, view, "local_library"),
    };
    // The fee desk only for the staff who may read fees: the others were shown an entry the gate refuses.
    if (user.hasPermission(P::feesView))
        items.push_back(entry("Fees Collection", "/dashboard/financials", P::feesView, "receipt_long"));
    appendItems(items, reportsItems(user));
    appendItems(items, {
                           entry("Student Search", "/dashboard/search", view, "person_search"),
                           entry("Salary", "/dashboard/staff/salary", view, "payments"),
                           entry("Own Attendance", "/dashboard/staff/attendance", view, "fact_check"),
                           entry("Messages", "/dashboard/staff/messages", view, "chat_bubble"),
                           entry("Enterprise AI", "/dashboard/ai", view, "smart_toy"),
                       });
    // Each desk is tested by itself, so a user may get any mix. Transport and Facilities ask for
    // the same permission and therefore come or go together. "Staff Salaries" is the salary desk,
    // apart from the fixed "Salary" entry, whose route lies under the staff portal.
    const std::vector<NavDestination> desks = schoolSetUpItems(
        user, {entry("HR & Payroll", "/dashboard/hr", P::hrView, "people"),
               entry("Staff", "/dashboard/staffs", P::staffView, "badge"),
               entry("Staff Salaries", "/dashboard/financials/salary", P::salaryView, "payments"),
               entry("Inventory", "/dashboard/inventory", P::inventoryView, "inventory_2"),
               entry("Transport", "/dashboard/facilities/transport", P::transportView, "directions_bus"),
               entry("Visitors", "/dashboard/facilities/visitors", P::visitorsView, "badge"),
               entry("Facilities", "/dashboard/facilities", P::transportView, "apartment"),
               entry("Communications", "/dashboard/communications", P::communicationsView, "forum"),
               entry("Helpdesk & Support", "/dashboard/support", P::supportView, "support_agent")});
    items.insert(items.end(), desks.begin(), desks.end());
    return items;
}

} // namespace

// With nobody signed in the list is empty, and the user is dereferenced only after that test.
std::vector<NavDestination> getNavItems(const std::optional<AppUser>& user) {
    if (!user) return {};
    switch (userRoleKind(user->role)) {
    case UserRoleKind::administration:
        return administrationItems(*user);
    case UserRoleKind::teacher:
        return teacherItems(*user);
    case UserRoleKind::student:
        return studentItems();
    case UserRoleKind::parent:
        return parentItems();
    case UserRoleKind::staff:
        // Staff leaves the switch for the return below it, which also serves as the ending for a
        // kind that has no case here.
        break;
    }
    return staffItems(*user);
}

// An empty filter gives back a copy of the whole list. Otherwise an entry stays if its label
// contains the text anywhere, in either case of letters: "SAL" keeps "Staff Salaries". Routes are
// not searched, spaces in the text count, and no match gives an empty list.
std::vector<NavDestination> filterNavItems(const std::vector<NavDestination>& items, const QString& filterText) {
    if (filterText.isEmpty()) return items;
    const QString wanted = filterText.toLower();
    std::vector<NavDestination> kept;
    for (const NavDestination& item : items) {
        if (item.label.toLower().contains(wanted)) kept.push_back(item);
    }
    return kept;
}

bool isNavItemSelected(const NavDestination& item, const QString& location) {
    static const QString platformOverview = QStringLiteral("/dashboard/super-admin");
    // The platform overview is selected only on exactly its own path; a page below it or a query
    // after it does not count.
    if (item.route == platformOverview) return location == platformOverview;
    // Below its route means below a whole segment: the teacher's "/dashboard/teacher" is not selected on
    // the teachers' register, "/dashboard/teachers".
    if (!location.startsWith(item.route)) return false;
    // The route is known to begin the location, so `end` is the first character after it. The
    // equal length is tested before that character is read, which keeps the index in range.
    const qsizetype end = item.route.size();
    // For "/dashboard/teacher", 18 characters long, "/dashboard/teacher/salary" has a slash at
    // index 18 and is selected, as is a location with a question mark there. "/dashboard/teachers"
    // has an "s" and is not. A route that itself ends in a slash has already closed its segment.
    return location.size() == end || item.route.endsWith(u'/') || location.at(end) == u'/' || location.at(end) == u'?';
}

} // namespace morvik
