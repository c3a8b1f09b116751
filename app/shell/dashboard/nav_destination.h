#pragma once

#include "app/core/session/app_permission.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

struct AppUser;

// One sidebar entry. The permission says which right the page behind it needs; the sidebar lists by
// role and leaves the decision to the route guard.
struct NavDestination {
    QString label;
    QString icon;         // a Material icon name, shown when not selected
    QString selectedIcon; // shown when selected
    QString route;
    AppPermission permission = AppPermission::dashboardView;

    bool operator==(const NavDestination&) const = default;
};

// The sidebar entries of the user's role, in order; none without a user.
std::vector<NavDestination> getNavItems(const std::optional<AppUser>& user);

// The entries whose label contains `filterText` in any letter case, in list order; all of them for an
// empty filter.
std::vector<NavDestination> filterNavItems(const std::vector<NavDestination>& items, const QString& filterText);

// A destination is selected on its route and below it (a whole path segment below); the platform
// overview only on its own route.
bool isNavItemSelected(const NavDestination& item, const QString& location);

} // namespace morvik
