#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of user management.
struct UserPaths {
    static inline const QString list = QStringLiteral("/dashboard/users");
    static inline const QString create = QStringLiteral("/dashboard/users/new");

    static QString edit(const QString& id) { return list + QLatin1Char('/') + id; }
};

} // namespace morvik
