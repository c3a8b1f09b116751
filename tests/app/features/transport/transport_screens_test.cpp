/*
 * Checks the transport dashboard, the register lists, the route form and the reports page the way
 * a user meets them, in a window with a router. A test that needs records stores them first and
 * then goes to the location, so that the page finds them when it loads. After a click or a save
 * the event loop is drained before anything is read, because the pages bring themselves up to date
 * through it. Results are read from two sides, the widgets on the page and the documents in the
 * store, so a message without its write, or a write without its message, is noticed.
 */
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/navigation/feature_navigation.h"
#include "transport_screens_harness.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/transport/data/transport_record_json.h"
#include "app/features/transport/presentation/transport_dashboard_screen.h"
#include "app/features/transport/presentation/transport_register_screens.h"
#include "app/features/transport/presentation/transport_reports_screen.h"
#include "app/features/transport/presentation/transport_routes.h"
#include "app/features/transport/presentation/transport_workflow_screen.h"
#include "app/features/transport/data/transport_collections.h"
#include "transport_fixtures.h"

#include "support/event_loop.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::transportAssignment;
using testing::transportDriver;
using testing::transportRoute;
using testing::transportSchoolA;
using testing::transportStop;
using testing::transportVehicle;

using testing::cardData;
using testing::shownListText;
using testing::shownTitles;
using testing::transportHome;
using testing::TransportScreens;

// Draining right after the click lets navigation, dialogs and reloads it queued finish, so the
// caller can check the outcome on its next line.
void transportClick(QWidget& widget) {
    QTest::mouseClick(&widget, Qt::LeftButton);
    testing::drainEvents();
}

// Three vehicles are stored but two are counted, because "v-9" belongs to school-b. With no route
// stored the route tile must read "0" and not stay blank.
TEST(TransportDashboard, CountsTheSchoolsRecordsAndItsTilesReplaceTheLocation) {
    TransportScreens env;
    env.put(collections::transportVehicles, "v-1", vehicleToJson(transportVehicle("v-1", 40)));
    env.put(collections::transportVehicles, "v-2", vehicleToJson(transportVehicle("v-2", 40)));
    env.put(collections::transportDrivers, "d-1", driverToJson(transportDriver("d-1")));
    Vehicle elsewhere = transportVehicle("v-9", 40);
    elsewhere.schoolId = QStringLiteral("school-b");
    env.put(collections::transportVehicles, "v-9", vehicleToJson(elsewhere));
    env.go(transportHome);
    auto* dashboard = env.page<TransportDashboardScreen>();
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->vehicleCount()->text(), QStringLiteral("2"));
    EXPECT_EQ(dashboard->driverCount()->text(), QStringLiteral("1"));
    EXPECT_EQ(dashboard->routeCount()->text(), QStringLiteral("0"));

    const struct {
        const char* tile;
        QString path;
    } tiles[] = {
        {"Vehicles", transportHome + "/vehicles"},        {"Drivers", transportHome + "/drivers"},
        {"Routes & Stops", transportHome + "/routes"},    {"Student Assignment", transportHome + "/assignments"},
        {"Workflow Engine", transportHome + "/workflow"}, {"Reports", transportHome + "/reports"}};
    // A click leaves the dashboard, so the loop goes back to it for the next tile and looks the
    // page up afresh instead of keeping a pointer from the round before.
    for (const auto& tile : tiles) {
        env.go(transportHome);
        HubDashboardCard* card = nullptr;
        for (HubDashboardCard* each : env.page<TransportDashboardScreen>()->findChildren<HubDashboardCard*>())
            if (each->options().title == QString::fromUtf8(tile.tile)) card = each;
        ASSERT_TRUE(card) << tile.tile;
        transportClick(*card);
        EXPECT_EQ(env.location(), tile.path);
        // One entry in the stack shows that the tile replaced the dashboard; a pushed page would
        // leave two.
        EXPECT_EQ(env.router().stack().size(), 1u) << tile.tile;
    }
}

TEST(TransportDashboard, AFailedListCountsNothing) {
    TransportScreens env;
    DocumentMap broken = documentMapFromJson(vehicleToJson(transportVehicle("v-1", 40)));
    // The capacity is text where a number belongs. The write itself must succeed, so that the
    // fault turns up when the list is read, and the tile then falls back to "0".
    broken.set("capacity", "forty");
    ASSERT_TRUE(env.service().collection(collections::transportVehicles).doc("v-1").set(broken));
    env.go(transportHome);
    EXPECT_EQ(env.page<TransportDashboardScreen>()->vehicleCount()->text(), QStringLiteral("0"));
}

