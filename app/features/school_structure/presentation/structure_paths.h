#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of the school structure screens.
struct StructurePaths {
    static inline const QString hub = QStringLiteral("/dashboard/structure");
    static inline const QString schools = QStringLiteral("/dashboard/structure/schools");
    static inline const QString academicYears = QStringLiteral("/dashboard/structure/academic-years");
    static inline const QString classes = QStringLiteral("/dashboard/structure/classes");
    static inline const QString sections = QStringLiteral("/dashboard/structure/sections");
    static inline const QString subjects = QStringLiteral("/dashboard/structure/subjects");
    // The schools area of the platform operator, where every school is edited.
    static inline const QString schoolsArea = QStringLiteral("/dashboard/schools");
    static inline const QString tenants = QStringLiteral("/dashboard/saas/tenants");

    static QString child(const QString& list, const QString& id) { return list + QLatin1Char('/') + id; }
};

} // namespace morvik
