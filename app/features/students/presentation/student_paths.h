/*
 * Builds the route paths of the student pages from fixed texts, and the per-student ones from an
 * id: details("42") gives "/dashboard/students/42", and edit("42") puts "/edit" after that.
 */
#pragma once

#include <QtCore/QString>

namespace morvik::StudentPaths {

inline const QString hub = QStringLiteral("/dashboard/students");
inline const QString list = QStringLiteral("/dashboard/students/list");
inline const QString create = QStringLiteral("/dashboard/students/new");
inline const QString lifecycle = QStringLiteral("/dashboard/students/lifecycle");
inline const QString archived = QStringLiteral("/dashboard/students/archived");
// The admissions register; the receptionist's way to an enquiry.
inline const QString admissions = QStringLiteral("/dashboard/admissions");

inline QString details(const QString& id) {
    return hub + QLatin1Char('/') + id;
}
inline QString edit(const QString& id) {
    return details(id) + QStringLiteral("/edit");
}

} // namespace morvik::StudentPaths
