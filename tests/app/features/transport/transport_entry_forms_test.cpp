/*
 * Drives the transport screens as a user does, typing into dialogs, clicking cards and submitting,
 * then compares the cards shown with the records stored. The screen tests build their own
 * environment, which joins the window, the providers and the document store. Work started by a
 * click or a successful submit is finished by draining events, so that comes before a page or
 * provider is read. The longest test carries one vehicle from its form to a route and on to the
 * seat check of the assignment workflow, and the last one checks the text of an assignment's card
 * without any window.
 */
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/features/transport/data/transport_collections.h"
#include "app/features/transport/data/transport_record_json.h"
#include "app/features/transport/presentation/transport_providers.h"
#include "app/features/transport/presentation/transport_register_screens.h"
#include "app/features/transport/presentation/transport_route_dialog.h"
#include "transport_screens_harness.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::transportAssignment;
using testing::transportHome;
using testing::transportSchoolA;
using testing::TransportScreens;

// The field is cleared first, so typing "0" after "40" leaves "0" and not "400". A fatal check
// returns only from this helper, so a missing field is reported as a failure while the calling
// test carries on.
void transportFormType(RegisterEntryDialog& dialog, const QString& key, const QString& text) {
    MorvikTextField* field = dialog.textField(key);
    ASSERT_NE(field, nullptr) << key.toStdString();
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

// Goes to a register page, presses its add button and finds the dialog among the page's children.
// The result is null if the page is not a register list or no dialog opened, so callers check it
// before use.
RegisterEntryDialog* transportFormOf(TransportScreens& env, const char* path) {
    env.go(transportHome + path);
    auto* list = qobject_cast<RegisterListScreen*>(env.window->currentPage());
    if (!list) return nullptr;
    list->addButton()->click();
    testing::drainEvents();
    return list->findChild<RegisterEntryDialog*>();
}

// A register of the fleet: a good entry, the text one field refuses and its message, the card made.
struct FleetFormCase {
    const char* name;
    const char* path;
    QString collection;
    // Field keys with good values, typed in this order. The bad key must be among them, because
    // the test takes the correcting value from here.
    std::vector<std::pair<QString, QString>> typed;
    QString badKey;
    QString badText;
    QString badMessage;
    QString title;
    QString subtitle;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const FleetFormCase& c, std::ostream* out) { *out << c.name; }
};

class TransportFleetForms : public ::testing::TestWithParam<FleetFormCase> {};

TEST_P(TransportFleetForms, RefuseBadInputAndListAGoodEntry) {
    const FleetFormCase& c = GetParam();
    TransportScreens env;
    RegisterEntryDialog* dialog = transportFormOf(env, c.path);
    ASSERT_NE(dialog, nullptr);
    for (const auto& [key, text] : c.typed)
        transportFormType(*dialog, key, text);
    // Overwrites one good value, so this field alone can be the cause of the refusal.
    transportFormType(*dialog, c.badKey, c.badText);
    EXPECT_FALSE(dialog->submit());
    EXPECT_EQ(dialog->errorOf(c.badKey), c.badMessage);
    EXPECT_EQ(env.count(c.collection), 0);

    // Only the refused field is typed again; the submit below can then succeed only if the refusal
    // left the other fields' text in place.
    for (const auto& [key, text] : c.typed)
        if (key == c.badKey) transportFormType(*dialog, key, text);
    EXPECT_TRUE(dialog->submit()) << dialog->failureText().toStdString();
    // The second submit comes before events are drained, as a quick double press would, and the
    // count of 1 below confirms that no second record was added.
    EXPECT_FALSE(dialog->submit()) << "a second press writes nothing more";
    testing::drainEvents();
    EXPECT_EQ(env.count(c.collection), 1);
    auto* list = qobject_cast<RegisterListScreen*>(env.window->currentPage());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(testing::shownTitles(*list), QStringList({c.title}));
    EXPECT_EQ(testing::cardData(*list, 0, recordCardSubtitleRole).toString(), c.subtitle);
}

