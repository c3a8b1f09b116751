#pragma once

#include <QtCore/QString>

namespace morvik::ParentPaths {

inline const QString hub = QStringLiteral("/dashboard/parents");
inline const QString list = QStringLiteral("/dashboard/parents/list");
inline const QString create = QStringLiteral("/dashboard/parents/new");
inline const QString archived = QStringLiteral("/dashboard/parents/archived");
// The student register's hub, where the students to link are found.
inline const QString students = QStringLiteral("/dashboard/students");

inline QString details(const QString& id) {
    return hub + QLatin1Char('/') + id;
}
inline QString edit(const QString& id) {
    return details(id) + QStringLiteral("/edit");
}

} // namespace morvik::ParentPaths
