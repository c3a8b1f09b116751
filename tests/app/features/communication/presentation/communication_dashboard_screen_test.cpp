/*
 * Opens the communications hub for several roles and checks that its tiles match what the
 * navigation gate lets each role open. CommunicationHubDesk joins a ruled database, a window and a
 * router whose gate calls redirectFor on the signed-in user. The single parameterised test first
 * compares the headings and tiles on show with the hubTiles table minus the role's refused titles.
 * It then taps each remaining tile and compares the location reached with the table's route, so a
 * tile that is shown but refused by the gate fails there.
 */
#include "app/features/communication/presentation/screens/communication_dashboard_screen.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/session/tenant_session.h"

#include "communication_screens_harness.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::communicationScreensSchool;
using testing::communicationScreensUser;

// The communications area under the application's navigation gate for one user of school A, over a
// database under the application's access rules; the locations outside the area are labels.
class CommunicationHubDesk : public testing::RuledDocuments, public testing::RoutedScreens {
public:
    explicit CommunicationHubDesk(const AppUser& user) : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        // The school and the clock are pinned so that the result depends on the role alone.
        start({effectiveSchoolIdProvider.overrideWith(
                   [](Ref&) { return std::optional<QString>(communicationScreensSchool); }),
               clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
               hybridOfflineBootstrapProvider.overrideWithValue(nullptr), appRouterProvider.overrideWith([](Ref& ref) {
                   // The gate below keeps a reference to this container, so the container has to
                   // outlive the router built here.
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{communicationsArea(container)};
                   for (const char* outside : {"/dashboard/chat", "/dashboard/notifications", "/dashboard/payments",
                                               "/unauthorized", "/dashboard/home"})
                       routes.push_back(testing::locationLabelRoute(QString::fromLatin1(outside)));
                   // The session is read again on each call, so the gate judges the user signed in
                   // at that moment and not the one present when the router was built.
                   AppRouter::Redirect gate = [&container](const RouteState& state) {
                       return redirectFor(container.read(authProvider), TenantSession{}, state.matchedLocation);
                   };
                   // The start location is one of the label routes, so the hub is built only when
                   // a test navigates to it.
                   return std::make_shared<AppRouter>(std::move(routes), std::move(gate),
                                                      QStringLiteral("/dashboard/home"));
               })});
        showWindow();
    }

    void tap(const QString& title) {
        // A title without a tile clicks nothing; the location then stays on the hub and the
        // caller's route check fails.
        for (HubDashboardCard* tile : window->currentPage()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) QTest::mouseClick(tile, Qt::LeftButton);
        testing::drainEvents();
    }
};

struct HubTileCase {
    const char* group;
    const char* title;
    const char* icon;
    const char* route;
};

// The order matters: the test compares the tiles on show with this table as ordered lists. Adding
// or moving a tile in the hub needs the same change here.
const HubTileCase hubTiles[] = {
    {"Announcements & Notices", "Unified Inbox", "inbox", "/dashboard/communications/inbox"},
    {"Announcements & Notices", "Notice Board", "campaign", "/dashboard/communications/notices"},
    {"Announcements & Notices", "Circulars", "description", "/dashboard/communications/circulars"},
    {"Announcements & Notices", "Compose Message", "rate_review", "/dashboard/communications/compose"},
    {"Announcements & Notices", "Chats", "chat", "/dashboard/chat"},
    {"Announcements & Notices", "Notification Center", "notifications_active", "/dashboard/notifications"},
    {"Announcements & Notices", "Comm Search", "search", "/dashboard/communications/search"},
    {"Announcements & Notices", "Campaigns", "campaign", "/dashboard/communications/campaigns"},
    {"Announcements & Notices", "Comm Analytics", "insights", "/dashboard/communications/analytics"},
    {"Channels & Operations", "Gateway Settings", "settings_input_antenna", "/dashboard/communications/gateway"},
    {"Channels & Operations", "Communication Logs", "receipt_long", "/dashboard/communications/logs"},
    {"Channels & Operations", "Delivery Logs", "local_shipping", "/dashboard/communications/delivery"},
    {"Channels & Operations", "Payments", "payments", "/dashboard/payments"},
};

// Per role, the tiles whose screens the navigation gate refuses: the hub does not show them, so that
// nobody is sent from it to "/unauthorized"; every tile it shows opens its route.
struct HubRoleCase {
    UserRole role;
    QStringList refused;
};

class CommunicationHubTest : public ::testing::TestWithParam<HubRoleCase> {};

TEST_P(CommunicationHubTest, ShowsBothGroupsAndOnlyTheTilesThatOpenTheirRoutes) {
    CommunicationHubDesk desk(communicationScreensUser(GetParam().role));
    desk.go("/dashboard/communications");
    auto* hub = desk.page<CommunicationDashboardScreen>();
    ASSERT_NE(hub, nullptr) << desk.location().toStdString();

    QStringList headings;
    for (const QLabel* label : hub->findChildren<QLabel*>())
        headings << label->text();
    // This gathers each QLabel below the hub, so a label added anywhere in it, even inside a tile,
    // breaks the comparison.
    EXPECT_EQ(headings, QStringList({"Announcements & Notices", "Channels & Operations"}));
    const QList<QWidget*> groups = hub->findChildren<QWidget*>("communicationHubGroup");
    ASSERT_EQ(groups.size(), 2);
    QStringList shown;
    QStringList wanted;
    // The group at an index is paired with the heading at the same index, which gives entries such
    // as "Channels & Operations / Payments / payments". A tile placed in the wrong group therefore
    // fails even if its title and icon are right.
    for (int group = 0; group < groups.size(); ++group)
        for (const HubDashboardCard* tile : groups[group]->findChildren<HubDashboardCard*>())
            shown << headings.value(group) + " / " + tile->options().title + " / " + tile->options().icon;
    // Of the 13 tiles in the table, a school administrator keeps all 13, a teacher 11 and a
    // receptionist 10.
    for (const HubTileCase& tile : hubTiles)
        if (!GetParam().refused.contains(tile.title))
            wanted << QString::fromUtf8(tile.group) + " / " + tile.title + " / " + tile.icon;
    EXPECT_EQ(shown, wanted);

    for (const HubTileCase& tile : hubTiles) {
        if (GetParam().refused.contains(tile.title)) continue;
        // The previous tap left the hub, so it has to be opened again before the next tile can be
        // found.
        desk.go("/dashboard/communications");
        desk.tap(tile.title);
        EXPECT_EQ(desk.location(), QString::fromLatin1(tile.route)) << tile.title;
    }
}

// The role strings become test names, so they must be unique and hold only characters that
// GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(
    Roles, CommunicationHubTest,
    ::testing::Values(HubRoleCase{UserRole::schoolAdmin, {}},
                      HubRoleCase{UserRole::teacher, {"Gateway Settings", "Payments"}},
                      HubRoleCase{UserRole::classTeacher, {"Gateway Settings", "Payments"}},
                      HubRoleCase{UserRole::receptionist, {"Chats", "Gateway Settings", "Payments"}}),
    [](const ::testing::TestParamInfo<HubRoleCase>& info) { return userRoleString(info.param.role).toStdString(); });

} // namespace
} // namespace morvik
