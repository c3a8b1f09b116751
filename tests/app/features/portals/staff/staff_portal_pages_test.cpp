/*
 * Checks the fixed staff pages: what they show, where their rows and buttons lead, and what they
 * hold back from roles that may not follow a link. One test walks a table of pages as the school's
 * administrator and clicks each row, row button and floating button. Another compares sample texts
 * and figures. The last runs once per role and compares the offered buttons, rows and targets with
 * a table of flags. The pages share the PortalFixedPage interface, whose tiles, surfaces and
 * buttons are indexed by row, so one loop can serve them all.
 */
#include "app/features/portals/presentation/staff/staff_portal_pages.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "../desk_portal_screens.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>

namespace morvik {
namespace {

using testing::DeskPortalScreens;
using testing::drainEvents;

// What each staff page leads to: its rows, its row buttons and its floating button, each a target or
// nothing; the rows of a sample page show under the sample line.
struct StaffPageCase {
    // The route of the page, which is also where a click on something inert must leave the user.
    const char* page;
    bool sample;
    // The exact number of rows expected, and so the number of times the row loop runs.
    int rows;
    // Null means that a click on the row leaves the location unchanged.
    const char* rowTarget;
    // Null means that the rows have no button at all, not a button that does nothing.
    const char* buttonTarget;
    const char* floatingTarget;
};

TEST(StaffPortalPages, EveryRowButtonAndFloatingButtonLeadsToItsTargetAndTheRestIsInert) {
    const StaffPageCase cases[] = {
        {"/dashboard/staff/admissions", true, 5, nullptr, "/dashboard/admissions", "/dashboard/admissions"},
        {"/dashboard/staff/finance", true, 3, nullptr, nullptr, nullptr},
        {"/dashboard/staff/library", false, 3, "/dashboard/library", nullptr, nullptr},
        {"/dashboard/staff/salary", true, 12, nullptr, "/dashboard/hr/payroll", nullptr},
        {"/dashboard/staff/notifications", true, 5, nullptr, nullptr, nullptr},
        {"/dashboard/staff/messages", true, 8, "/dashboard/chat", nullptr, "/dashboard/chat"},
    };
    // The school's administrator, whom the gate lets into every page these lead to.
    DeskPortalScreens env(testing::deskPortalUser(UserRole::schoolAdmin, QStringLiteral("admin-1")));
    for (const StaffPageCase& c : cases) {
        SCOPED_TRACE(c.page);
        const QString path = QString::fromLatin1(c.page);
        for (int index = 0; index < c.rows; ++index) {
            // A click may have left the page, so it is opened again before each one and its
            // widgets are fetched anew.
            env.go(path);
            auto* page = env.page<PortalFixedPage>();
            ASSERT_TRUE(page);
            EXPECT_EQ(page->sampleLine() != nullptr, c.sample);
            ASSERT_EQ(page->rowTiles().size(), static_cast<size_t>(c.rows));
            testing::deskPortalClick(*page->rowSurfaces()[static_cast<size_t>(index)]);
            // For a row of the library this expects /dashboard/library; for a row of the salary
            // page, which has no row target, the salary page's own path.
            EXPECT_EQ(env.location(), c.rowTarget ? QString::fromLatin1(c.rowTarget) : path) << "row " << index;
            env.go(path);
            // rowButtons() keeps an entry for each row, null where there is no button, so the row
            // index fits it too.
            QPushButton* button = env.page<PortalFixedPage>()->rowButtons()[static_cast<size_t>(index)];
            EXPECT_EQ(button != nullptr, c.buttonTarget != nullptr) << "row " << index;
            // With no button expected and none found, there is nothing to click for this row.
            if (!button) continue;
            testing::deskPortalClick(*button);
            EXPECT_EQ(env.location(), c.buttonTarget) << "button " << index;
        }
        env.go(path);
        QPushButton* floating = env.page<PortalFixedPage>()->floatingButton();
        EXPECT_EQ(floating != nullptr, c.floatingTarget != nullptr);
        if (!floating) continue;
        testing::deskPortalClick(*floating);
        EXPECT_EQ(env.location(), c.floatingTarget);
    }
}

TEST(StaffPortalPages, ShowTheirFixedTextsAndFigures) {
    DeskPortalScreens env(testing::deskPortalUser(UserRole::schoolAdmin, QStringLiteral("admin-1")));
    env.go(QStringLiteral("/dashboard/staff/salary"));
    auto* salary = env.page<StaffPortalSalaryScreen>();
    ASSERT_TRUE(salary);
    EXPECT_EQ(salary->findChild<QLabel*>(QStringLiteral("staffSalaryFigure"))->text(), "$3,200.00");
    // The months run backwards: twelve rows, with Month 12 first and Month 1 last.
    EXPECT_EQ(salary->rowTiles().front()->title(), "Month 12");
    EXPECT_EQ(salary->rowTiles().back()->title(), "Month 1");
    EXPECT_EQ(salary->rowButtons().front()->text(), "Payslip");

    env.go(QStringLiteral("/dashboard/staff/finance"));
    auto* finance = env.page<StaffPortalFinanceScreen>();
    ASSERT_TRUE(finance);
    EXPECT_EQ(finance->findChild<QLabel*>(QStringLiteral("staffFinanceFigure"))->text(), "$4,500.00");
    testing::deskPortalClick(*finance->findChild<QPushButton*>(QStringLiteral("staffFinanceReport")));
    EXPECT_EQ(env.location(), "/dashboard/financials");

    env.go(QStringLiteral("/dashboard/staff/library"));
    auto* library = env.page<StaffPortalLibraryScreen>();
    ASSERT_TRUE(library);
    library->findChild<MorvikTextField*>(QStringLiteral("staffLibrarySearch"))->setText(QStringLiteral("Physics"));
    drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/staff/library") << "typing leads nowhere";
    // The search text does not filter the rows: all three remain after "Physics" is typed.
    EXPECT_EQ(library->rowTiles().size(), 3u);

    env.go(QStringLiteral("/dashboard/staff/admissions"));
    auto* admissions = env.page<StaffPortalAdmissionsScreen>();
    ASSERT_TRUE(admissions);
    EXPECT_EQ(admissions->rowTiles().front()->title(), "Applicant 1");
    EXPECT_EQ(admissions->rowTiles().front()->subtitle(), "Status: Pending Review");

    env.go(QStringLiteral("/dashboard/staff/messages"));
    auto* messages = env.page<StaffPortalMessagesScreen>();
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->rowTiles().size(), 8u);
    // Names count from 1 and rows from 0, so row 7 is User 8 and its lead shows U8.
    EXPECT_EQ(messages->rowTiles()[7]->title(), "User 8");
    EXPECT_EQ(messages->content().rows[7].lead.content, "U8");
}

// What the staff pages offer a role: only the ways on that the route gate lets the role into; the
// sample rows stay, without their buttons where their destination is closed.
struct StaffPortalOfferCase {
    // The role signed in; the flags after it say which ways on are open to it.
    UserRole role;
    bool admissions;
    // Covers the report button alone; the finance figure is expected for each role.
    bool financeReport;
    // Decides whether the library rows are there at all, since these go away instead of staying
    // inert.
    bool library;
    bool payslip;
    bool chat;
};

class StaffPortalOffers : public ::testing::TestWithParam<StaffPortalOfferCase> {};

TEST_P(StaffPortalOffers, OfferOnlyTheWaysTheRoleMayTake) {
    const StaffPortalOfferCase& c = GetParam();
    DeskPortalScreens env(testing::deskPortalUser(c.role, QStringLiteral("staff-1")));
    // The list has an entry per row even where buttons are withheld, so its size would give the
    // rows. Counting the entries that are not null gives the buttons.
    const auto buttons = [](const PortalFixedPage& page) {
        return std::count_if(page.rowButtons().begin(), page.rowButtons().end(),
                             [](const QPushButton* button) { return button != nullptr; });
    };

    env.go(QStringLiteral("/dashboard/staff/admissions"));
    auto* admissions = env.page<StaffPortalAdmissionsScreen>();
    ASSERT_TRUE(admissions);
    EXPECT_EQ(admissions->rowTiles().size(), 5u);
    // The five applicants stay for each role; their buttons come all together or not at all.
    EXPECT_EQ(buttons(*admissions), c.admissions ? 5 : 0);
    EXPECT_EQ(admissions->floatingButton() != nullptr, c.admissions);
    if (!c.admissions) {
        testing::deskPortalClick(*admissions->rowSurfaces().front());
        EXPECT_EQ(env.location(), "/dashboard/staff/admissions") << "an applicant row stays inert";
    }

    env.go(QStringLiteral("/dashboard/staff/finance"));
    auto* finance = env.page<StaffPortalFinanceScreen>();
    ASSERT_TRUE(finance);
    EXPECT_EQ(finance->findChild<QLabel*>(QStringLiteral("staffFinanceFigure"))->text(), "$4,500.00");
    EXPECT_EQ(finance->findChild<QPushButton*>(QStringLiteral("staffFinanceReport")) != nullptr, c.financeReport);

    env.go(QStringLiteral("/dashboard/staff/library"));
    auto* library = env.page<StaffPortalLibraryScreen>();
    ASSERT_TRUE(library);
    // A role without access to the library gets no rows, while the search field checked next
    // stays.
    EXPECT_EQ(library->rowTiles().size(), c.library ? 3u : 0u);
    EXPECT_TRUE(library->findChild<MorvikTextField*>(QStringLiteral("staffLibrarySearch")));

    env.go(QStringLiteral("/dashboard/staff/salary"));
    auto* salary = env.page<StaffPortalSalaryScreen>();
    ASSERT_TRUE(salary);
    EXPECT_EQ(salary->rowTiles().size(), 12u);
    EXPECT_EQ(buttons(*salary), c.payslip ? 12 : 0);

    env.go(QStringLiteral("/dashboard/staff/messages"));
    auto* messages = env.page<StaffPortalMessagesScreen>();
    ASSERT_TRUE(messages);
    // The sample conversations stay; they lead to the school's chat only where the gate lets the role in.
    ASSERT_EQ(messages->rowTiles().size(), 8u);
    // A closed chat leaves the row in place with an empty target. Both sides are booleans, so the
    // two must disagree with c.chat together.
    EXPECT_EQ(messages->content().rows[0].target.isEmpty(), !c.chat);
    EXPECT_EQ(messages->floatingButton() != nullptr, c.chat);
}

// The flags follow the order of the fields: admissions, finance report, library, payslip, chat.
// The accountant's false, true, false, true, false thus means the finance report and twelve
// payslip buttons, but no admission buttons, library rows or chat.
INSTANTIATE_TEST_SUITE_P(
    Roles, StaffPortalOffers,
    ::testing::Values(StaffPortalOfferCase{UserRole::schoolAdmin, true, true, true, true, true},
                      StaffPortalOfferCase{UserRole::accountant, false, true, false, true, false},
                      StaffPortalOfferCase{UserRole::librarian, false, false, true, false, false},
                      StaffPortalOfferCase{UserRole::receptionist, true, false, false, true, false},
                      StaffPortalOfferCase{UserRole::transportManager, false, false, false, false, false},
                      StaffPortalOfferCase{UserRole::inventoryManager, false, false, false, false, false},
                      StaffPortalOfferCase{UserRole::hrManager, false, false, false, true, false}),
    [](const ::testing::TestParamInfo<StaffPortalOfferCase>& info) {
        // The role's string becomes the end of the test name. GoogleTest needs these to be unique
        // and made of letters, digits and underscores.
        return userRoleString(info.param.role).toStdString();
    });

} // namespace
} // namespace morvik
