/*
 * Checks how the event list page shows its records: a text when there are none, a card for each
 * event of the user's school, and an error in place of the list when a record cannot be read. The
 * test stores documents, invalidates the provider and lets events run before it looks at the page
 * again, under a time zone and a locale that would expose wrong date handling.
 */
#include "app/features/events_calendar/presentation/event_list_screen.h"

#include "events_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::EventsScreensTest;

// Restores the application's locale after a test that changes it.
class EventsDefaultLocale {
public:
    // `saved_` is built before this body runs, and a default-constructed QLocale takes the current
    // default, so it holds the locale to restore.
    explicit EventsDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~EventsDefaultLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

TEST_P(EventsScreensTest, TheEventListShowsLocalDatesInUsEnglishWhateverTheirStoredForm) {
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    // A page that used the default locale would show German month names, such as Dez for December.
    const EventsDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    open("/dashboard/events/list");
    auto* list = page<EventListScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shownText(*list->contentSlot()), "No events found.");

    // 20:00 UTC on 4 March is 01:30 on 5 March in India.
    const QDateTime utcStart(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC);
    store("events", "ev-1",
          {{"schoolId", "A"},
           {"title", "Sports Day"},
           {"type", "Sports"},
           {"startDate", Timestamp::fromDateTime(utcStart)},
           {"endDate", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 6), QTime(12, 0), Qt::LocalTime))},
           {"description", "Track and field"}});
    store("events", "ev-2",
          {{"schoolId", "A"},
           {"title", "Winter Break"},
           {"type", "Holiday"},
           {"startDate", "2026-12-24T00:00:00"},
           {"endDate", "2027-01-02T00:00:00"},
           {"description", "School closed"}});
    // Belongs to another school and must stay off the list.
    store("events", "ev-other", {{"schoolId", "B"}, {"title", "Elsewhere"}});
    container().invalidate(eventListProvider);
    drainEvents();
    QStringList shown;
    for (ListTile* card : list->cards()) {
        shown << card->title() + " / " + card->subtitle();
        EXPECT_EQ(card->card()->cursor().shape(), Qt::ArrowCursor) << "cards are not tappable";
    }
    // The year stands only after the end date, even when the range crosses New Year.
    EXPECT_EQ(shown, QStringList({"Sports Day / Sports | Mar 05 - Mar 06, 2026\nTrack and field",
                                  "Winter Break / Holiday | Dec 24 - Jan 02, 2027\nSchool closed"}));

    // One event without a description makes the whole list fail, so the two readable cards
    // disappear as well.
    store("events", "ev-3",
          {{"schoolId", "A"},
           {"title", "No text"},
           {"type", "Sports"},
           {"startDate", "2026-03-05T09:00:00"},
           {"endDate", "2026-03-05T10:00:00"}});
    container().invalidate(eventListProvider);
    drainEvents();
    EXPECT_TRUE(list->cards().empty());
    EXPECT_EQ(shownText(*list->contentSlot()), "Error: ServerFailure: \"description\" is not a text");
}

} // namespace
} // namespace morvik
