/*
 * Keeps the academics paths in one place, so that screens and links agree on them.
 */
#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of the academics screens.
struct AcademicPaths {
    static inline const QString dashboard = QStringLiteral("/dashboard/academics");
    static inline const QString terms = QStringLiteral("/dashboard/academics/terms");
    static inline const QString exams = QStringLiteral("/dashboard/academics/exams");
    static inline const QString timetable = QStringLiteral("/dashboard/academics/timetable");

    // child(terms, "new") gives /dashboard/academics/terms/new; the id goes in unescaped.
    static QString child(const QString& list, const QString& id) { return list + QLatin1Char('/') + id; }
};

} // namespace morvik
