#pragma once

#include <QtCore/QString>

namespace morvik::AdmissionPaths {

inline const QString dashboard = QStringLiteral("/dashboard/admissions");
inline const QString list = QStringLiteral("/dashboard/admissions/list");
inline const QString create = QStringLiteral("/dashboard/admissions/new");

// The details page of an admission; the page shows the admission passed along, not the id.
inline QString details(const QString& id) {
    return dashboard + QStringLiteral("/details/") + id;
}

} // namespace morvik::AdmissionPaths
