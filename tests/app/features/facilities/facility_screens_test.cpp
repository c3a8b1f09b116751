/*
 * Drives the facilities hub and its hostel, transport and visitor lists against a test environment
 * with a signed-in user and a document database. Tests either navigate by location, as a user
 * would, or construct a screen directly from the environment's container. They then compare the
 * shown cards, messages and button labels with exact texts. Documents have to be stored before the
 * screen that shows them is opened.
 */
#include "app/features/facilities/presentation/facilities_dashboard_screen.h"
#include "app/features/facilities/presentation/hostel_list_screen.h"
#include "app/features/facilities/presentation/transport_list_screen.h"
#include "app/features/facilities/presentation/visitor_list_screen.h"

#include "../visitors/front_office_screens_harness.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace morvik::testing;

TEST(FacilitiesDashboardScreen, ItsTilesReachTheTransportDeskTheHostelRoomsAndTheVisitorDesk) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    const QStringList routes{"/dashboard/facilities/transport", "/dashboard/facilities/hostel",
                             "/dashboard/facilities/visitors"};
    // Each tap leaves the hub, so every round goes back to it and looks its tiles up afresh
    // instead of keeping pointers from the earlier visit. Tile i must lead to routes[i], so the
    // order of both matters.
    for (int i = 0; i < routes.size(); ++i) {
        env.go("/dashboard/facilities");
        const auto tiles = env.page<FacilitiesDashboardScreen>()->findChildren<HubDashboardCard*>();
        ASSERT_EQ(tiles.size(), 3);
        tap(*tiles[i]);
        EXPECT_EQ(env.location(), routes[i]);
    }
}

// The tile titles expected for a role, in the order in which the hub shows them.
struct FacilitiesTilesCase {
    UserRole role;
    std::vector<const char*> shown;

