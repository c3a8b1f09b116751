#pragma once

#include <QtCore/QString>

namespace morvik {

// The locations of the events calendar's screens, and the school calendar its tile opens.
struct EventsCalendarPaths {
    static inline const QString dashboard = QStringLiteral("/dashboard/events");
    static inline const QString list = QStringLiteral("/dashboard/events/list");
    static inline const QString notifications = QStringLiteral("/dashboard/events/notifications");
    static inline const QString schoolCalendar = QStringLiteral("/dashboard/calendar/view");
};

} // namespace morvik
