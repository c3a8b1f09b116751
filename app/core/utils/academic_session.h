#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>

namespace morvik {

// The school year runs from 1 April to 31 March.
struct AcademicYearDates {
    QDate start;
    QDate end;

    bool operator==(const AcademicYearDates&) const = default;
};

// The academic year `today` falls in.
AcademicYearDates currentAcademicYear(const QDate& today);
// Its name with four-digit years: "2025-2026".
QString academicSessionName(const QDate& today);

} // namespace morvik
