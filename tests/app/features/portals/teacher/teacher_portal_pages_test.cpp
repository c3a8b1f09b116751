/*
 * Opens the teacher portal's pages by path and checks the rows they show and where a click leads.
 * Two tables hold the expectations: menu pages, whose rows navigate, and sample pages, whose rows
 * stay put and whose floating button, where there is one, navigates. Each table entry goes through
 * the same steps: go to the path, fetch the page on show, compare its tiles, click through the
 * shared tap helper and read the location back. The last test looks closer at the profile page, by
 * its own type.
 */
#include "app/features/portals/presentation/teacher/teacher_portal_profile_screen.h"

#include "app/core/presentation/widgets/list_tile.h"

#include "../desk_portal_screens.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::DeskPortalScreens;

// Taps row `index` of the fixed page shown: its card, or the surface around a plain row.
void teacherTapFixedRow(DeskPortalScreens& env, int index) {
    // A failed assertion returns from this helper alone: the calling test goes on, with the
    // failure recorded, and its next location check runs on whatever is shown.
    auto* page = env.page<PortalFixedPage>();
    ASSERT_TRUE(page);
    testing::deskPortalClick(*page->rowSurfaces().at(static_cast<size_t>(index)));
}

struct TeacherMenuCase {
    const char* page;
    QStringList rows;
    const char* target;
    const char* firstTarget; // where the first row leads
};

TEST(TeacherPortalMenus, EveryRowGoesToThePagesOneTargetAndCreateHomeworkToItsForm) {
    const TeacherMenuCase cases[] = {
        {"/dashboard/teacher/attendance",
         {"Take Student Attendance", "Today's Attendance", "My Attendance", "Attendance Reports"},
         "/dashboard/attendance/students",
         "/dashboard/attendance/students"},
        {"/dashboard/teacher/homework",
         {"Create Homework", "My Homework", "Student Submissions", "Pending Submissions", "Checked Homework"},
         "/dashboard/academics/homework",
         "/dashboard/academics/homework/new"},
    };
    DeskPortalScreens env(testing::deskPortalUser(UserRole::teacher, QStringLiteral("t-1")));
    for (const TeacherMenuCase& c : cases) {
        SCOPED_TRACE(c.page);
        for (int index = 0; index < c.rows.size(); ++index) {
            // The previous tap has left the menu, so the page is opened and fetched again for each
            // row; a pointer kept from the last round would belong to a page already navigated
            // away from.
            env.go(QString::fromLatin1(c.page));
            auto* page = env.page<PortalFixedPage>();
            ASSERT_TRUE(page);
            EXPECT_FALSE(page->sampleLine()) << "a menu is no sample";
            // Stops the test on a wrong count, since the next line indexes the tiles by the
            // expected rows.
            ASSERT_EQ(page->rowTiles().size(), static_cast<size_t>(c.rows.size()));
            EXPECT_EQ(page->rowTiles()[static_cast<size_t>(index)]->title(), c.rows[index]);
            teacherTapFixedRow(env, index);
            // On the homework page row 0, "Create Homework", must land on the form's path and rows
            // 1 to 4 on the list's; on the attendance page both targets are the same, so all four
            // rows agree.
            EXPECT_EQ(env.location(), index == 0 ? c.firstTarget : c.target) << c.rows[index].toStdString();
        }
    }
}

struct TeacherSampleCase {
    const char* page;
    QStringList titles;
    const char* floatingTarget; // none without a floating button
};

TEST(TeacherPortalSamplePages, ShowTheirRowsUnderTheSampleLineAndOnlyTheFloatingButtonLeads) {
    const TeacherSampleCase cases[] = {
        {"/dashboard/teacher/profile", {"Email", "Phone", "Address", "Employee ID"}, nullptr},
        {"/dashboard/teacher/assignments",
         {"Algebra Assignment 1", "Trigonometry Basics"},
         "/dashboard/academics/homework"},
        {"/dashboard/teacher/results",
         {"Class 10A - Midterm Exams", "Class 9B - Monthly Test"},
         "/dashboard/academics/examination"},
        {"/dashboard/teacher/timetable",
         {"09:00 AM - 09:45 AM", "10:00 AM - 10:45 AM", "11:00 AM - 11:45 AM"},
         nullptr},
        {"/dashboard/teacher/library", {"Advanced Calculus", "Fundamentals of Physics"}, nullptr},
        {"/dashboard/teacher/salary", {"August 2023", "July 2023"}, nullptr},
        {"/dashboard/teacher/notifications", {"Staff Meeting Tomorrow", "Holiday Announcement"}, nullptr},
        {"/dashboard/teacher/messages", {"Parent: Rahul Verma", "Principal"}, "/dashboard/chat"},
    };
    // The sample pages are opened as a class teacher, the menus above as a plain teacher, so both
    // roles are seen to reach teacher paths.
    DeskPortalScreens env(testing::deskPortalUser(UserRole::classTeacher, QStringLiteral("t-2")));
    for (const TeacherSampleCase& c : cases) {
        SCOPED_TRACE(c.page);
        const QString path = QString::fromLatin1(c.page);
        env.go(path);
        auto* page = env.page<PortalFixedPage>();
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->sampleLine());
        EXPECT_EQ(page->sampleLine()->text(), portalSampleLine);
        QStringList titles;
        for (const ListTile* tile : page->rowTiles())
            titles << tile->title();
        EXPECT_EQ(titles, c.titles);
        // One visit serves all the rows because a tap must not navigate; if one did, the page
        // would be gone and the taps after it would fail too.
        for (int index = 0; index < titles.size(); ++index) {
            teacherTapFixedRow(env, index);
            EXPECT_EQ(env.location(), path) << "an inert row: " << titles[index].toStdString();
        }
        // The search covers all descendants, so a stray button anywhere in the page breaks the
        // count: 1 with a floating target, 0 without.
        EXPECT_EQ(page->findChildren<QPushButton*>().size(), c.floatingTarget ? 1 : 0) << "the only control";
        if (!c.floatingTarget) continue;
        // Clicked last, as it leaves the page that the checks above still read.
        testing::deskPortalClick(*page->floatingButton());
        EXPECT_EQ(env.location(), c.floatingTarget);
    }
}

TEST(TeacherPortalSamplePages, TheProfileShowsTheSampleTeacher) {
    DeskPortalScreens env(testing::deskPortalUser(UserRole::teacher, QStringLiteral("t-1")));
    env.go(QStringLiteral("/dashboard/teacher/profile"));
    auto* page = env.page<TeacherPortalProfileScreen>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("teacherProfileName"))->text(), teacherPortalSampleName);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("teacherProfileTitle"))->text(), "Senior Mathematics Teacher");
    // Index 3 is the fourth row, "Employee ID" in the table of sample pages.
    EXPECT_EQ(page->rowTiles()[3]->subtitle(), "EMP-2023-045");
}

} // namespace
} // namespace morvik
