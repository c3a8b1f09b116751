/*
 * Drives the visitor desk through a real window: the dashboard with its counts, tiles and
 * shortcuts, and the three register lists behind it. Each test stores raw documents, navigates to
 * a path and reads what the page shows. Since records are written straight to the store, a test
 * that adds some after a list was opened leaves the page and returns before checking it. The three
 * lists share one parameterised test, whose table holds their texts, sample records and required
 * keys.
 */
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/features/visitors/presentation/visitor_register_screens.h"
#include "app/features/visitors/presentation/visitors_dashboard_screen.h"
#include "app/features/visitors/presentation/visitors_providers.h"

#include "front_office_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace morvik::testing;

// Has no status, so its card is expected to show the default "In Campus".
DocumentMap gateVisitor(const QString& school, const QString& name) {
    return {{"schoolId", school},          {"name", name},
            {"mobile", "9876543210"},      {"purpose", "Admission Enquiry"},
            {"personToMeet", "Principal"}, {"entryTime", "2026-06-01T09:30:00.000"}};
}

DocumentMap gatePass(const QString& school) {
    return {{"schoolId", school},
            {"studentName", "Meena"},
            {"className", "10"},
            {"section", "A"},
            {"reason", "Medical Emergency"},
            {"approvedBy", "Class Teacher"},
            {"exitTime", "2026-06-01T11:00:00.000"},
            {"guardianName", "Suresh"},
            {"guardianMobile", "9000000000"}};
}

// Carries a status of its own, "Out", unlike the other two sample records.
DocumentMap staffExit(const QString& school) {
    return {{"schoolId", school},
            {"staffName", "Mr. Rao"},
            {"department", "Science"},
            {"purpose", "Bank Work"},
            {"exitTime", "2026-06-01T12:00:00.000"},
            {"approvedBy", "Principal"},
            {"status", "Out"}};
}

