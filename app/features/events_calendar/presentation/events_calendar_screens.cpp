/*
 * Builds the dashboard, the event list and the notification centre, and the date texts they show.
 * The dashboard is a fixed set of tiles. The two lists fill themselves with one slot, and a show
 * function turns each state of a provider into the slot's content: tiles from eventCard or
 * notificationRow, laid out by tileList. A tap on a notification closes the loop, since it
 * invalidates the list provider and the new state comes back through the same function.
 */
#include "app/features/events_calendar/presentation/events_calendar_screens.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/events_calendar/presentation/events_calendar_paths.h"
#include "app/features/events_calendar/presentation/events_calendar_providers.h"

#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace morvik {

namespace {

const QLocale& eventsLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// The conversion to local time comes before the formatting and can move the day: 23:30 UTC on 5
// March reads "Mar 06" on a machine two hours ahead of UTC.
QString localText(const QDateTime& time, const QString& format) {
    return eventsLocale().toString(time.toLocalTime(), format);
}

// The icon colour of a read notification.
const QColor readIconGrey(0x9e, 0x9e, 0x9e);

struct EventsTile {
    const char* title;
    const char* icon;
    std::function<void()> onTap;
};

// The tiles in a scrolling list: the empty text when there are none.
QWidget* tileList(std::vector<ListTile*> tiles, const QString& emptyText) {
    if (tiles.empty()) return centredMessage(emptyText);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    for (ListTile* tile : tiles)
        column->addWidget(tile);
    // The stretch takes the spare height, so a few tiles stay at the top instead of spreading over
    // the page.
    column->addStretch();
    return makePlainScrollArea(content);
}

// Finds the tiles through the widget tree instead of a list kept beside it, so there are no
// pointers to go stale when the slot's content is replaced. A slot without content gives an empty
// vector.
std::vector<ListTile*> tilesIn(const ContentSlot& slot) {
    std::vector<ListTile*> tiles;
    if (slot.content())
        for (ListTile* tile : slot.content()->findChildren<ListTile*>())
            tiles.push_back(tile);
    return tiles;
}

// Only the end date carries the year. An event of type "Camp" from 30 December 2025 to 2 January
// 2026 reads "Camp | Dec 30 - Jan 02, 2026", with the description on the next line. No onTap is
// set.
ListTile* eventCard(const SchoolEvent& event) {
    const QString span = event.type + QStringLiteral(" | ") + eventDayText(event.startDate.dateTime) +
                         QStringLiteral(" - ") + eventDayAndYearText(event.endDate.dateTime);
    auto* card = new ListTile({.title = event.title, .subtitle = span + QLatin1Char('\n') + event.description});
    card->setObjectName(QStringLiteral("event_") + event.id);
    return card;
}

ListTile* notificationRow(const NotificationMessage& notification, std::function<void()> onTap) {
    const ColorScheme& colors = ActiveTheme::data().colors;
    // The comparison is exact: "alert" in small letters gets the info icon, like every type other
    // than "Alert".
    const bool alert = notification.type == QStringLiteral("Alert");
    auto* row = new ListTile(
        {.leading = iconLabel(alert ? QStringLiteral("warning") : QStringLiteral("info"), 24,
                              notification.isRead ? readIconGrey : colors.primary),
         .title = notification.title,
         .subtitle = notification.body + QLatin1Char('\n') + notificationTimeText(notification.timestamp.dateTime),
         .onTap = std::move(onTap)});
    row->setObjectName(QStringLiteral("notification_") + notification.id);
    // The title label is looked up by its object name, so renaming it in ListTile would silently
    // drop the bold weight: a label that is not found is skipped.
    if (auto* title = row->findChild<QLabel*>(QStringLiteral("tileTitle"))) {
        QFont font = title->font();
        font.setWeight(notification.isRead ? QFont::Normal : QFont::Bold);
        title->setFont(font);
    }
    return row;
}

// A screen that is one slot filling it.
ContentSlot* fillWithSlot(QWidget& screen) {
    // The layout makes the slot a child of the screen, which then owns it. The pointer handed back
    // is valid as long as the screen keeps the slot.
    auto* layout = new QVBoxLayout(&screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* slot = new ContentSlot;
    layout->addWidget(slot);
    return slot;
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

CalendarDashboardScreen::CalendarDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    // The route is copied into the callback because the tap comes long after the constructor has
    // returned. The container is held by reference and must outlive the cards; the router is read
    // from it at the tap, not while the screen is built.
    const auto go = [&container](const QString& route) {
        return [&container, route] { container.read(appRouterProvider)->go(route); };
    };
    const struct {
        const char* heading;
        std::vector<EventsTile> tiles;
    } groups[] = {
        {"Notifications",
         {{"Notification Center", "notifications", go(EventsCalendarPaths::notifications)},
          {"Broadcast Message", "campaign",
           [this] { showSnackBar(*this, QStringLiteral("Opening Broadcast Dialog...")); }}}},
        {"Calendar & Events",
         {{"School Calendar", "calendar_today", go(EventsCalendarPaths::schoolCalendar)},
          {"Event List", "event", go(EventsCalendarPaths::list)}}},
    };

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    for (const auto& group : groups) {
        scaffold->column()->addWidget(sectionHeading(QString::fromLatin1(group.heading), 18));
        auto* holder = new QWidget;
        // Each group has a holder and a flow layout of its own, so its cards wrap under their own
        // heading and never mix with the next group's.
        auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
        for (const EventsTile& tile : group.tiles)
            flow->addWidget(new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                                  .icon = QString::fromLatin1(tile.icon),
                                                  .onTap = tile.onTap}));
        scaffold->column()->addWidget(holder);
        scaffold->column()->addSpacing(24);
    }
    scaffold->column()->addStretch();
}

