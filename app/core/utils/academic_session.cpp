/*
 * Maps a date to the April-to-March year around it and matches the two spellings of a year's name.
 * Comparison goes through academicYearNameForms, which parses one name and spells it again in both
 * forms; the other name matches when it is among them. A name that does not parse is compared as
 * trimmed text.
 */
#include "app/core/utils/academic_session.h"

#include <optional>

namespace morvik {

namespace {

// The academic year begins in April.
constexpr int firstMonth = 4;

// The year's first calendar year when the name is "<yyyy>-<yy>" or "<yyyy>-<yyyy>" of consecutive years.
std::optional<int> academicYearStart(const QString& name) {
    const qsizetype dash = name.indexOf(u'-');
    if (dash != 4 || (name.size() != 7 && name.size() != 9)) return std::nullopt;
    bool firstRead = false;
    bool secondRead = false;
    const int first = name.left(4).toInt(&firstRead);
    const QString secondText = name.mid(5);
    const int second = secondText.toInt(&secondRead);
    // toInt accepts a leading sign, so without these checks "2008-+9" would pass as 2008-09.
    if (!firstRead || !secondRead || secondText.startsWith(u'+') || secondText.startsWith(u'-')) return std::nullopt;
    const int expected = first + 1;
    // Two digits are compared modulo 100, so "2099-00" is accepted as 2099 and 2100, while
    // "2025-27" is refused.
    const bool follows = secondText.size() == 2 ? second == expected % 100 : second == expected;
    if (!follows) return std::nullopt;
    return first;
}

} // namespace

AcademicYearDates currentAcademicYear(const QDate& today) {
    // January to March belong to the year begun the April before: 15 February 2026 gives 1 April
    // 2025 to 31 March 2026.
    const int startYear = today.month() < firstMonth ? today.year() - 1 : today.year();
    // Day 31 fits because the month before firstMonth is March; another firstMonth may need
    // another last day.
    return {QDate(startYear, firstMonth, 1), QDate(startYear + 1, firstMonth - 1, 31)};
}

QString academicSessionName(const QDate& today) {
    const AcademicYearDates year = currentAcademicYear(today);
    return QStringLiteral("%1-%2")
        .arg(year.start.year(), 4, 10, QLatin1Char('0'))
        .arg(year.end.year(), 4, 10, QLatin1Char('0'));
}

QStringList academicYearNameForms(const QString& name) {
    const QString trimmed = name.trimmed();
    const std::optional<int> start = academicYearStart(trimmed);
    if (!start) return {trimmed};
    return {QStringLiteral("%1-%2").arg(*start).arg((*start + 1) % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("%1-%2").arg(*start).arg(*start + 1)};
}

bool sameAcademicYear(const QString& first, const QString& second) {
    return academicYearNameForms(first).contains(second.trimmed());
}

} // namespace morvik
