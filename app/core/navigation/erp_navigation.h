#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

class AppRouter;
struct AppUser;

// What "back" means inside the dashboard frame: the page below when there is one, else the parent
// path, else the home of the user's role.
class ErpNavigation {
public:
    // Whether the location (its path, cut at the first "?") is a role home or a module root. Exact:
    // a trailing "/" or a further segment is not a root.
    static bool isRootLocation(const QString& location);

    // True when a page can be popped, or else when the current location is not a root.
    static bool shouldShowBack(const AppRouter& router);

    static void goBack(AppRouter& router, const std::optional<AppUser>& user);
};

} // namespace morvik