// The values are those the test above gets accepted, so the role is what causes the refusal here.
// It is reported in the dialog's own failure text, and the dialog stays open with nothing stored.
TEST_P(TransportFleetForms, ATeacherIsRefusedAndKeepsTheForm) {
    const FleetFormCase& c = GetParam();
    TransportScreens env(AppUser{.uid = "t-1", .role = UserRole::teacher, .schoolId = transportSchoolA});
    RegisterEntryDialog* dialog = transportFormOf(env, c.path);
    ASSERT_NE(dialog, nullptr);
    for (const auto& [key, text] : c.typed)
        transportFormType(*dialog, key, text);
    EXPECT_FALSE(dialog->submit());
    EXPECT_FALSE(dialog->failureText().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(env.count(c.collection), 0);
}

// The vehicle register appears twice to cover two field rules: a capacity must be above zero, and
// a date must be written as YYYY-MM-DD, so "31/12/2025" is refused. The driver row types 5 digits
// where 10 are needed. No row types a status, yet the vehicle cards show "Status: Active", so that
// part comes from a default.
INSTANTIATE_TEST_SUITE_P(Registers, TransportFleetForms,
                         ::testing::Values(FleetFormCase{"vehicle",
                                                         "/vehicles",
                                                         collections::transportVehicles,
                                                         {{"vehicleNumber", "KA-01-F-4040"},
                                                          {"vehicleName", "Bus 4"},
                                                          {"capacity", "40"},
                                                          {"insuranceExpiry", "2025-12-31"}},
                                                         "capacity",
                                                         "0",
                                                         TransportVehiclesScreen::capacityNotPositive,
                                                         "Bus 4",
                                                         "Number: KA-01-F-4040 | Capacity: 40 | Status: Active"},
                                           FleetFormCase{"vehicleExpiry",
                                                         "/vehicles",
                                                         collections::transportVehicles,
                                                         {{"vehicleNumber", "KA-01-F-4040"},
                                                          {"vehicleName", "Bus 4"},
                                                          {"capacity", "40"},
                                                          {"fitnessExpiry", "2026-01-31"}},
                                                         "fitnessExpiry",
                                                         "31/12/2025",
                                                         "Enter a date as YYYY-MM-DD",
                                                         "Bus 4",
                                                         "Number: KA-01-F-4040 | Capacity: 40 | Status: Active"},
                                           FleetFormCase{
                                               "driver",
                                               "/drivers",
                                               collections::transportDrivers,
                                               {{"name", "Ravi"}, {"mobile", "9876543210"}, {"licenseNumber", "DL-77"}},
                                               "mobile",
                                               "98765",
                                               "Mobile number must be exactly 10 digits",
                                               "Ravi",
                                               "Mobile: 9876543210 | License: DL-77"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A card opens its record's form with the record's values; the save replaces the record under its id.
TEST(TransportFleetCards, OpenTheirRecordsFormAndSaveOverIt) {
    TransportScreens env;
    Vehicle bus = testing::transportVehicle("v-1", 40);
    // This date is never typed in the test; it is set so that saving a new capacity can be shown
    // to keep it through the form's text and back.
    bus.insuranceExpiry = PreciseDateTime(QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    // Both records are written straight to the store, one for each register, so card 0 is the only
    // card on its page.
    env.put(collections::transportVehicles, "v-1", vehicleToJson(bus));
    env.put(collections::transportDrivers, "d-1", driverToJson(testing::transportDriver("d-1")));
    const struct {
        const char* path;
        QString collection;
        QString key;
        QString shown;
        QString changed;
        QString title;
    } cards[] = {{"/vehicles", collections::transportVehicles, "capacity", "40", "45", "Edit Vehicle"},
                 {"/drivers", collections::transportDrivers, "licenseNumber", "DL-d-1", "DL-99", "Edit Driver"}};
    for (const auto& c : cards) {
        env.go(transportHome + c.path);
        auto* list = qobject_cast<RegisterListScreen*>(env.window->currentPage());
        ASSERT_NE(list, nullptr);
        testing::clickCard(*list, 0);
        auto* form = list->findChild<RegisterEntryDialog*>();
        ASSERT_NE(form, nullptr) << c.path;
        EXPECT_EQ(form->title(), c.title);
        // The stored value must already be in the field before it is changed, which shows that the
        // form was filled from the record.
        EXPECT_EQ(form->textField(c.key)->text(), c.shown);
        transportFormType(*form, c.key, c.changed);
        ASSERT_TRUE(form->submit()) << form->failureText().toStdString();
        testing::drainEvents();
        // A save under a new id would leave two records here, so the count separates replacing
        // from adding.
        EXPECT_EQ(env.count(c.collection), 1) << "saved over the record";
    }
    // The providers are read after both saves, so the values checked have gone from the form
    // through the store and back into records.
    const Vehicle saved = env.container().read(vehiclesProvider).value().front();
    EXPECT_EQ(saved.capacity, 45);
    EXPECT_EQ(saved.insuranceExpiry, bus.insuranceExpiry) << "a value not changed stays";
    EXPECT_EQ(env.container().read(driversProvider).value().front().licenseNumber, "DL-99");
}

TEST(TransportRoutesScreen, RefusesADistanceOfNoKilometres) {
    TransportScreens env;
    env.go(transportHome + "/routes");
    auto* routes = env.page<TransportRoutesScreen>();
    ASSERT_NE(routes, nullptr);
    // Zero is refused as well as a negative number. The other fields stay empty, so the distance
    // message has to show even on an otherwise blank form.
    for (const char* distance : {"-5", "0"}) {
        FormDialog* dialog = routes->openAddRouteDialog();
        auto* field = dialog->findChild<MorvikTextField*>("routeDistanceField");
        QTest::keyClicks(field->lineEdit(), distance);
        dialog->button("Save")->click();
        testing::drainEvents();
        EXPECT_EQ(field->errorText(), TransportRoutesScreen::distanceNotPositive) << distance;
        EXPECT_EQ(env.count(collections::transportRoutes), 0) << distance;
        // A refused save leaves the dialog open, so it is closed before the next pass opens
        // another.
        dialog->reject();
        testing::drainEvents();
    }
}

// A route of three stops given a 40-seat vehicle through the forms: its 41st student is refused.
TEST(TransportRouteDialog, AddsStopsAndAVehicleWhoseSeatsTheAssignmentCheckCounts) {
    TransportScreens env;
    // The vehicle has to be stored before the route is edited, because the route's form is given
    // that vehicle's id later on.
    RegisterEntryDialog* vehicleForm = transportFormOf(env, "/vehicles");
    ASSERT_NE(vehicleForm, nullptr);
    for (const auto& [key, text] : std::vector<std::pair<QString, QString>>{
             {"vehicleNumber", "KA-01-F-4040"}, {"vehicleName", "Bus 4"}, {"capacity", "40"}})
        transportFormType(*vehicleForm, key, text);
    ASSERT_TRUE(vehicleForm->submit());
    testing::drainEvents();

    env.go(transportHome + "/routes");
    auto* routes = env.page<TransportRoutesScreen>();
    FormDialog* add = routes->openAddRouteDialog();
    // These are object names of the fields in the add dialog. The edit form further down addresses
    // its fields by record keys such as "distance" instead.
    const std::pair<const char*, const char*> routeFields[] = {{"routeNameField", "North Loop"},
                                                               {"routeSourceField", "Depot"},
                                                               {"routeDestinationField", "Campus"},
                                                               {"routeDistanceField", "12.5"}};
    for (const auto& [name, text] : routeFields)
        QTest::keyClicks(add->findChild<MorvikTextField*>(name)->lineEdit(), text);
    add->button("Save")->click();
    testing::drainEvents();
    // A copy of the list as it was before stops and vehicle were added. Only the route's id is
    // taken from it later, and that does not change.
    const std::vector<TransportRoute> stored = env.container().read(routesProvider).value();
    ASSERT_EQ(stored.size(), 1U);

    testing::drainEvents();
    testing::clickCard(*routes, 0);
    auto* route = routes->findChild<TransportRouteDialog*>();
    ASSERT_NE(route, nullptr);
    // Pickup times differ from stop to stop, so a mix-up in the order would show in the texts
    // compared below.
    const std::pair<const char*, const char*> stops[] = {{"Depot", "07:00"}, {"Market", "07:15"}, {"Gate", "07:30"}};
    for (const auto& [stop, time] : stops) {
        RegisterEntryDialog* form = route->openAddStop();
        transportFormType(*form, "stopName", stop);
        transportFormType(*form, "pickupTime", time);
        // Each stop is first submitted with a drop time that is not in HH:mm form, then corrected
        // in the same dialog.
        transportFormType(*form, "dropTime", "7pm");
        EXPECT_FALSE(form->submit());
        EXPECT_EQ(form->errorOf("dropTime"), "Enter a time as HH:mm");
        transportFormType(*form, "dropTime", "15:00");
        ASSERT_TRUE(form->submit());
        testing::drainEvents();
    }
    // Exactly three stops, numbered in the order they were added, so the three refused submits
    // neither added a stop nor used up a number.
    EXPECT_EQ(route->stopTexts(),
              QStringList({"1. Depot | Pickup 07:00 | Drop 15:00", "2. Market | Pickup 07:15 | Drop 15:00",
                           "3. Gate | Pickup 07:30 | Drop 15:00"}));

    RegisterEntryDialog* edit = route->openEditRoute();
    AppDropdownField<QString>* vehicle = edit->choiceField("vehicleId");
    ASSERT_NE(vehicle, nullptr);
    const Vehicle bus = env.container().read(vehiclesProvider).value().front();
    // The choice holds the vehicle's id, while the summary below shows its name, number and seats.
    vehicle->setValue(bus.id);
    // The edit form applies the same distance rule, with the same message, as the dialog that adds
    // a route.
    transportFormType(*edit, "distance", "-5");
    EXPECT_FALSE(edit->submit());
    EXPECT_EQ(edit->errorOf("distance"), TransportRoutesScreen::distanceNotPositive);
    transportFormType(*edit, "distance", "14");
    ASSERT_TRUE(edit->submit());
    testing::drainEvents();
    // The typed "14" is shown with one decimal, and a dash takes the place of the driver, since
    // none was chosen.
    EXPECT_EQ(route->summary(),
              "From: Depot To: Campus | Distance: 14.0 km\nVehicle: Bus 4 (KA-01-F-4040, 40 seats) | Driver: -");

    const QString routeId = stored.front().id;
    // Read from the store itself, not from the dialog or a provider. The edit touched only vehicle
    // and distance, so finding three stops shows that saving it did not drop them.
    auto saved = env.service().collection(collections::transportRoutes).doc(routeId).get();
    ASSERT_TRUE(saved);
    const FailureOr<TransportRoute> read = transportRouteFromDocument(*saved);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stops.size(), 3U);
    EXPECT_EQ(read->vehicleId, bus.id);

    // Forty different students are put on the route directly in the store, without passing the
    // workflow's checks. They take the fixture's default status, which is the active one, so they
    // fill all 40 seats.
    for (int i = 1; i <= 40; ++i)
        env.put(collections::transportAssignments, QStringLiteral("a-%1").arg(i),
                studentTransportAssignmentToJson(
                    transportAssignment(QStringLiteral("a-%1").arg(i), QStringLiteral("s-%1").arg(i), routeId)));
    const std::shared_ptr<TransportWorkflowService> workflow = env.container().read(transportWorkflowServiceProvider);
    ASSERT_TRUE(workflow);
    // Student s-41 has no assignment yet and names no stop, so the full vehicle is the reason left
    // for a refusal. The workflow is given only the route's id and has to find the vehicle and its
    // seats through the stored route.
    const FailureOr<StudentTransportAssignment> refused = workflow->assignStudent(
        {.schoolId = transportSchoolA, .toRouteId = routeId, .studentId = "s-41", .studentName = "Forty One"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, "Route vehicle at capacity (40)");
    // The refused assignment was not written.
    EXPECT_EQ(env.count(collections::transportAssignments), 40);
}

// An assignment's card names its route and stop; one whose route is not listed keeps the ids.
TEST(TransportAssignmentRow, NamesTheRouteAndStop) {
    const std::vector<TransportRoute> routes{testing::transportRoute(
        "r-1", std::nullopt, {testing::transportStop("s-1", 1), testing::transportStop("s-2", 2)})};
    // The second stop is used on purpose, since code that took the route's first stop would show
    // "Stop s-1".
    StudentTransportAssignment atStop = transportAssignment("a-1", "st-1", "r-1");
    atStop.stopId = QStringLiteral("s-2");
    // The second row's route is not in the list, so its id stands where the name would. The
    // fixture leaves its stop empty, which is why two spaces follow "Stop:".
    const struct {
        StudentTransportAssignment assignment;
        const char* subtitle;
    } rows[] = {{atStop, "Route: Route r-1 | Class: 10-A | Stop: Stop s-2 | Fee: \u20B9750.00"},
                {transportAssignment("a-2", "st-2", "r-9"), "Route: r-9 | Class: 10-A | Stop:  | Fee: \u20B9750.00"}};
    for (const auto& row : rows) {
        const RecordCard card = transportAssignmentRow(row.assignment, routes);
        EXPECT_EQ(card.title, row.assignment.studentName);
        // The expected text is a narrow string holding the rupee sign, so it is decoded as UTF-8
        // before the comparison.
        EXPECT_EQ(card.subtitle, QString::fromUtf8(row.subtitle));
    }
}

} // namespace
} // namespace morvik
