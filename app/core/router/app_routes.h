#pragma once

#include <QtCore/QString>

namespace morvik {

struct AppUser;

// Paths every part of the shell navigates to by name.
struct AppRoutes {
    static inline const QString splash = QStringLiteral("/splash");
    static inline const QString login = QStringLiteral("/login");
    static inline const QString forcePasswordChange = QStringLiteral("/force-password-change");
    static inline const QString unauthorized = QStringLiteral("/unauthorized");

    // The first dashboard the user's permissions open; "/dashboard/settings" when none does.
    static QString homeForRole(const AppUser& user);
};

} // namespace morvik
