/*
 * Formats event and notification times for display, with one shared helper fixing the locale and
 * converting to local time.
 */
#include "app/features/events_calendar/presentation/event_date_text.h"

#include <QtCore/QLocale>

namespace morvik {

namespace {

const QLocale& eventsLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The conversion can move the day: 22:00 UTC on March 5 reads "Mar 06" at five hours ahead of UTC.
QString localText(const QDateTime& time, const QString& format) {
    return eventsLocale().toString(time.toLocalTime(), format);
}

} // namespace

QString eventDayText(const QDateTime& time) {
    return localText(time, QStringLiteral("MMM dd"));
}

QString eventDayAndYearText(const QDateTime& time) {
    return localText(time, QStringLiteral("MMM dd, yyyy"));
}

QString notificationTimeText(const QDateTime& time) {
    return localText(time, QStringLiteral("MMM dd, HH:mm"));
}

} // namespace morvik
