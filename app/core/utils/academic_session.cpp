#include "app/core/utils/academic_session.h"

namespace morvik {

namespace {

// The academic year begins in April.
constexpr int firstMonth = 4;

} // namespace

AcademicYearDates currentAcademicYear(const QDate& today) {
    const int startYear = today.month() < firstMonth ? today.year() - 1 : today.year();
    return {QDate(startYear, firstMonth, 1), QDate(startYear + 1, firstMonth - 1, 31)};
}

QString academicSessionName(const QDate& today) {
    const AcademicYearDates year = currentAcademicYear(today);
    return QStringLiteral("%1-%2")
        .arg(year.start.year(), 4, 10, QLatin1Char('0'))
        .arg(year.end.year(), 4, 10, QLatin1Char('0'));
}

} // namespace morvik
