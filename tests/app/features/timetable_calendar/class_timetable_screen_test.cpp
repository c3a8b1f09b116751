/*
 * Checks which periods the class timetable page lists when nobody has picked a class or section.
 * The tests fill the store, open the page and compare the text in its slot, first with several
 * classes and sections to choose from, then with the class or its section absent.
 */
#include "app/features/timetable_calendar/presentation/class_timetable_screen.h"

#include "timetable_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::TimetableCalendarScreensTest;

// cls-0 sorts before cls-1 but is stored with "B", and sec-a belongs to cls-2, so the page settles
// on cls-1 and sec-b. That leaves out p-3 and p-4. p-2 is stored before p-1, yet Monday's row
// comes first.
TEST_F(TimetableCalendarScreensTest, TheClassTimetableIsOfTheSchoolsFirstClassAndThatClassesFirstSection) {
    storeClass("cls-1");
    storeClass("cls-2");
    storeClass("cls-0", "B");
    storeSection("sec-a", "cls-2");
    storeSection("sec-b", "cls-1");
    storeSection("sec-c", "cls-1");
    storeSubject("math-p-1", "Mathematics");
    storeSubject("math-p-2", "Physics");
    storeTeacher("teacher-3", "Meena", "Iyer");
    // No teacher-2 is stored, so this row carries the id inside its not-found text.
    storePeriod("p-2", "cls-1", "sec-b", "Tuesday", "teacher-2");
    storePeriod("p-1", "cls-1", "sec-b", "Monday", "teacher-3");
    storePeriod("p-3", "cls-1", "sec-c", "Monday");
    storePeriod("p-4", "cls-2", "sec-a", "Monday");
    open("/dashboard/calendar/class");
    auto* screen = page<ClassTimetableScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(
        rowTexts(*screen->contentSlot()),
        QStringList({"Mathematics - Monday / 09:00 to 09:45 | Room: Rp-1 | Teacher: Meena Iyer",
                     "Physics - Tuesday / 09:00 to 09:45 | Room: Rp-2 | Teacher: Teacher not found (teacher-2)"}));
}

TEST_F(TimetableCalendarScreensTest, TheClassTimetableHasNoPeriodsWithoutAClassOrASection) {
    storePeriod("p-1", "cls-1", "sec-a", "Monday");
    open("/dashboard/calendar/class");
    EXPECT_EQ(slotMessage(*page<ClassTimetableScreen>()->contentSlot()), "No periods scheduled.");
    storeClass("cls-1");
    // Going to another page and back opens the timetable again, now with a class stored.
    go("/dashboard/calendar/student");
    go("/dashboard/calendar/class");
    EXPECT_EQ(slotMessage(*page<ClassTimetableScreen>()->contentSlot()), "No periods scheduled.")
        << "a class without a section";
}

} // namespace
} // namespace morvik
