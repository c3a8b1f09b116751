/*
 * Checks whose periods the teacher timetable page lists, how a row reads when the records it
 * refers to are absent, and what appears when a period cannot be read. Each test fills the store
 * before it opens the page, then compares the text in the page's slot.
 */
#include "app/features/timetable_calendar/presentation/teacher_timetable_screen.h"

#include "timetable_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::TimetableCalendarScreensTest;

TEST_F(TimetableCalendarScreensTest, TheTeacherTimetableIsOfTheSignedInUser) {
    storeClass("cls-1");
    storeSection("sec-a", "cls-1");
    storeSubject("math-p-1", "Mathematics");
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    // p-2 names another teacher and p-3 is stored with "B", so p-1 is the one row expected.
    storePeriod("p-2", "cls-2", "sec-b", "Friday", "teacher_1");
    storePeriod("p-3", "cls-3", "sec-c", "Friday", "teacher-7", "B");
    open("/dashboard/calendar/teacher");
    auto* screen = page<TeacherTimetableScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTexts(*screen->contentSlot()),
              QStringList({"Mathematics - Monday / 09:00 to 09:45 | Class: Class cls-1 Section sec-a | Room: Rp-1"}));
}

// A subject, class or section since removed is named as not found, never by its bare id.
TEST_F(TimetableCalendarScreensTest, ATeachersPeriodNamesWhatIsGoneAsNotFound) {
    // Nothing but the period is stored, so the subject, class and section lookups all miss, and
    // the row still appears.
    storePeriod("p-1", "cls-9", "sec-9", "Monday");
    open("/dashboard/calendar/teacher");
    EXPECT_EQ(rowTexts(*page<TeacherTimetableScreen>()->contentSlot()),
              QStringList({"Subject not found (math-p-1) - Monday / 09:00 to 09:45 | Class: Class not found (cls-9) "
                           "Section not found (sec-9) | Room: Rp-1"}));
}

TEST_F(TimetableCalendarScreensTest, AnUnreadablePeriodIsTheTimetablesError) {
    // The document has a teacherId but no "id", so reading it fails and the slot shows that
    // failure's message in place of rows.
    store("timetable_periods", "p-bad", DocumentMap{{"teacherId", "teacher-7"}});
    open("/dashboard/calendar/teacher");
    EXPECT_EQ(slotMessage(*page<TeacherTimetableScreen>()->contentSlot()), "Error: \"id\" is not a text");
}

} // namespace
} // namespace morvik
