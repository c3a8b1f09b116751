/*
 * Shows the event list by watching its provider and redrawing one content slot from whatever state
 * arrives. Loaded events are turned into cards and passed to the shared tile list, while the
 * slot's helper deals with the other states. The cards are not stored here; cards() looks them up
 * in the slot.
 */
#include "app/features/events_calendar/presentation/event_list_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/events_calendar/presentation/event_date_text.h"
#include "app/features/events_calendar/presentation/events_calendar_providers.h"
#include "app/features/events_calendar/presentation/events_tile_list.h"

namespace morvik {

namespace {

ListTile* eventCard(const SchoolEvent& event) {
    // Only the end carries a year, so an event over New Year reads "Exam | Dec 30 - Jan 02, 2026".
    const QString span = event.type + QStringLiteral(" | ") + eventDayText(event.startDate.dateTime) +
                         QStringLiteral(" - ") + eventDayAndYearText(event.endDate.dateTime);
    auto* card = new ListTile({.title = event.title, .subtitle = span + QLatin1Char('\n') + event.description});
    // The id makes each card findable by name, even when titles repeat.
    card->setObjectName(QStringLiteral("event_") + event.id);
    return card;
}

} // namespace

EventListScreen::EventListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(eventsSlotScreen(*this)) {
    auto show = [this](const AsyncValue<std::vector<SchoolEvent>>& events) {
        showAsyncContent(
            *slot_, events,
            [](const std::vector<SchoolEvent>& list) {
                std::vector<ListTile*> cards;
                for (const SchoolEvent& event : list)
                    cards.push_back(eventCard(event));
                return eventsTileList(std::move(cards), QStringLiteral("No events found."));
            },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(eventListProvider, show);
    // Draws the current state at once through the same lambda that the watch uses, so the slot is
    // filled before the constructor returns.
    show(container.read(eventListProvider));
}

std::vector<ListTile*> EventListScreen::cards() const {
    return eventsTilesIn(*slot_);
}

} // namespace morvik
