#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of the calendar and timetable pages.
struct CalendarPaths {
    static inline const QString dashboard = QStringLiteral("/dashboard/calendar");
    static inline const QString view = QStringLiteral("/dashboard/calendar/view");
    static inline const QString classTimetable = QStringLiteral("/dashboard/calendar/class");
    static inline const QString teacherTimetable = QStringLiteral("/dashboard/calendar/teacher");
    static inline const QString builder = QStringLiteral("/dashboard/calendar/builder");
    static inline const QString reports = QStringLiteral("/dashboard/calendar/reports");
    static inline const QString student = QStringLiteral("/dashboard/calendar/student");
    // The school events calendar, where events are added and removed.
    static inline const QString events = QStringLiteral("/dashboard/events");
};

} // namespace morvik
