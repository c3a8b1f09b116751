/*
 * Works out whether a page offers a way back and where that leads. The router's own history comes
 * first. Without it, a page outside the fixed set of root paths leads to its parent path, or to a
 * home page when the path is too short to have one; a root page leads to the user's home.
 */
#include "app/core/navigation/erp_navigation.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_routes.h"
#include "app/core/session/app_user.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace morvik {
namespace {

// Paths are matched whole, not by prefix, so pages below a root need no entry.
// "/dashboard/facilities/transport" is listed although its parent is too; otherwise going back
// from it without history would lead to "/dashboard/facilities".
const QSet<QString>& rootPaths() {
    static const QSet<QString> roots{
        // role homes
        QStringLiteral("/dashboard/super-admin"),
        QStringLiteral("/dashboard/school-admin"),
        QStringLiteral("/dashboard/teacher"),
        QStringLiteral("/dashboard/student"),
        QStringLiteral("/dashboard/parent"),
        QStringLiteral("/dashboard/staff"),
        // module roots
        QStringLiteral("/dashboard/students"),
        QStringLiteral("/dashboard/teachers"),
        QStringLiteral("/dashboard/parents"),
        QStringLiteral("/dashboard/staffs"),
        QStringLiteral("/dashboard/attendance"),
        QStringLiteral("/dashboard/academics"),
        QStringLiteral("/dashboard/financials"),
        QStringLiteral("/dashboard/communications"),
        QStringLiteral("/dashboard/payments"),
        QStringLiteral("/dashboard/hr"),
        QStringLiteral("/dashboard/saas"),
        QStringLiteral("/dashboard/reports"),
        QStringLiteral("/dashboard/settings"),
        QStringLiteral("/dashboard/ai"),
        QStringLiteral("/dashboard/calendar"),
        QStringLiteral("/dashboard/admissions"),
        QStringLiteral("/dashboard/id-cards"),
        QStringLiteral("/dashboard/certificates"),
        QStringLiteral("/dashboard/library"),
        QStringLiteral("/dashboard/inventory"),
        QStringLiteral("/dashboard/facilities/transport"),
        QStringLiteral("/dashboard/facilities/visitors"),
        QStringLiteral("/dashboard/facilities"),
        QStringLiteral("/dashboard/documents"),
        QStringLiteral("/dashboard/support"),
        QStringLiteral("/dashboard/offline"),
        QStringLiteral("/dashboard/chat"),
        QStringLiteral("/dashboard/search"),
        QStringLiteral("/dashboard/notifications"),
        QStringLiteral("/dashboard/helpdesk"),
        QStringLiteral("/dashboard/schools"),
        QStringLiteral("/dashboard/analytics"),
        QStringLiteral("/dashboard/structure"),
        QStringLiteral("/dashboard/users"),
    };
    return roots;
}

// The path one segment up; none for a path of two segments or fewer ("/dashboard/library" has none).
std::optional<QString> parentPath(const QString& path) {
    // Empty parts are skipped, so a trailing slash adds no segment: "/dashboard/library/books/"
    // has three pieces and gives "/dashboard/library".
    QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() <= 2) return std::nullopt;
    pieces.removeLast();
    return QLatin1Char('/') + pieces.join(QLatin1Char('/'));
}

} // namespace

bool ErpNavigation::isRootLocation(const QString& location) {
    // Cuts the query off first, so "/dashboard/library?tab=1" counts as a root; text without a "?"
    // is taken whole.
    return rootPaths().contains(location.section(QLatin1Char('?'), 0, 0));
}

bool ErpNavigation::shouldShowBack(const AppRouter& router) {
    // A root page still offers the way back when there is a page to pop.
    return router.canPop() || !isRootLocation(router.current().state.matchedLocation);
}

void ErpNavigation::goBack(AppRouter& router, const std::optional<AppUser>& user) {
    if (router.pop()) return;
    const QString path = router.current().state.matchedLocation;
    if (!isRootLocation(path)) {
        // Used when the path has no parent, as for an unlisted path of two segments; without a
        // user there is no role to choose a home by, so a fixed one stands in.
        const QString fallbackHome = user ? AppRoutes::homeForRole(*user) : QStringLiteral("/dashboard/school-admin");
        // Climbs one segment at a time: "/dashboard/library/books/12" goes to
        // "/dashboard/library/books", whether or not that is a root.
        router.go(parentPath(path).value_or(fallbackHome));
        return;
    }
    // Reached on a root page with nothing to pop; without a user the router stays where it is.
    if (user) router.go(AppRoutes::homeForRole(*user));
}

} // namespace morvik
