/*
 * Derives a tenant's code and slug from the school code typed in the request, and the academic
 * year and its name from a date.
 */
#include "app/features/saas/domain/tenant_provisioning.h"

namespace morvik {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The academic year begins in April.
constexpr int firstMonth = 4;

} // namespace

QString TenantProvisionRequest::normalizedCode() const {
    QString code;
    // Only ASCII letters and digits survive, with nothing put in place of the rest: " gv-01 a"
    // gives "GV01A". A code with none of them gives an empty text.
    for (const QChar c : schoolCode.trimmed().toUpper())
        if ((c >= u'A' && c <= u'Z') || isAsciiDigit(c)) code.append(c);
    return code;
}

QString TenantProvisionRequest::slug() const {
    QString slug;
    // Remembers a skipped run until the next kept character: " St. Mary's " gives "st-mary-s".
    bool pendingHyphen = false;
    for (const QChar c : schoolCode.trimmed().toLower()) {
        if (!(c >= u'a' && c <= u'z') && !isAsciiDigit(c)) {
            pendingHyphen = true;
            continue;
        }
        // A run between two kept characters becomes one hyphen; a run at either end disappears.
        if (pendingHyphen && !slug.isEmpty()) slug.append(u'-');
        pendingHyphen = false;
        slug.append(c);
    }
    return slug;
}

AcademicYearDates currentAcademicYear(const QDate& today) {
    // 31 March 2025 belongs to the year starting in 2024, 1 April 2025 to the one starting in
    // 2025.
    const int startYear = today.month() < firstMonth ? today.year() - 1 : today.year();
    // Day 31 fits because the month before firstMonth is March. Another firstMonth may need a
    // different last day, and January would make the month 0.
    return {QDate(startYear, firstMonth, 1), QDate(startYear + 1, firstMonth - 1, 31)};
}

QString academicSessionName(const QDate& today) {
    const AcademicYearDates year = currentAcademicYear(today);
    // For 10 February 2025 this gives "2024-2025".
    return QStringLiteral("%1-%2")
        .arg(year.start.year(), 4, 10, QLatin1Char('0'))
        .arg(year.end.year(), 4, 10, QLatin1Char('0'));
}

} // namespace morvik
