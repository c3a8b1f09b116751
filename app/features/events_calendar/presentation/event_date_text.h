#pragma once

#include <QtCore/QDateTime>

namespace morvik {

// The dates of the event list and the notification centre, in English (United States) whatever the
// system's language, of the local time: "Mar 05", "Mar 06, 2026" and "Jun 01, 09:30".
QString eventDayText(const QDateTime& time);
QString eventDayAndYearText(const QDateTime& time);
QString notificationTimeText(const QDateTime& time);

} // namespace morvik
