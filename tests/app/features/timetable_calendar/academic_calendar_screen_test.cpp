/*
 * Opens the academic calendar page over a prepared store and checks the text of its event rows and
 * where its buttons lead. One test is repeated per time zone and compares the days a row shows
 * with the stored UTC instants. The other takes a single event through the delete and add buttons
 * and reads the location after each click. An event has to be stored before the page is opened, or
 * the page left and opened again, for the row to be there.
 */
#include "app/features/timetable_calendar/presentation/academic_calendar_screen.h"

#include "timetable_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::TimetableCalendarScreensTest;

struct TimetableCalendarZoneCase {
    const char* zone;
    const char* start;
    const char* end;
    const char* subtitle;
};

class TimetableCalendarEventDays : public TimetableCalendarScreensTest,
                                   public ::testing::WithParamInterface<TimetableCalendarZoneCase> {};

TEST_P(TimetableCalendarEventDays, AnEventAtAUtcInstantShowsItsLocalDays) {
    // This object lives to the end of the test body, so storing, opening and reading the rows all
    // happen in the case's zone.
    const testing::ScopedTimeZone zone(GetParam().zone);
    storeEvent("e-1", "Holiday", GetParam().start, GetParam().end);
    open("/dashboard/calendar/view");
    auto* screen = page<AcademicCalendarScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTexts(*screen->contentSlot()), QStringList({QString("Event e-1 / ") + GetParam().subtitle}));
}

// Kolkata is 5:30 ahead, so 20:00Z on the 10th is 01:30 on the 11th, and 18:29Z on the 12th is
// 23:59, the last minute of that day. New York is four hours behind in June, so 02:00Z on the 10th
// is 22:00 on the 9th.
INSTANTIATE_TEST_SUITE_P(
    Zones, TimetableCalendarEventDays,
    ::testing::Values(TimetableCalendarZoneCase{"Asia/Kolkata", "2026-06-10T20:00:00Z", "2026-06-12T18:29:00Z",
                                                "Holiday - 2026-06-11 to 2026-06-12"},
                      TimetableCalendarZoneCase{"America/New_York", "2026-06-10T02:00:00Z", "2026-06-12T04:30:00Z",
                                                "Holiday - 2026-06-09 to 2026-06-12"},
                      TimetableCalendarZoneCase{"UTC", "2026-06-10T00:00:00Z", "2026-06-12T23:59:00Z",
                                                "Holiday - 2026-06-10 to 2026-06-12"}));

TEST_F(TimetableCalendarScreensTest, TheAcademicCalendarsButtonsOnlyOpenTheEventsCalendar) {
    open("/dashboard/calendar/view");
    EXPECT_EQ(slotMessage(*page<AcademicCalendarScreen>()->contentSlot()), "No events found.");
    storeEvent("e-1", "Holiday", "2026-06-10T00:00:00", "2026-06-11T00:00:00");
    go("/dashboard/calendar");
    go("/dashboard/calendar/view");
    auto* remove = page<AcademicCalendarScreen>()->findChild<QToolButton*>("calendarEventDelete");
    ASSERT_NE(remove, nullptr);
    remove->click();
    drainEvents();
    EXPECT_EQ(location(), "/dashboard/events");
    // The delete button has only navigated: the event's document is still stored.
    EXPECT_TRUE(env_.documents().collection("academic_events").doc("e-1").get()->exists());

    go("/dashboard/calendar/view");
    QAbstractButton* add = nullptr;
    for (QAbstractButton* button : page<AcademicCalendarScreen>()->findChildren<QAbstractButton*>())
        if (button->text() == "Add") add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    drainEvents();
    EXPECT_EQ(location(), "/dashboard/events");
}

} // namespace
} // namespace morvik
