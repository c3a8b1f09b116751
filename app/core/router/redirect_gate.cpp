/*
 * Decides from the sign-in state, the session and the path whether a navigation stays or where it
 * goes instead. redirectFor answers for users not signed in and hands the others to
 * signedInRedirect, which settles login, splash and the forced password change before it asks
 * gateAdmits. Paths beginning with "/dashboard/teacher" have a check of their own; other dashboard
 * paths go to the first rule in areaRules that applies, and one without a rule is refused. The
 * tests compare plain text, so the order of the rules, and of the checks inside them, decides the
 * result.
 */
#include "app/core/router/redirect_gate.h"

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/router/app_routes.h"
#include "app/core/session/auth_state.h"
#include "app/core/session/session_providers.h"
#include "app/core/session/tenant_session.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

namespace morvik {
namespace {

using P = AppPermission;

bool hasAny(const AppUser& user, std::initializer_list<AppPermission> permissions) {
    for (const AppPermission permission : permissions) {
        if (user.hasPermission(permission)) return true;
    }
    return false;
}

// The parts are sought as case-sensitive text anywhere in the location. A leading slash ties a
// part to the start of a segment, while its end stays open.
bool containsAny(const QString& location, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (location.contains(QLatin1String(part))) return true;
    }
    return false;
}

// The path segment right after `area` ("coa" in "/dashboard/financials/coa/x"), empty when there is none.
QString childSegment(const QString& location, const QString& area) {
    // The added slash keeps "/dashboard/ai" from claiming a longer name that merely begins the
    // same way. A location equal to the area itself has no child either.
    if (!location.startsWith(area + QLatin1Char('/'))) return {};
    return location.mid(area.size() + 1).section(QLatin1Char('/'), 0, 0);
}

// Archive pages count as writing here, so callers ask for the manage right on them too.
bool isWriteLocation(const QString& location) {
    return containsAny(location, {"/new", "/edit", "/archived"});
}

bool admitsSettings(const AppUser& user, const QString& location) {
    // Pages that change school-wide data need the manage right; the dashboard and the user's own
    // appearance stay open to readers.
    const QString child = childSegment(location, QStringLiteral("/dashboard/settings"));
    if (child == QLatin1String("backup-restore") || child == QLatin1String("profile") ||
        child == QLatin1String("general")) {
        return user.hasPermission(P::settingsManage);
    }
    // The settings dashboard, whose child is empty, and every child not named above need only the
    // view right.
    return user.hasPermission(P::settingsView);
}

bool admitsPayments(const AppUser& user, const QString& location) {
    // This comes before the settings test, so the gateway settings need one of the fees rights as
    // well as settingsManage.
    if (!hasAny(user, {P::feesView, P::feesCollect, P::feesManage})) return false;
    // The gateway settings hold the school's payment credentials.
    if (childSegment(location, QStringLiteral("/dashboard/payments")) == QLatin1String("settings")) {
        return user.hasPermission(P::settingsManage);
    }
    return true;
}

bool admitsAssistant(const AppUser& user, const QString& location) {
    const QString child = childSegment(location, QStringLiteral("/dashboard/ai"));
    if (child == QLatin1String("settings")) return user.hasPermission(P::settingsManage);
    if (child == QLatin1String("usage") || child == QLatin1String("decision-support") ||
        child == QLatin1String("analytics") || child == QLatin1String("reports")) {
        return hasAny(user, {P::analyticsView, P::dashboardAdminView, P::platformManage});
    }
    // Reached by the assistant's start page and by children not named above. A user with only
    // dashboardTeacherView gets in here but is refused "/dashboard/ai/usage".
    return hasAny(user, {P::platformManage, P::dashboardAdminView, P::dashboardTeacherView, P::dashboardStudentView,
                         P::dashboardParentView, P::dashboardStaffView, P::settingsView});
}

bool admitsStudents(const AppUser& user, const QString& location) {
    // The prefix test brings in lifecycle pages whose paths carry none of the writing marks.
    if (isWriteLocation(location) || location.startsWith(QLatin1String("/dashboard/students/lifecycle"))) {
        return user.hasPermission(P::studentManage);
    }
    // Either right opens the page; which student the path names is not looked at here.
    return hasAny(user, {P::studentView, P::studentViewOwn});
}

bool admitsAcademics(const AppUser& user, const QString& location) {
    // Worked out once for the three areas below, each of which maps it to its own manage right.
    const bool writes = containsAny(location, {"/new", "/edit", "marks-entry"});
    if (location.contains(QLatin1String("homework"))) {
        return writes ? user.hasPermission(P::homeworkManage) : hasAny(user, {P::homeworkView, P::homeworkViewOwn});
    }
    if (location.contains(QLatin1String("examination"))) {
        // Has to come before the general write test: "marks-entry" also sets `writes`, so a user
        // with marksEnter alone would otherwise be asked for examManage.
        if (location.contains(QLatin1String("marks-entry"))) return user.hasPermission(P::marksEnter);
        return writes ? user.hasPermission(P::examManage) : hasAny(user, {P::examView, P::examViewOwn});
    }
    if (location.contains(QLatin1String("timetable"))) {
        return writes ? user.hasPermission(P::timetableManage) : hasAny(user, {P::timetableView, P::timetableViewOwn});
    }
    // Academic pages that name none of the three areas are left to holders of the admin dashboard
    // right.
    return user.hasPermission(P::dashboardAdminView);
}

bool admitsLibrary(const AppUser& user, const QString& location) {
    // These words are matched at any depth below the library, whereas the workflow pages are
    // recognised by their prefix.
    if (containsAny(location, {"issue-return", "new", "reports"}) ||
        location.startsWith(QLatin1String("/dashboard/library/workflow"))) {
        return hasAny(user, {P::libraryManage, P::libraryIssue});
    }
    return hasAny(user, {P::libraryViewOwn, P::libraryManage});
}

bool admitsFinance(const AppUser& user, const QString& location) {
    // The word tests run before the child segment is looked at and the first hit decides.
    // "/dashboard/financials/reports/collection" therefore asks for feesCollect, not feesManage.
    if (location.contains(QLatin1String("collection"))) return user.hasPermission(P::feesCollect);
    if (containsAny(location, {"structures", "reports"})) return user.hasPermission(P::feesManage);
    // One rule serves both prefixes, so the area actually used must be found before its child can
    // be cut out.
    const QString area = location.startsWith(QLatin1String("/dashboard/fees"))
                             ? QStringLiteral("/dashboard/fees")
                             : QStringLiteral("/dashboard/financials");
    const QString child = childSegment(location, area);
    static const std::vector<QString> ledgerPages{QStringLiteral("accounting"),    QStringLiteral("accounting-legacy"),
                                                  QStringLiteral("coa"),           QStringLiteral("journals"),
                                                  QStringLiteral("cash-book"),     QStringLiteral("bank-book"),
                                                  QStringLiteral("expenses"),      QStringLiteral("income"),
                                                  QStringLiteral("trial-balance"), QStringLiteral("statements"),
                                                  QStringLiteral("ledgers-gl")};
    // The child is compared as a whole segment, which is why "accounting-legacy" has an entry
    // beside "accounting". "/dashboard/financials/coa/x" yields "coa" and asks for accountingView.
    // A new ledger page missing from the list would fall through to the fees rights below.
    if (std::find(ledgerPages.begin(), ledgerPages.end(), child) != ledgerPages.end()) {
        return user.hasPermission(P::accountingView);
    }
    if (child == QLatin1String("salary")) return user.hasPermission(P::salaryView);
    // The salary service narrows a salaryViewOwn user to their own record.
    if (child == QLatin1String("salary-history")) return hasAny(user, {P::salaryView, P::salaryViewOwn});
    // The start page of either area and all children not handled above end here.
    return hasAny(user, {P::feesView, P::feesViewOwn});
}

// The dashboard and the stored-report list also serve everyone who may run a built-in report; the audit
// log and the rest keep to the analytics readers.
bool admitsReports(const AppUser& user, const QString& location) {
    // Any of these rights opens every analytics and report page, so the narrower tests below
    // concern only users without them.
    if (hasAny(user, {P::analyticsView, P::dashboardAdminView, P::platformManage})) return true;
    if (!location.startsWith(QLatin1String("/dashboard/reports"))) return false;
    // The pages below are compared for equality, which a query at the end would defeat.
    const QString path = location.section(QLatin1Char('?'), 0, 0);
    const bool runnerPage =
        path == QLatin1String("/dashboard/reports") || path == QLatin1String("/dashboard/reports/list");
    // The user's role, not a permission, selects the built-in reports; a role with none is refused
    // even on these two pages.
    return runnerPage && !builtInReportsFor({userRoleString(user.role)}).empty();
}

// A rule has two steps: `applies` claims a location and `admits` judges the user. Once a rule
// claims a location no later rule is asked, even when it refuses.
struct AreaRule {
    std::function<bool(const QString& location)> applies;
    std::function<bool(const AppUser& user, const QString& location)> admits;
};

// Location test: begins with one of `prefixes`.
std::function<bool(const QString&)> beginsWithAny(std::initializer_list<const char*> prefixes) {
    // The prefixes are copied into a vector because the array behind an initializer list does not
    // live as long as the returned function. Only the pointers are copied, so the texts must
    // outlive the rule, as string literals do.
    return [areas = std::vector<const char*>(prefixes)](const QString& location) {
        // A prefix may end inside a segment: "/dashboard/student" also fits
        // "/dashboard/students/12". Rules with such overlapping prefixes depend on their order in
        // the table.
        return std::any_of(areas.begin(), areas.end(),
                           [&](const char* area) { return location.startsWith(QLatin1String(area)); });
    };
}

// Any one of `permissions` is enough. They are copied into the closure for the same lifetime
// reason as the prefixes.
AreaRule prefixRule(std::initializer_list<const char*> prefixes, std::initializer_list<AppPermission> permissions) {
    return {beginsWithAny(prefixes),
            [needed = std::vector<AppPermission>(permissions)](const AppUser& user, const QString&) {
                return std::any_of(needed.begin(), needed.end(),
                                   [&](AppPermission permission) { return user.hasPermission(permission); });
            }};
}

// A register: writing pages need `manage`, the rest `view`.
AreaRule registerRule(const char* prefix, AppPermission manage, AppPermission view) {
    // The right is chosen anew for each location, so one rule covers both the reading and the
    // writing pages of a register.
    return {beginsWithAny({prefix}), [manage, view](const AppUser& user, const QString& location) {
                return user.hasPermission(isWriteLocation(location) ? manage : view);
            }};
}

AreaRule customRule(std::initializer_list<const char*> prefixes,
                    std::function<bool(const AppUser&, const QString&)> admits) {
    return {beginsWithAny(prefixes), std::move(admits)};
}

// Tried in order; register rules stand before the portal rules whose paths they extend.
const std::vector<AreaRule>& areaRules() {
    // Built on the first call and shared by all later ones; the rules keep nothing about a user.
    // If the "/dashboard/student" rule stood before "/dashboard/students", it would claim
    // "/dashboard/students/12" and ask for dashboardStudentView instead of the register rights.
    // The parent and staff pairs depend on the same order. "/dashboard/school-admin" is compared
    // for equality, so a path below it has no rule here and is refused.
    static const std::vector<AreaRule> rules{
        prefixRule({"/dashboard/super-admin", "/dashboard/schools"}, {P::platformManage}),
        {[](const QString& l) { return l == QLatin1String("/dashboard/school-admin"); },
         [](const AppUser& u, const QString&) { return u.hasPermission(P::dashboardAdminView); }},
        customRule({"/dashboard/settings"}, admitsSettings),
        customRule({"/dashboard/payments"}, admitsPayments),
        prefixRule({"/dashboard/hr"}, {P::staffView, P::staffManage, P::salaryView, P::salaryManage,
                                       P::dashboardAdminView, P::platformManage}),
        prefixRule({"/dashboard/saas"}, {P::platformManage}),
        customRule({"/dashboard/analytics", "/dashboard/reports"}, admitsReports),
        customRule({"/dashboard/search", "/dashboard/notifications"},
                   [](const AppUser&, const QString&) { return true; }),
        prefixRule({"/dashboard/helpdesk"}, {P::supportView, P::dashboardAdminView}),
        customRule({"/dashboard/ai"}, admitsAssistant),
        prefixRule({"/dashboard/documents", "/dashboard/offline"}, {P::dashboardAdminView, P::platformManage}),
        prefixRule({"/dashboard/events"}, {P::calendarView}),
        customRule(
            {"/dashboard/admissions"},
            [](const AppUser& u, const QString& l) {
                // The marks are listed here instead of using isWriteLocation, so an archived page
                // stays open to holders of the view right.
                return u.hasPermission(containsAny(l, {"/new", "/edit"}) ? P::admissionsManage : P::admissionsView);
            }),
        customRule({"/dashboard/students"}, admitsStudents),
        prefixRule({"/dashboard/student"}, {P::dashboardStudentView}),
        registerRule("/dashboard/parents", P::parentManage, P::parentView),
        prefixRule({"/dashboard/parent"}, {P::dashboardParentView}),
        registerRule("/dashboard/staffs", P::staffManage, P::staffView),
        prefixRule({"/dashboard/staff"}, {P::dashboardStaffView}),
        customRule({"/dashboard/academics"}, admitsAcademics),
        customRule({"/dashboard/library"}, admitsLibrary),
        customRule(
            {"/dashboard/inventory"},
            [](const AppUser& u, const QString& l) {
                // Transaction pages need the manage right even when nothing in the path marks them
                // as new.
                return u.hasPermission(containsAny(l, {"new", "transactions"}) ? P::inventoryManage : P::inventoryView);
            }),
        customRule({"/dashboard/transport"},
                   [](const AppUser& u, const QString& l) {
                       return u.hasPermission(l.contains(QLatin1String("assignments")) ? P::transportManage
                                                                                       : P::transportView);
                   }),
        customRule({"/dashboard/financials", "/dashboard/fees"}, admitsFinance),
        prefixRule({"/dashboard/id-cards"}, {P::idCardsView}),
        customRule({"/dashboard/certificates"},
                   [](const AppUser& u, const QString& l) {
                       return u.hasPermission(l.contains(QLatin1String("generate")) ? P::certificatesManage
                                                                                    : P::certificatesView);
                   }),
        customRule({"/dashboard/facilities"},
                   [](const AppUser& u, const QString& l) {
                       // Visitors are tested first, so a path naming both visitors and transport
                       // is judged by visitorsView.
                       if (l.contains(QLatin1String("visitors"))) return u.hasPermission(P::visitorsView);
                       if (containsAny(l, {"transport", "hostel"})) return u.hasPermission(P::transportView);
                       // The common facilities page opens for a holder of either right, while each
                       // part below it keeps to its own.
                       return hasAny(u, {P::visitorsView, P::transportView});
                   }),
        customRule({"/dashboard/communications"},
                   [](const AppUser& u, const QString& l) {
                       // Must precede the wider test, which would let a user with only
                       // communicationsView into the gateway pages.
                       if (l.contains(QLatin1String("/gateway"))) return u.hasPermission(P::communicationsManage);
                       return hasAny(u, {P::communicationsView, P::communicationsManage});
                   }),
        prefixRule({"/dashboard/support"}, {P::supportView}),
        prefixRule({"/dashboard/chat"}, {P::chatView}),
        prefixRule({"/dashboard/attendance"}, {P::attendanceView, P::attendanceViewOwn}),
        prefixRule({"/dashboard/calendar"}, {P::calendarView}),
        customRule({"/dashboard/users", "/dashboard/structure"},
                   [](const AppUser& u, const QString& l) {
                       // School rows change the tenant list, as their twins under "/dashboard/schools" do.
                       if (l.startsWith(QLatin1String("/dashboard/structure/schools"))) {
                           // Decided before the wider test below, where dashboardAdminView alone
                           // would be enough.
                           return u.hasPermission(P::platformManage);
                       }
                       return hasAny(u, {P::platformManage, P::dashboardAdminView});
                   }),
    };
    return rules;
}

// Serves both "/dashboard/teacher" and the register under "/dashboard/teachers", since the first
// is a prefix of the second. Returns nothing when the user is admitted.
std::optional<QString> teacherAreaRedirect(const AppUser& user, const QString& location) {
    bool admitted = false;
    // Writing pages of the register depend on teacherManage alone; the roles and dashboard rights
    // accepted below do not help there.
    if (location.startsWith(QLatin1String("/dashboard/teachers")) && isWriteLocation(location)) {
        admitted = user.hasPermission(P::teacherManage);
    } else {
        // The listed roles get in even without a matching permission.
        admitted = user.hasPermission(P::dashboardTeacherView) || user.role == UserRole::teacher ||
                   user.role == UserRole::classTeacher || user.role == UserRole::superAdmin ||
                   user.hasPermission(P::dashboardAdminView);
    }
    if (admitted) return std::nullopt;
    return AppRoutes::unauthorized;
}

// The checks run from the session's demands to the user's rights, and the first one that objects
// names the target.
std::optional<QString> signedInRedirect(const AppUser& user, const TenantSession& session, const QString& location) {
    const bool atLogin = location == AppRoutes::login;
    const bool atSplash = location == AppRoutes::splash;
    const bool atForcedChange = location == AppRoutes::forcePasswordChange;
    // The change page is exempt because redirecting it to itself would never settle. Login and
    // splash fall through to the next line, which sends them home; when the gate is asked about
    // that home path, this line leads on to the password change.
    if (session.mustChangePassword && !atForcedChange && !atLogin && !atSplash) return AppRoutes::forcePasswordChange;
    // The change page is left as soon as no change is due, so a later look at the same location
    // moves the user home.
    if (atLogin || atSplash || (atForcedChange && !session.mustChangePassword)) return AppRoutes::homeForRole(user);
    // The target lies outside "/dashboard", so gateAdmits accepts it and the refusal does not
    // repeat.
    if (!gateAdmits(user, location)) return AppRoutes::unauthorized;

    // The super administrator sees a school's dashboard only while previewing that school.
    if (user.role == UserRole::superAdmin && location == QLatin1String("/dashboard/school-admin") &&
        !(session.isPreview && session.hasSchool())) {
        return QStringLiteral("/dashboard/super-admin");
    }
    return std::nullopt;
}

} // namespace

