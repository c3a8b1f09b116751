/*
 * Answers day and type questions about periods and events, without any state.
 */
#include "app/features/timetable_calendar/domain/calendar_counts.h"

#include <QtCore/QLocale>

namespace morvik {

bool periodFallsOn(const TimetablePeriod& period, const QDate& day) {
    // The locale is fixed so that the desk's language cannot change the match; QDate and QLocale
    // both number Monday as 1.
    const QString name = QLocale(QLocale::English, QLocale::UnitedStates).dayName(day.dayOfWeek(), QLocale::LongFormat);
    const QString& stored = period.dayOfWeek;
    return stored.compare(name, Qt::CaseInsensitive) == 0 || stored.compare(name.left(3), Qt::CaseInsensitive) == 0;
}

bool endsOnOrAfter(const PreciseDateTime& end, const QDate& today) {
    // Only days are compared: an event that ended at 09:00 today still counts at 17:00.
    return end.dateTime.toLocalTime().date() >= today;
}

bool isHoliday(const AcademicEvent& event) {
    return event.type.contains(QStringLiteral("holiday"), Qt::CaseInsensitive);
}

} // namespace morvik
