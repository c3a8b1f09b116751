/*
 * Checks the calendar dashboard's summary figures and the destinations of its tiles. The figure
 * tests store periods, events and exams around the harness clock's day, open the page and read the
 * visible cards as text. They cover what counts towards a figure, how the figures move on with the
 * clock, and a read that fails. The tile test fixes the titles and their order, then clicks each
 * tile from a newly opened dashboard and compares the location.
 */
#include "app/features/timetable_calendar/presentation/timetable_calendar_dashboard_screen.h"

#include "timetable_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::timetableCalendarOpened;
using testing::TimetableCalendarScreensTest;

// Gives "label value" for each summary card, leaving out hidden ones, which is how a test sees
// that a figure is missing. isVisibleTo asks whether the card would show if the dashboard did, so
// the answer does not depend on the dashboard itself being on screen.
QStringList timetableCalendarFigures(const QWidget& dashboard) {
    QStringList figures;
    for (CalendarSummaryCard* card : dashboard.findChildren<CalendarSummaryCard*>())
        if (card->isVisibleTo(&dashboard)) figures << card->label() + " " + card->value();
    return figures;
}

TEST_F(TimetableCalendarScreensTest, TheDashboardCountsTodaysClassesAndWhatIsToCome) {
    // The page opens on Monday 1 June 2026. p-1, p-2 and p-3 make the 3 classes: the day matches
    // in any case and as "mon", but not as "Mond". p-6 is stored with "B" and does not count.
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    storePeriod("p-2", "cls-1", "sec-b", "mon", "teacher-2");
    storePeriod("p-3", "cls-2", "sec-a", "MONDAY");
    storePeriod("p-4", "cls-2", "sec-a", "Tuesday");
    storePeriod("p-5", "cls-2", "sec-a", "Mond");
    storePeriod("p-6", "cls-1", "sec-a", "Monday", "teacher-7", "B");
    // Upcoming events are e-1, e-3 and e-4: an event counts through its last day. Of these e-1 and
    // e-4 are holidays, as "Public HOLIDAY" matches despite its case and extra word.
    storeEvent("e-1", "Holiday", "2026-05-25T00:00:00", "2026-06-01T00:00:00");        // ends today
    storeEvent("e-2", "School holiday", "2026-05-20T00:00:00", "2026-05-31T23:00:00"); // over
    storeEvent("e-3", "Exam week", "2026-06-20T00:00:00", "2026-06-27T00:00:00");
    storeEvent("e-4", "Public HOLIDAY", "2026-08-15T00:00:00", "2026-08-15T00:00:00");
    storeEvent("e-5", "Holiday", "2026-06-02T00:00:00", "2026-06-02T00:00:00", "B");
    // The exam figure comes from the stored exams, so the "Exam week" event does not add to it;
    // x-2 is already past.
    storeExam("x-1", QDate(2026, 6, 10));
    storeExam("x-2", QDate(2026, 5, 1));
    open("/dashboard/calendar");
    auto* dashboard = page<TimetableCalendarDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(timetableCalendarFigures(*dashboard),
              QStringList({"Today's Classes 3", "Upcoming Events 3", "Upcoming Holidays 2", "Upcoming Exams 1"}));

    clock_.set(timetableCalendarOpened.addDays(1)); // the figures are of the day the page is opened
    go("/dashboard/calendar/view");
    go("/dashboard/calendar");
    // On Tuesday 2 June p-4 is the only class and e-1 is over, which leaves e-3 and e-4 as events
    // and e-4 as the holiday. e-5 falls on this very day but is stored with "B".
    EXPECT_EQ(timetableCalendarFigures(*page<TimetableCalendarDashboardScreen>()),
              QStringList({"Today's Classes 1", "Upcoming Events 2", "Upcoming Holidays 1", "Upcoming Exams 1"}));
}

TEST_F(TimetableCalendarScreensTest, AFigureWhoseReadFailsIsLeftOut) {
    storeEvent("e-1", "Holiday", "2026-06-01T00:00:00", "2026-06-01T00:00:00");
    store("exams", "x-bad", DocumentMap{{"name", "No dates"}});
    open("/dashboard/calendar");
    // The exams card is absent rather than showing 0, while the classes card shows a real 0
    // because its read succeeded and found nothing. One failed read leaves the other figures
    // standing.
    EXPECT_EQ(timetableCalendarFigures(*page<TimetableCalendarDashboardScreen>()),
              QStringList({"Today's Classes 0", "Upcoming Events 1", "Upcoming Holidays 1"}));
}

TEST_F(TimetableCalendarScreensTest, TheDashboardsTilesLeadToTheirPagesAndTheToolsToTheAdvancedPage) {
    open("/dashboard/calendar");
    QStringList titles;
    for (HubDashboardCard* tile : page<TimetableCalendarDashboardScreen>()->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    EXPECT_EQ(titles, QStringList({"Calendar view", "Class Timetable", "Teacher Timetable", "Student Timetable",
                                   "Timetable Builder", "Reports", "AI Generator", "AI Optimizer", "Conflict Engine",
                                   "Teacher Sub", "Push Notifs", "Google Sync", "Outlook Sync"}));
    // The first six tiles have pages of their own. The other seven are expected to end at the
    // dashboard's own location.
    const std::vector<std::pair<QString, QString>> targets{{"Calendar view", "/dashboard/calendar/view"},
                                                           {"Class Timetable", "/dashboard/calendar/class"},
                                                           {"Teacher Timetable", "/dashboard/calendar/teacher"},
                                                           {"Student Timetable", "/dashboard/calendar/student"},
                                                           {"Timetable Builder", "/dashboard/calendar/builder"},
                                                           {"Reports", "/dashboard/calendar/reports"},
                                                           {"AI Generator", "/dashboard/calendar"},
                                                           {"AI Optimizer", "/dashboard/calendar"},
                                                           {"Conflict Engine", "/dashboard/calendar"},
                                                           {"Teacher Sub", "/dashboard/calendar"},
                                                           {"Push Notifs", "/dashboard/calendar"},
                                                           {"Google Sync", "/dashboard/calendar"},
                                                           {"Outlook Sync", "/dashboard/calendar"}};
    for (const auto& [title, target] : targets) {
        // The detour leaves the dashboard first, so each round clicks a tile on a page that has
        // just been opened, wherever the last click led.
        go("/dashboard/calendar/student");
        go("/dashboard/calendar");
        for (HubDashboardCard* tile : page<TimetableCalendarDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(location(), target) << title.toStdString();
    }
}

} // namespace
} // namespace morvik
