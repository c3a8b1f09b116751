#include "app/features/timetable_calendar/presentation/teacher_timetable_screen.h"

#include "timetable_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::TimetableCalendarScreensTest;

TEST_F(TimetableCalendarScreensTest, TheTeacherTimetableIsOfTheSignedInUser) {
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    storePeriod("p-2", "cls-2", "sec-b", "Friday", "teacher_1");
    storePeriod("p-3", "cls-3", "sec-c", "Friday", "teacher-7", "B");
    open("/dashboard/calendar/teacher");
    auto* screen = page<TeacherTimetableScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTexts(*screen->contentSlot()),
              QStringList({"math-p-1 - Monday / 09:00 to 09:45 | Class: cls-1 sec-a | Room: Rp-1"}));
}

TEST_F(TimetableCalendarScreensTest, AnUnreadablePeriodIsTheTimetablesError) {
    store("timetable_periods", "p-bad", DocumentMap{{"teacherId", "teacher-7"}});
    open("/dashboard/calendar/teacher");
    EXPECT_EQ(slotMessage(*page<TeacherTimetableScreen>()->contentSlot()), "Error: \"id\" is not a text");
}

} // namespace
} // namespace morvik