TEST(VisitorsDashboardScreen, CountsEveryRecordAndItsTilesAndShortcutsReachTheirRoutes) {
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    env.store("visitor_entries", "e1", gateVisitor("A", "Asha"));
    env.store("visitor_entries", "e2", gateVisitor("A", "Bala"));
    env.store("visitor_entries", "b1", gateVisitor("B", "Elsewhere"));
    env.store("visitor_gatepasses", "g1", gatePass("A"));
    env.go("/dashboard/facilities/visitors");
    auto* screen = env.page<VisitorsDashboardScreen>();
    ASSERT_NE(screen, nullptr);
    DeskDashboard& dashboard = *screen->dashboard();
    // Two visitors and one pass of school A and no staff exit give "2", "1" and "0". The visitor
    // of school B is not counted.
    EXPECT_EQ(QStringList({dashboard.countText(0), dashboard.countText(1), dashboard.countText(2)}),
              QStringList({"2", "1", "0"}));
    EXPECT_EQ(dashboard.actionTiles().front()->width(), 180);

    const QStringList tileRoutes{"/dashboard/facilities/visitors/register", "/dashboard/facilities/visitors/gate-pass",
                                 "/dashboard/facilities/visitors/staff-exit", "/dashboard/facilities/visitors/reports"};
    // Each tap leaves the dashboard, so every round navigates back and fetches the page and its
    // tiles again. The paths stand in the order of the tiles.
    for (int i = 0; i < tileRoutes.size(); ++i) {
        env.go("/dashboard/facilities/visitors");
        tap(*env.page<VisitorsDashboardScreen>()->dashboard()->actionTiles()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(env.location(), tileRoutes[i]);
    }

    const struct {
        const char* label;
        const char* location;
    } shortcuts[] = {
        {"Visitor Photo & ID Proof Image", "/dashboard/facilities/visitors"},
        {"QR Visitor Pass", "/dashboard/attendance/qr"},
        {"Face Recognition Integration", "/dashboard/attendance/face"},
        {"Visitor Badge Printing", "/dashboard/facilities/visitors"},
        {"SMS / WhatsApp Notification", "/dashboard/communications/compose"},
        {"Security Mobile App", "/dashboard/facilities/visitors"}, // no page: stays and says so
    };
    for (const auto& shortcut : shortcuts) {
        env.go("/dashboard/facilities/visitors");
        QPushButton* button = nullptr;
        // Buttons are matched by accessible name because the text holds doubled ampersands. Qt
        // takes a single & as the mark of a shortcut key, so "Photo & ID" has to be set as "Photo
        // && ID" to be drawn as written.
        for (QPushButton* each : env.page<VisitorsDashboardScreen>()->dashboard()->shortcutButtons())
            if (each->accessibleName() == shortcut.label) button = each;
        ASSERT_NE(button, nullptr) << shortcut.label;
        EXPECT_EQ(button->text().replace("&&", "&"), shortcut.label) << "shown as written";
        button->click();
        drainEvents();
        EXPECT_EQ(env.location(), shortcut.location) << shortcut.label;
        // Compares two truth values, so the check fails both when the message is missing for
        // "Security Mobile App" and when it appears for one of the other five.
        EXPECT_EQ(env.snackMessage() == QStringLiteral("Not available in this program"),
                  QString::fromLatin1(shortcut.label) == "Security Mobile App")
            << shortcut.label;
    }
}

// The pass lacks its required reason, so reading that register fails and its count is "0" although
// a document is stored. The visitor count stays "1": a failure in one register does not touch the
// other.
TEST(VisitorsDashboardScreen, AFailingRegisterCountsZero) {
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    env.store("visitor_entries", "e1", gateVisitor("A", "Asha"));
    DocumentMap broken = gatePass("A");
    broken.remove("reason");
    env.store("visitor_gatepasses", "g1", broken);
    env.go("/dashboard/facilities/visitors");
    DeskDashboard& dashboard = *env.page<VisitorsDashboardScreen>()->dashboard();
    EXPECT_EQ(dashboard.countText(0), "1");
    EXPECT_EQ(dashboard.countText(1), "0");
}

// What one register list needs for the shared test. The empty text also answers a search without a
// hit, and the add label is also the title of the form. The broken key must be a required one,
// since the expected error names it.
struct GateScreenCase {
    const char* route;
    const char* collection;
    DocumentMap (*record)(const QString& school);
    const char* emptyText;
    const char* addLabel;
    QString card;
    const char* trailingButton;
    const char* brokenKey;
};

// Fixes the name so that the function fits the record pointer of the table, which passes a school
// and nothing else.
DocumentMap gateVisitorA(const QString& school) {
    return gateVisitor(school, "Asha");
}

class GateRegisterScreens : public ::testing::TestWithParam<GateScreenCase> {};

TEST_P(GateRegisterScreens, ListTheRegisterSearchItAndOpenTheEntryForm) {
    const GateScreenCase& c = GetParam();
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    env.go(c.route);
    auto* list = env.window->currentPage()->findChild<RegisterListScreen*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shownListText(*list), c.emptyText);

    env.store(c.collection, "r1", c.record("A"));
    env.store(c.collection, "rb", c.record("B"));
    // The records were stored behind the open page's back. Going to the dashboard and returning
    // makes the list read them, and it must then be looked up again, since the old pointer belongs
    // to the page that was left.
    env.go("/dashboard/facilities/visitors");
    env.go(c.route);
    list = env.window->currentPage()->findChild<RegisterListScreen*>();
    // Both records have the same texts, so a single card shows that the one of school B was left
    // out.
    EXPECT_EQ(shownCards(*list), QStringList({c.card}));

    list->searchField()->lineEdit()->setFocus();
    // "zzz" occurs in no card. Clearing the field afterwards must bring the card back without a
    // new visit to the page.
    QTest::keyClicks(list->searchField()->lineEdit(), "zzz");
    drainEvents();
    EXPECT_EQ(shownListText(*list), c.emptyText) << "no card holds the text";
    list->searchField()->lineEdit()->clear();
    drainEvents();
    EXPECT_EQ(shownCards(*list), QStringList({c.card}));

    EXPECT_EQ(list->addButton()->text(), c.addLabel);
    list->addButton()->click();
    drainEvents();
    auto* form = env.window->currentPage()->findChild<RegisterEntryDialog*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), c.addLabel);
    // Cancelling the form must store nothing. The ids are read from the whole collection, so r1
    // and the other school's rb are both expected.
    form->reject();
    drainEvents();
    EXPECT_EQ(env.storedIds(c.collection), QStringList({"r1", "rb"}));
    EXPECT_EQ(trailingButtonLabel(*list, 0), c.trailingButton);

    // r1 is still valid beside the broken r2, yet the page must show the error in place of the
    // cards. For the visitors the text is: Error: "mobile" is not a text.
    DocumentMap broken = c.record("A");
    broken.remove(c.brokenKey);
    env.store(c.collection, "r2", broken);
    env.go("/dashboard/facilities/visitors");
    env.go(c.route);
    list = env.window->currentPage()->findChild<RegisterListScreen*>();
    EXPECT_EQ(shownListText(*list), QStringLiteral("Error: \"%1\" is not a text").arg(c.brokenKey));
}

