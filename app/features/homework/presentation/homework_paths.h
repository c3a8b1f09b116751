/*
 * Holds the route texts of the homework screens in one place, so that navigation code can share
 * them.
 */
#pragma once

#include <QtCore/QString>

namespace morvik::HomeworkPaths {

inline const QString home = QStringLiteral("/dashboard/academics/homework");
inline const QString create = QStringLiteral("/dashboard/academics/homework/new");
inline const QString teacher = QStringLiteral("/dashboard/academics/homework/teacher");
inline const QString student = QStringLiteral("/dashboard/academics/homework/student");
inline const QString parent = QStringLiteral("/dashboard/academics/homework/parent");
inline const QString reports = QStringLiteral("/dashboard/academics/homework/reports");
inline const QString unauthorized = QStringLiteral("/unauthorized");

// The id is appended as given, without encoding: "h1" gives
// "/dashboard/academics/homework/edit/h1", and an empty id leaves the path ending in a slash.
inline QString edit(const QString& id) {
    return QStringLiteral("/dashboard/academics/homework/edit/") + id;
}

} // namespace morvik::HomeworkPaths
