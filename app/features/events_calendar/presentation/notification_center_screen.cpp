/*
 * Shows the notifications as tappable rows and keeps them in step with the repository. The
 * constructor watches the list provider and puts each state into the one slot; a tap goes to open,
 * which marks the notification and invalidates the provider, so the row's new look comes from a
 * fresh read and not from a change to the row itself.
 */
#include "app/features/events_calendar/presentation/notification_center_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/events_calendar/presentation/event_date_text.h"
#include "app/features/events_calendar/presentation/events_calendar_providers.h"
#include "app/features/events_calendar/presentation/events_tile_list.h"

#include <QtWidgets/QLabel>

#include <functional>

namespace morvik {

namespace {

// The icon colour of a read notification.
const QColor readIconGrey(0x9e, 0x9e, 0x9e);

ListTile* notificationRow(const NotificationMessage& notification, std::function<void()> onTap) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    // Any type but the exact text "Alert" gets the info icon.
    const bool alert = notification.type == QStringLiteral("Alert");
    auto* row = new ListTile(
        {.leading = iconLabel(alert ? QStringLiteral("warning") : QStringLiteral("info"), 24,
                              notification.isRead ? readIconGrey : colors.primary),
         .title = notification.title,
         .subtitle = notification.body + QLatin1Char('\n') + notificationTimeText(notification.timestamp.dateTime),
         .onTap = std::move(onTap)});
    row->setObjectName(QStringLiteral("notification_") + notification.id);
    if (auto* title = row->findChild<QLabel*>(QStringLiteral("tileTitle"))) {
        // A copy of the label's own font is changed, so its size and family stay as the tile set
        // them and only the weight differs.
        QFont font = title->font();
        font.setWeight(notification.isRead ? QFont::Normal : QFont::Bold);
        title->setFont(font);
    }
    return row;
}

} // namespace

// The slot has to exist before show runs, as show dereferences slot_. Watching before reading
// gives the autoDispose provider a listener first; the direct call then shows its present state.
NotificationCenterScreen::NotificationCenterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), slot_(eventsSlotScreen(*this)) {
    auto show = [this](const AsyncValue<std::vector<NotificationMessage>>& notifications) {
        showAsyncContent(
            *slot_, notifications,
            [this](const std::vector<NotificationMessage>& list) {
                std::vector<ListTile*> rows;
                for (const NotificationMessage& notification : list)
                    rows.push_back(notificationRow(notification, [this, id = notification.id] { open(id); }));
                return eventsTileList(std::move(rows), QStringLiteral("No notifications."));
            },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(notificationListProvider, show);
    show(container.read(notificationListProvider));
}

std::vector<ListTile*> NotificationCenterScreen::rows() const {
    return eventsTilesIn(*slot_);
}

// Marks first and invalidates last, so that the re-read can see the change. A row already read can
// be tapped too and is simply marked again.
void NotificationCenterScreen::open(const QString& id) {
    // The outcome is not looked at: a notification that stays unread shows so after the re-read.
    if (const std::shared_ptr<EventsCalendarRepository> repository = container_.read(eventsCalendarRepositoryProvider))
        (void)repository->markNotificationAsRead(id);
    container_.invalidate(notificationListProvider);
}

} // namespace morvik