TEST(TransportRegisters, ListSearchAndAddWithoutInventedRecords) {
    TransportScreens env;
    env.put(collections::transportRoutes, "r-1",
            transportRouteToJson(transportRoute(
                "r-1", std::nullopt, {transportStop("s-1", 1), transportStop("s-2", 2), transportStop("s-3", 3)})));
    env.put(collections::transportRoutes, "r-2", transportRouteToJson(transportRoute("r-2")));
    // The number is padded to two digits, "a-00" to "a-29", so the ids sort the same way as text
    // and as numbers. Thirty records also show that a longer list arrives whole.
    for (int i = 0; i < 30; ++i)
        env.put(collections::transportAssignments, QStringLiteral("a-%1").arg(i, 2, 10, QLatin1Char('0')),
                studentTransportAssignmentToJson(transportAssignment(
                    QStringLiteral("a-%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("st-%1").arg(i), "r-1")));
    env.put(collections::transportDrivers, "d-1", driverToJson(transportDriver("d-1")));

    env.go(transportHome + "/routes");
    auto* routes = env.page<TransportRoutesScreen>();
    ASSERT_TRUE(routes);
    EXPECT_EQ(shownTitles(*routes), QStringList({"Route r-1", "Route r-2"}));
    EXPECT_EQ(cardData(*routes, 0, recordCardSubtitleRole).toString(),
              QStringLiteral("From: Depot To: Campus | Distance: 12.5 km | Stops: 3"));
    // Typing in capitals still finds "Route r-2", so the search ignores case. The next search text
    // stands in the subtitle and not in the title, so both are searched.
    routes->searchField()->setText(QStringLiteral("ROUTE R-2"));
    EXPECT_EQ(shownTitles(*routes), QStringList({"Route r-2"}));
    routes->searchField()->setText(QStringLiteral("stops: 3"));
    EXPECT_EQ(shownTitles(*routes), QStringList({"Route r-1"}));

    env.go(transportHome + "/assignments");
    auto* assignments = env.page<TransportAssignmentScreen>();
    ASSERT_TRUE(assignments);
    EXPECT_EQ(shownTitles(*assignments).size(), 30);
    // The stop is empty here, which leaves two spaces after "Stop:" in the expected text.
    EXPECT_EQ(cardData(*assignments, 0, recordCardSubtitleRole).toString(),
              QStringLiteral("Route: Route r-1 | Class: 10-A | Stop:  | Fee: \u20B9750.00"));
    // On this page the add button opens no form but points to the workflow screen with a message,
    // so the count must stay at 30.
    transportClick(*assignments->addButton());
    EXPECT_EQ(env.snackMessage(), TransportAssignmentScreen::assignInWorkflow);
    EXPECT_EQ(env.count(collections::transportAssignments), 30);

    // A null text means the list is not empty at that point: driver "d-1" was stored above, while
    // no vehicle was.
    const struct {
        const char* path;
        const char* empty;
        QString collection;
    } samples[] = {{"/vehicles", "No vehicles found.", collections::transportVehicles},
                   {"/drivers", nullptr, collections::transportDrivers}};
    for (const auto& sample : samples) {
        env.go(transportHome + sample.path);
        // Both pages are handled through their common base, so the same steps serve for vehicles
        // and drivers.
        auto* screen = qobject_cast<RegisterListScreen*>(env.window->currentPage());
        ASSERT_TRUE(screen);
        const qsizetype before = env.count(sample.collection);
        if (sample.empty) EXPECT_EQ(shownListText(*screen), QString::fromUtf8(sample.empty));
        transportClick(*screen->addButton());
        auto* form = screen->findChild<RegisterEntryDialog*>();
        ASSERT_TRUE(form) << sample.path;
        // Rejecting stands for the user's cancel. The count taken before the form opened is the
        // measure, since the drivers collection already holds one record.
        form->reject();
        testing::drainEvents();
        EXPECT_EQ(env.count(sample.collection), before) << "a cancelled form writes nothing";
    }
    // The loop ended on the drivers page, so that is the current page here; its one stored driver
    // is still listed after the cancelled form.
    EXPECT_EQ(shownTitles(*qobject_cast<RegisterListScreen*>(env.window->currentPage())), QStringList({"Driver d-1"}));
}

TEST(TransportRegisters, AFailedReadShowsItsError) {
    TransportScreens env;
    // The document has the right school, so the list picks it up, but it lacks the "routeName" and
    // "distance" that a saved route carries. Reading it fails, and the list must say so instead of
    // looking empty.
    ASSERT_TRUE(
        env.service()
            .collection(collections::transportRoutes)
            .doc("r-1")
            .set(documentMapFromJson(Json{{"schoolId", "school-a"}, {"name", "North"}, {"driverName", "Ravi"}})));
    env.go(transportHome + "/routes");
    EXPECT_TRUE(shownListText(*env.page<TransportRoutesScreen>()).startsWith("Error: "));
}

TEST(TransportRegisters, WithoutASchoolTheListsAreEmptyAndTheDialogSavesNothing) {
    // Neither a user nor a school is given, so the list has no school to ask for and shows its
    // empty text, not an error.
    TransportScreens env(std::nullopt, std::nullopt);
    env.go(transportHome + "/routes");
    auto* routes = env.page<TransportRoutesScreen>();
    ASSERT_TRUE(routes);
    EXPECT_EQ(shownListText(*routes), QStringLiteral("No routes found."));
    FormDialog* dialog = routes->openAddRouteDialog();
    // A valid distance is typed so that the save gets past the number check and is stopped by the
    // missing school. With the field left empty the distance error would come first and the school
    // check would go untested.
    dialog->findChild<MorvikTextField*>("routeDistanceField")->setText("4");
    dialog->button("Save")->click();
    testing::drainEvents();
    EXPECT_EQ(env.snackMessage(), QStringLiteral("No school in effect"));
    EXPECT_EQ(env.count(collections::transportRoutes), 0);
}

TEST(TransportRouteDialog, SavesAUuidRouteOnlyWithANumericDistance) {
    TransportScreens env;
    env.go(transportHome + "/routes");
    auto* routes = env.page<TransportRoutesScreen>();
    // A word, a decimal comma and an empty field all fail in the same way. The comma matters
    // because "12,5" must not be taken for 12 or 125.
    for (const char* typed : {"twelve", "12,5", ""}) {
        SCOPED_TRACE(typed);
        // QPointer turns null when the dialog is deleted, so the check after the save can tell a
        // dialog that stayed open from one that is gone. A plain pointer would dangle in that
        // case.
        QPointer<FormDialog> dialog = routes->openAddRouteDialog();
        dialog->findChild<MorvikTextField*>("routeNameField")->setText("North");
        auto* distance = dialog->findChild<MorvikTextField*>("routeDistanceField");
        distance->setText(QString::fromUtf8(typed));
        dialog->button("Save")->click();
        testing::drainEvents();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(distance->errorText(), TransportRoutesScreen::distanceNotANumber);
        // The name typed before the refused save is still there, so the user has only the distance
        // to correct.
        EXPECT_EQ(dialog->findChild<MorvikTextField*>("routeNameField")->text(), QStringLiteral("North"));
        EXPECT_EQ(env.count(collections::transportRoutes), 0);
        // The refused dialog is closed before the next round opens its own, so two dialogs never
        // stand side by side.
        dialog->reject();
        testing::drainEvents();
    }
    FormDialog* dialog = routes->openAddRouteDialog();
    // The spaces around the name are deliberate: they are stored and shown as typed, so a trim
    // added on the way to the store would fail below.
    dialog->findChild<MorvikTextField*>("routeNameField")->setText(" North ");
    dialog->findChild<MorvikTextField*>("routeDistanceField")->setText("12.5");
    dialog->button("Save")->click();
    testing::drainEvents();
    const auto stored = env.service().collection(collections::transportRoutes).get();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1);
    const DocumentSnapshot& route = stored->documents()[0];
    // A UUID written without braces has 32 hexadecimal digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(route.id().size(), 36);
    EXPECT_EQ(route.get("routeName").toText(), QStringLiteral(" North "));
    EXPECT_EQ(route.get("distance").toNumber(), 12.5);
    EXPECT_EQ(route.get("schoolId").toText(), transportSchoolA);
    // The page has not been left since the save, so the new title shows that the list reloads by
    // itself.
    EXPECT_EQ(shownTitles(*routes), QStringList({" North "}));
}

// The first part checks the mapping from label to target without a page. "Bulk SMS now" gets the
// same target as "SMS Alerts", so a label need not match exactly. An unknown label stays on the
// reports page, and an empty result means that the target comes from FeatureNavigation instead.
TEST(TransportReports, AlertButtonsStackTheirTargets) {
    EXPECT_EQ(TransportReportsScreen::alertTarget("SMS Alerts"),
              "/dashboard/communications/compose?channel=sms&category=announcement");
    EXPECT_EQ(TransportReportsScreen::alertTarget("Bulk SMS now"),
              "/dashboard/communications/compose?channel=sms&category=announcement");
    EXPECT_EQ(TransportReportsScreen::alertTarget("WhatsApp Alerts"),
              "/dashboard/communications/compose?channel=whatsapp&category=announcement");
    EXPECT_EQ(TransportReportsScreen::alertTarget("Live GPS Tracking"), transportHome + "/reports");
    EXPECT_EQ(TransportReportsScreen::alertTarget("Push Arrival Alerts"), QString());

    // A school admin signs in here because a transport manager is shown none of these buttons, and
    // the search for them below would fail.
    TransportScreens env(AppUser{.uid = "admin-1", .role = UserRole::schoolAdmin, .schoolId = transportSchoolA});
    for (const char* label : {"SMS Alerts", "WhatsApp Alerts", "Push Arrival Alerts"}) {
        env.go(transportHome + "/reports");
        QPushButton* button = nullptr;
        for (QPushButton* each : env.page<TransportReportsScreen>()->findChildren<QPushButton*>())
            if (each->text() == QString::fromUtf8(label)) button = each;
        ASSERT_TRUE(button) << label;
        transportClick(*button);
        const QString expected = TransportReportsScreen::alertTarget(QString::fromUtf8(label));
        // For "Push Arrival Alerts" the mapping is empty, so the expected target is resolved the
        // way the harness resolves it when it adds its routes.
        const QString target =
            expected.isEmpty() ? FeatureNavigation::resolveRoute(QString::fromUtf8(label)) : expected;
        // Two entries mean that the target was pushed on top of the reports page, so going back
        // returns there. The dashboard tiles, by contrast, leave a single entry.
        EXPECT_EQ(env.router().stack().size(), 2u) << label;
        // The location is compared without its query: for "SMS Alerts" that is
        // "/dashboard/communications/compose". The channel and category are covered by the mapping
        // checks above.
        EXPECT_EQ(env.location(), target.section('?', 0, 0)) << label;
    }
}

// One role with the button labels it should see, in the order in which the page holds them; an
// empty list also means that there is no alerts heading.
struct TransportAlertsCase {
    UserRole role;
    std::vector<const char*> shown;

    // GoogleTest finds this function by argument-dependent lookup and uses it to name the role in
    // a failure, where it would otherwise print the raw bytes of the struct.
    friend void PrintTo(const TransportAlertsCase& c, std::ostream* os) { *os << userRoleString(c.role).toStdString(); }
};

class TransportAlertsByRole : public ::testing::TestWithParam<TransportAlertsCase> {};

// The reports page offers an alert button only where the route gate lets the role in, so that no button
// leads to "/unauthorized"; without a button the alerts section is left out.
TEST_P(TransportAlertsByRole, ShowOnlyTheAlertsTheRoleMaySend) {
    const TransportAlertsCase& c = GetParam();
    TransportScreens env(AppUser{.uid = "u-1", .role = c.role, .schoolId = transportSchoolA});
    env.go(transportHome + "/reports");
    auto* screen = env.page<TransportReportsScreen>();
    ASSERT_TRUE(screen);
    QStringList labels;
    // Every push button on the page is collected, not just the alerts. A button added to the
    // reports page for another purpose therefore changes this list and needs a change here too.
    for (const QPushButton* button : screen->findChildren<QPushButton*>())
        labels << button->text();
    QStringList expected;
    for (const char* label : c.shown)
        expected << QString::fromLatin1(label);
    EXPECT_EQ(labels, expected);
    QStringList headings;
    for (const QLabel* label : screen->findChildren<QLabel*>())
        headings << label->text();
    // The heading must come and go together with the buttons, so a role without alerts does not
    // see an empty section.
    EXPECT_EQ(headings.contains("Alerts"), !c.shown.empty());
}

// The two cases are the two ends: a role that gets all three alerts and one that gets none. A
// further role needs just another entry here.
INSTANTIATE_TEST_SUITE_P(Cases, TransportAlertsByRole,
                         ::testing::Values(TransportAlertsCase{UserRole::schoolAdmin,
                                                               {"Push Arrival Alerts", "SMS Alerts",
                                                                "WhatsApp Alerts"}},
                                           TransportAlertsCase{UserRole::transportManager, {}}));

} // namespace
} // namespace morvik
