#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/core/state/provider_container.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class ListTile;

// The dates of the event list and the notification centre, in English (United States) whatever the
// system's language, of the local time: "Mar 05", "Mar 06, 2026" and "Jun 01, 09:30".
QString eventDayText(const QDateTime& time);
QString eventDayAndYearText(const QDateTime& time);
QString notificationTimeText(const QDateTime& time);

// The events start page: the notification tiles, then the calendar tiles, each wrapping on a narrow
// window.
class CalendarDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit CalendarDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The school's events as cards that cannot be tapped: the title over the type and span, then the
// description.
class EventListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit EventListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }
    // The cards shown now, in order (none while loading, after a failure or for an empty list).
    std::vector<ListTile*> cards() const;

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

// The signed-in user's notifications, unread ones with a bold title and a coloured icon. A tap marks
// the notification read and reads the list again.
class NotificationCenterScreen final : public QWidget {
    Q_OBJECT

public:
    explicit NotificationCenterScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }
    std::vector<ListTile*> rows() const;

private:
    void open(const QString& id);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