    // GoogleTest finds this by argument-dependent lookup and prints the role's name for a failing
    // case, instead of the raw bytes of the struct.
    friend void PrintTo(const FacilitiesTilesCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class FacilitiesTilesByRole : public ::testing::TestWithParam<FacilitiesTilesCase> {};

// The hub admits the holders of transportView or visitorsView; each tile shows only to those the gate
// admits to its list, so that no tile leads to "/unauthorized".
TEST_P(FacilitiesTilesByRole, ShowOnlyTheListsTheRoleMayOpen) {
    const FacilitiesTilesCase& c = GetParam();
    FrontOfficeEnvironment env(AppUser{.uid = "u-a", .role = c.role, .schoolId = QStringLiteral("A")});
    env.go("/dashboard/facilities");
    // When the page is not the hub, the message gives the location where navigation ended up.
    ASSERT_NE(env.page<FacilitiesDashboardScreen>(), nullptr) << env.location().toStdString();
    QStringList titles;
    for (const HubDashboardCard* tile : env.page<FacilitiesDashboardScreen>()->findChildren<HubDashboardCard*>())
        titles << tile->options().title;
    QStringList expected;
    for (const char* title : c.shown)
        expected << QString::fromLatin1(title);
    // Compares whole lists, so an extra tile, a missing one or a changed order fails alike.
    EXPECT_EQ(titles, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FacilitiesTilesByRole,
    ::testing::Values(FacilitiesTilesCase{UserRole::principal, {"Transport Routes", "Hostel Rooms", "Visitor Log"}},
                      FacilitiesTilesCase{UserRole::transportManager, {"Transport Routes", "Hostel Rooms"}},
                      FacilitiesTilesCase{UserRole::receptionist, {"Visitor Log"}}));

TEST(HostelListScreen, ListsTheRoomsAndShowsAFailureWithItsKind) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    env.go("/dashboard/facilities/hostel");
    EXPECT_EQ(shownListText(*env.page<HostelListScreen>()->list()), "No rooms found.");
    env.store("hostel_rooms", "h1",
              {{"schoolId", "A"},
               {"buildingName", "North Block"},
               {"roomNumber", "101"},
               {"capacity", 4},
               {"occupiedBeds", 3},
               {"type", "Dorm"}});
    // Going to the hub and back opens the list again, so that it reads the room stored since the
    // first visit.
    env.go("/dashboard/facilities");
    env.go("/dashboard/facilities/hostel");
    EXPECT_EQ(shownCards(*env.page<HostelListScreen>()->list()),
              QStringList({"North Block - Room 101 / Type: Dorm | Capacity: 4 | Occupied: 3"}));
    // This room has no "roomNumber". The valid h1 is still stored, yet the list shows the failure,
    // with its kind in front of the message.
    env.store("hostel_rooms", "h2", {{"schoolId", "A"}, {"buildingName", "South"}});
    env.go("/dashboard/facilities");
    env.go("/dashboard/facilities/hostel");
    EXPECT_EQ(shownListText(*env.page<HostelListScreen>()->list()),
              "Error: ServerFailure: \"roomNumber\" is not a text");
}

TEST(TransportListScreen, ListsTheSimpleRoutesAndFailsOnTheTransportRegistersForm) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    ASSERT_TRUE(env.service()
                    .collection("transport_routes")
                    .doc("r1")
                    .set({{"schoolId", "A"},
                          {"name", "North"},
                          {"vehicleId", "V1"},
                          {"driverName", "Raju"},
                          {"stops", DocumentList{"Gate", "Market"}}}));
    {
        // The block ends this screen's life before r2 is stored; the second screen below then
        // loads both routes from the start.
        TransportListScreen screen(env.container());
        EXPECT_EQ(shownCards(*screen.list()), QStringList({"North / Vehicle: V1 | Driver: Raju\nStops: Gate, Market"}));
    }
    ASSERT_TRUE(env.service()
                    .collection("transport_routes")
                    .doc("r2")
                    .set({{"schoolId", "A"}, {"routeName", "South"}, {"source", "Gate"}}));
    TransportListScreen screen(env.container());
    EXPECT_EQ(shownListText(*screen.list()), "Error: ServerFailure: \"name\" is not a text");
}

TEST(VisitorListScreen, ShowsWhoIsInsideWithAnExitButtonThatChangesNothing) {
    // Fixes local time at UTC+5:30 before the screen formats any time, so the expected texts don't
    // depend on the machine's own zone.
    const ScopedTimeZone zone("Asia/Kolkata");
    FrontOfficeEnvironment env(frontOfficeReceptionist);
    // Kept in a variable because the end of the test compares the stored document with it.
    const DocumentMap inside{
        {"schoolId", "A"},
        {"name", "Asha"},
        {"purpose", "Meeting"},
        {"contactNumber", "98"},
        {"entryTime", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC))},
        {"whomToMeet", "Principal"}};
    ASSERT_TRUE(env.service().collection("visitor_logs").doc("v1").set(inside));
    ASSERT_TRUE(env.service()
                    .collection("visitor_logs")
                    .doc("v2")
                    .set({{"schoolId", "A"},
                          {"name", "Bala"},
                          {"purpose", "Delivery"},
                          {"contactNumber", "97"},
                          {"entryTime", "2026-03-05T09:00:00.000"},
                          {"exitTime", "2026-03-05T09:30:00.000"},
                          {"whomToMeet", "Office"}}));
    VisitorListScreen screen(env.container());
    screen.resize(800, 600);
    screen.show();
    // Asha's entry at 20:00 UTC on 4 March shows as 01:30 on 5 March, while Bala's times are texts
    // without an offset and show unchanged. The missing exit time gives "Still inside".
    EXPECT_EQ(shownCards(*screen.list()),
              QStringList({"Asha / To meet: Principal\nEntry: 2026-03-05 01:30 | Still inside",
                           "Bala / To meet: Office\nEntry: 2026-03-05 09:00 | Exit: 2026-03-05 09:30"}));
    EXPECT_EQ(trailingButtonLabel(*screen.list(), 0), "Mark Exit");
    EXPECT_EQ(trailingButtonLabel(*screen.list(), 1), "") << "a visitor who left has a check mark";
    EXPECT_EQ(cardData(*screen.list(), 1, recordCardTrailingIconRole), "check_circle");
    // The second press shows that the button still answers after the first, with the same message.
    for (int press = 0; press < 2; ++press) {
        clickTrailing(*screen.list(), 0);
        EXPECT_EQ(shownSnackMessage(screen), "This action is not available yet; nothing was changed.");
    }
    // Reads the document from the database, not from the screen. The whole map must match, so even
    // an added "exitTime" would fail the test.
    auto stored = env.service().collection("visitor_logs").doc("v1").get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data(), inside);
}

} // namespace
} // namespace morvik