bool gateAdmits(const AppUser& user, const QString& location) {
    // Must come before the table, which has no rule for the teacher paths and would refuse them
    // all.
    if (location.startsWith(QLatin1String("/dashboard/teacher"))) return !teacherAreaRedirect(user, location);
    // Pages outside the dashboard ask for no right.
    if (!location.startsWith(QLatin1String("/dashboard"))) return true;
    const auto& rules = areaRules();
    const auto rule = std::find_if(rules.begin(), rules.end(), [&](const AreaRule& r) { return r.applies(location); });
    // No matching rule means refusal, so a new dashboard area stays closed to everyone until it
    // gets a rule.
    return rule != rules.end() && rule->admits(user, location);
}

bool signedInUserMayOpen(ProviderContainer& container, const QString& location) {
    // The user is read at the time of the call, so a caller has to ask again after the signed-in
    // user changes.
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // A screen's way on may carry a query ("...compose?channel=sms"); the gate judges its path.
    return user && gateAdmits(*user, location.section(QLatin1Char('?'), 0, 0));
}

std::optional<QString> redirectFor(const AuthState& auth, const TenantSession& session, const QString& location) {
    switch (auth.kind()) {
    case AuthState::Kind::initial:
        // Staying is the answer when already on the splash; naming it again would make the router
        // see a loop. The login case below follows the same pattern.
        return location == AppRoutes::splash ? std::nullopt : std::optional<QString>(AppRoutes::splash);
    case AuthState::Kind::unauthenticated:
        return location == AppRoutes::login ? std::nullopt : std::optional<QString>(AppRoutes::login);
    case AuthState::Kind::authenticated:
        break;
    }
    // Only the authenticated state gets this far, and the dereference relies on that state
    // carrying a user.
    return signedInRedirect(*auth.user(), session, location);
}

} // namespace morvik