// The test names come from the collection names with underscores removed, so "visitor_entries"
// becomes "visitorentries".
INSTANTIATE_TEST_SUITE_P(
    Registers, GateRegisterScreens,
    ::testing::Values(
        GateScreenCase{"/dashboard/facilities/visitors/register", "visitor_entries", gateVisitorA,
                       "No visitors logged yet.", "New Visitor",
                       "Asha - Admission Enquiry / Mobile: 9876543210 | To Meet: Principal | Status: In Campus",
                       "Mark Exit", "mobile"},
        GateScreenCase{"/dashboard/facilities/visitors/gate-pass", "visitor_gatepasses", gatePass,
                       "No gate passes issued.", "Issue Gate Pass",
                       "Meena (10-A) / Reason: Medical Emergency | Approved By: Class Teacher", "Mark Return",
                       "reason"},
        GateScreenCase{"/dashboard/facilities/visitors/staff-exit", "visitor_staffexits", staffExit,
                       "No staff exits logged.", "Log Staff Exit",
                       "Mr. Rao (Science) / Purpose: Bank Work | Approved By: Principal", "Mark Return", "purpose"}),
    [](const auto& info) { return std::string(QString(info.param.collection).remove('_').toStdString()); });

TEST(VisitorRegisterScreen, APreviewingSuperAdministratorSeesThePreviewedSchool) {
    // The user has no school, so the previewed school B decides: Bala is listed and Asha of school
    // A is not.
    FrontOfficeEnvironment env(AppUser{.uid = "root", .role = UserRole::superAdmin}, QStringLiteral("B"));
    env.store("visitor_entries", "a1", gateVisitor("A", "Asha"));
    env.store("visitor_entries", "b1", gateVisitor("B", "Bala"));
    env.go("/dashboard/facilities/visitors/register");
    auto* screen = env.page<VisitorRegisterScreen>();
    ASSERT_NE(screen, nullptr);
    const QStringList cards = shownCards(*screen->list());
    ASSERT_EQ(cards.size(), 1);
    EXPECT_TRUE(cards.front().startsWith("Bala - ")) << cards.front().toStdString();
}

// With neither an own nor a previewed school, the page shows the same text as an empty register
// and not an error.
TEST(VisitorRegisterScreen, WithoutASchoolInEffectShowsTheEmptyTextAndReadsNothing) {
    FrontOfficeEnvironment env(AppUser{.uid = "root", .role = UserRole::superAdmin});
    env.store("visitor_entries", "e0", gateVisitor("", "Shared"));
    env.go("/dashboard/facilities/visitors/register");
    EXPECT_EQ(shownListText(*env.page<VisitorRegisterScreen>()->list()), "No visitors logged yet.");
}

} // namespace
} // namespace morvik
