#pragma once

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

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

// The names one academic year goes by: "2026-27" and "2026-2027" for either of them (a year and the
// next, the second in two or four digits), trimmed; any other name stands alone.
QStringList academicYearNameForms(const QString& name);
// Whether two names are of one academic year in either form.
bool sameAcademicYear(const QString& first, const QString& second);

} // namespace morvik
