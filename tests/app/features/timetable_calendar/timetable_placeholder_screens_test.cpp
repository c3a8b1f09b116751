/*
 * Opens the timetable pages through the harness's navigation and compares the text on their
 * labels, then clicks each of three report tiles and checks that the location is the calendar page
 * again.
 */
#include "app/features/timetable_calendar/presentation/timetable_placeholder_screens.h"
#include "app/features/timetable_calendar/presentation/timetable_reports_screen.h"

#include "timetable_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::TimetableCalendarScreensTest;

TEST_F(TimetableCalendarScreensTest, TheStandInPagesShowTheirTextsAndTheReportsLeadBack) {
    open("/dashboard/calendar/student");
    EXPECT_EQ(page<StudentTimetableScreen>()->findChild<QLabel*>()->text(),
              "Student / Parent view of the class timetable goes here.");
    go("/dashboard/calendar/builder");
    EXPECT_EQ(page<TimetableBuilderScreen>()->findChild<QLabel*>()->text(),
              "Drag and drop timetable builder interface goes here.\n(Create/Edit/Delete Periods)");
    for (const char* title : {"Export Class Schedule (PDF)", "Teacher Workload Report", "Master Timetable Report"}) {
        // A click leaves the reports page, so each pass navigates there again and finds its tile
        // by title instead of reusing a pointer from the earlier pass.
        go("/dashboard/calendar/reports");
        ListTile* row = nullptr;
        for (ListTile* tile : page<TimetableReportsScreen>()->findChildren<ListTile*>())
            if (tile->title() == title) row = tile;
        // A fatal check, because the click below dereferences the tile.
        ASSERT_NE(row, nullptr) << title;
        QTest::mouseClick(row->card(), Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(location(), "/dashboard/calendar") << title;
    }
}

} // namespace
} // namespace morvik