// The slot is made in the initializer list because show dereferences slot_. The function captures
// nothing but this, so the copy given to the scope stays usable after the constructor ends.
EventListScreen::EventListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(fillWithSlot(*this)) {
    auto show = [this](const AsyncValue<std::vector<SchoolEvent>>& events) {
        showAsyncContent(
            *slot_, events,
            [](const std::vector<SchoolEvent>& list) {
                std::vector<ListTile*> cards;
                for (const SchoolEvent& event : list)
                    cards.push_back(eventCard(event));
                return tileList(std::move(cards), QStringLiteral("No events found."));
            },
            FailureDisplay::kindAndMessage);
    };
    // The watch comes first, so the autoDispose provider already has a listener when it is read.
    // The direct call then shows the state it has now, without waiting for a change.
    scope_.watch(eventListProvider, show);
    show(container.read(eventListProvider));
}

std::vector<ListTile*> EventListScreen::cards() const {
    return tilesIn(*slot_);
}

NotificationCenterScreen::NotificationCenterScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), slot_(fillWithSlot(*this)) {
    auto show = [this](const AsyncValue<std::vector<NotificationMessage>>& notifications) {
        showAsyncContent(
            *slot_, notifications,
            [this](const std::vector<NotificationMessage>& list) {
                std::vector<ListTile*> rows;
                for (const NotificationMessage& notification : list)
                    rows.push_back(notificationRow(notification, [this, id = notification.id] { open(id); }));
                // The id is copied into the callback, since the notification belongs to a list
                // that may be gone by the time of the tap.
                return tileList(std::move(rows), QStringLiteral("No notifications."));
            },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(notificationListProvider, show);
    show(container.read(notificationListProvider));
}

std::vector<ListTile*> NotificationCenterScreen::rows() const {
    return tilesIn(*slot_);
}

// The order matters: marking comes before the invalidation, or the re-read could still bring the
// old state. The id refers into the tapped row's callback, so it is not touched after the
// invalidation, which may replace the rows. Without a repository nothing is marked, but the list
// is still read again.
void NotificationCenterScreen::open(const QString& id) {
    // The outcome is not looked at: a notification that stays unread shows so after the re-read.
    if (const std::shared_ptr<EventsCalendarRepository> repository = container_.read(eventsCalendarRepositoryProvider))
        (void)repository->markNotificationAsRead(id);
    container_.invalidate(notificationListProvider);
}

} // namespace morvik
