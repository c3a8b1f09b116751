/*
 * Shows the routes, vehicles, drivers and student assignments as searchable card lists, and holds
 * the forms that add or change the first three. Each screen gives its list provider to showCardsOf
 * along with a function that turns a record into a card. A tap on a route, vehicle or driver opens
 * a dialog on a copy of that record. The forms build a record from the typed values and save it
 * through the list's notifier, which adds the school and reads the list again, so the screens do
 * not add cards themselves.
 */
#include "app/features/transport/presentation/transport_register_screens.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/transport/presentation/transport_providers.h"
#include "app/features/transport/presentation/transport_route_dialog.h"

#include <QtCore/QLocale>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int transportRouteDialogWidth = 480;

// A register's card: its icon before the record's texts, a chevron after them.
RecordCard transportCard(const char* icon, const QString& title, const QString& subtitle) {
    return {.icon = {.name = QString::fromLatin1(icon), .primary = true},
            .title = title,
            .subtitle = subtitle,
            .trailingIcon = {.name = QStringLiteral("chevron_right")}};
}

// The largest capacity that can be typed is therefore 999.
constexpr int transportSeatDigits = 3;

// A day typed as "2027-03-31": nothing when it reads as one, else the message.
std::optional<QString> transportDayCheck(const QString& text) {
    // The day must also exist: "2027-02-30" has the right form but is refused.
    if (QDate::fromString(text.trimmed(), Qt::ISODate).isValid()) return std::nullopt;
    return QStringLiteral("Enter a date as YYYY-MM-DD");
}

// The start of a checked day; none for a field left blank.
std::optional<PreciseDateTime> transportDayOf(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Midnight in the machine's local time zone, or the day's first moment where the clocks skip
    // midnight.
    return PreciseDateTime(QDate::fromString(*text, Qt::ISODate).startOfDay());
}

// The type of `start` chooses between the two overloads: a plain text makes a required field, an
// optional one a field that may stay blank. Changing a record's member from QString to
// std::optional<QString> thus also changes whether the form insists on it.
RegisterEntryField transportText(const QString& label, const QString& key, const QString& start, bool required = true) {
    return {.shape = {.label = label, .key = key, .required = required, .start = start}};
}

RegisterEntryField transportText(const QString& label, const QString& key, const std::optional<QString>& start) {
    return transportText(label, key, start.value_or(QString()), false);
}

// A day field showing `start`'s day, empty for none.
RegisterEntryField transportDay(const QString& label, const QString& key, const std::optional<PreciseDateTime>& start) {
    // The start is written in the same form the check reads, so a stored day passes unchanged.
    // Only the date is shown; a time of day held in `start` does not reach the field.
    return {.shape = {.label = label + QStringLiteral(" (YYYY-MM-DD)"),
                      .key = key,
                      .required = false,
                      .check = transportDayCheck,
                      .start = start ? start->dateTime.date().toString(Qt::ISODate) : QString()}};
}

} // namespace

std::optional<double> transportDistanceOf(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "inf" and "nan" can be read as numbers without an error, so `ok` alone would let them
    // through.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Follows the validators' convention that nothing means accepted. "abc" gives the not-a-number
// message, "0" and "-3" the not-positive one, and "0.5" passes.
std::optional<QString> transportDistanceCheck(const QString& text) {
    const std::optional<double> distance = transportDistanceOf(text);
    if (!distance) return TransportRoutesScreen::distanceNotANumber;
    if (*distance <= 0) return TransportRoutesScreen::distanceNotPositive;
    return std::nullopt;
}

RecordCard transportRouteRow(const TransportRoute& route) {
    return transportCard("alt_route", route.routeName,
                         QStringLiteral("From: %1 To: %2 | Distance: %3 km | Stops: %4")
                             .arg(route.source, route.destination, numberText(route.distance))
                             .arg(route.stops.size()));
}

RecordCard transportVehicleRow(const Vehicle& vehicle) {
    return transportCard("directions_bus", vehicle.vehicleName,
                         QStringLiteral("Number: %1 | Capacity: %2 | Status: %3")
                             .arg(vehicle.vehicleNumber)
                             .arg(vehicle.capacity)
                             .arg(vehicle.status));
}

RecordCard transportDriverRow(const Driver& driver) {
    return transportCard("person", driver.name,
                         QStringLiteral("Mobile: %1 | License: %2").arg(driver.mobile, driver.licenseNumber));
}

// Starts from the ids and replaces each with a name where one is found, so the card has something
// to show for a deleted route or before the routes are loaded. The stop is looked up only among
// the stops of the assignment's own route: with the route found and stop "s9" not in it, the
// result is the route's name and "s9".
TransportPlaceNames transportPlaceNames(const StudentTransportAssignment& assignment,
                                        const std::vector<TransportRoute>& routes) {
    TransportPlaceNames names{assignment.routeId, assignment.stopId};
    const auto found = std::find_if(routes.begin(), routes.end(), [&assignment](const TransportRoute& each) {
        return each.id == assignment.routeId;
    });
    if (found != routes.end()) {
        names.route = found->routeName;
        for (const TransportStop& each : found->stops)
            if (each.id == assignment.stopId) names.stop = each.stopName;
    }
    return names;
}

RecordCard transportAssignmentRow(const StudentTransportAssignment& assignment,
                                  const std::vector<TransportRoute>& routes) {
    // An empty `routes` is allowed; the card then shows the route and stop ids.
    const TransportPlaceNames place = transportPlaceNames(assignment, routes);
    // The five texts go into one arg call, which fills them in a single pass, so a "%1" inside a
    // name is left as it is.
    return transportCard(
        "school", assignment.studentName,
        QStringLiteral("Route: %1 | Class: %2-%3 | Stop: %4 | Fee: %5")
            .arg(place.route, assignment.className, assignment.section, place.stop, moneyText(assignment.monthlyFee)));
}

// The button's callback takes `this` while the base is still being built, so it must not run
// before construction is done; it is meant for a later press.
TransportRoutesScreen::TransportRoutesScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No routes found."),
                          .failureDisplay = FailureDisplay::errorAndMessage,
                          .cards = searchableRegisterCards(QStringLiteral("Search Routes"), QStringLiteral("Add Route"),
                                                           [this] { openAddRouteDialog(); })},
                         parent) {
    showCardsOf<TransportRoute>(routesProvider, [this](const TransportRoute& route) {
        RecordCard card = transportRouteRow(route);
        // The route is copied into the handler, because the list it comes from is replaced
        // whenever the provider's state changes. The dialog opens on the record as it was when the
        // card was made.
        card.onTap = [this, route] { openRoute(route); };
        return card;
    });
}

// open() returns at once and the dialog deletes itself when closed, so the returned pointer must
// not be used after that.
TransportRouteDialog* TransportRoutesScreen::openRoute(const TransportRoute& route) {
    auto* dialog = new TransportRouteDialog(container_, route, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Builds the form by hand and returns it already open; like openRoute's dialog, it deletes itself
// on closing. "Cancel" closes by itself, while "Save" runs saveRoute, which decides whether the
// dialog may close.
FormDialog* TransportRoutesScreen::openAddRouteDialog() {
    auto* dialog = new FormDialog(QStringLiteral("Add Route"), transportRouteDialogWidth, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* name = new MorvikTextField({.label = QStringLiteral("Route Name")});
    auto* source = new MorvikTextField({.label = QStringLiteral("Source")});
    auto* destination = new MorvikTextField({.label = QStringLiteral("Destination")});
    // The input hint only steers the input method, such as an on-screen keyboard. Other text can
    // still arrive, so the validator is what decides.
    auto* distance = new MorvikTextField({.label = QStringLiteral("Distance (km)"),
                                          .validator = transportDistanceCheck,
                                          .inputHints = Qt::ImhFormattedNumbersOnly});
    // The object names let the fields be found among the dialog's children without relying on
    // their labels or order.
    name->setObjectName(QStringLiteral("routeNameField"));
    source->setObjectName(QStringLiteral("routeSourceField"));
    destination->setObjectName(QStringLiteral("routeDestinationField"));
    distance->setObjectName(QStringLiteral("routeDistanceField"));
    for (MorvikTextField* field : {name, source, destination, distance})
        dialog->content()->addWidget(field);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Save"), [this, dialog, name, source, destination, distance] {
        saveRoute(*dialog, *name, *source, *destination, *distance);
    });
    dialog->open();
    return dialog;
}

void TransportRoutesScreen::saveRoute(FormDialog& dialog, MorvikTextField& name, MorvikTextField& source,
                                      MorvikTextField& destination, MorvikTextField& distance) {
    // Stops before anything is made or stored, so the dialog stays open with the typed texts.
    if (!distance.validate()) return;
    TransportRoute route;
    route.id = newUuidV4();
    route.routeName = name.text();
    route.source = source.text();
    route.destination = destination.text();
    // Has a value here, since the validator accepts only texts that transportDistanceOf can read.
    // Removing the check above would make this dereference invalid.
    route.distance = *transportDistanceOf(distance.text());
    // The route's school id is not set here; saveRecord fills it in before storing.
    const FailureOr<void> saved = container_.notifier(routesProvider).saveRoute(route);
    // Closes whatever the save gave. Any message below is therefore shown on the screen and not in
    // the dialog.
    dialog.accept();
    // A save the list shows as its error needs no second word; one refused before it is said here.
    if (!saved && container_.read(transportSchoolIdProvider) == std::nullopt)
        showSnackBar(*this, saved.failure().message);
}

TransportVehiclesScreen::TransportVehiclesScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(
          container,
          {.emptyText = QStringLiteral("No vehicles found."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Vehicles"), QStringLiteral("Add Vehicle"),
                                            [this] { openAddVehicleDialog(); })},
          parent) {
    // Each card carries its own copy of the vehicle, so the form can start from it after the list
    // has been read again.
    showCardsOf<Vehicle>(vehiclesProvider, [this](const Vehicle& vehicle) {
        RecordCard card = transportVehicleRow(vehicle);
        card.onTap = [this, vehicle] { openVehicleForm(vehicle); };
        return card;
    });
}

RegisterEntryDialog* TransportVehiclesScreen::openAddVehicleDialog() {
    // The empty id of a fresh record is what tells the form that this is an addition.
    return openVehicleForm(Vehicle{});
}

// One form both adds and edits. The id of `start` decides: empty gives the title "Add Vehicle" and
// a new id on saving, anything else edits the record under that id. The keys are the link between
// the fields and the save function, so a key changed in one must be changed in the other.
RegisterEntryDialog* TransportVehiclesScreen::openVehicleForm(const Vehicle& start) {
    // A capacity of 0, as no real value, starts as a blank field, so the person types the number
    // without first deleting a zero.
    RegisterEntryField capacity{.shape = {.label = QStringLiteral("Capacity (seats)"),
                                          .key = QStringLiteral("capacity"),
                                          .check = [](const QString& text) -> std::optional<QString> {
                                              // toLongLong gives 0 for a text that is no number,
                                              // so this one test refuses "", "abc" and "0" alike.
                                              if (text.toLongLong() > 0) return std::nullopt;
                                              return capacityNotPositive;
                                          },
                                          .start = start.capacity > 0 ? QString::number(start.capacity) : QString(),
                                          .digits = true,
                                          .kind = RegisterFieldKind::numeric,
                                          .maxLength = transportSeatDigits}};
    return RegisterEntryDialog::open(
        *this,
        {.title = start.id.isEmpty() ? QStringLiteral("Add Vehicle") : QStringLiteral("Edit Vehicle"),
         .fields = {transportText(QStringLiteral("Registration Number"), QStringLiteral("vehicleNumber"),
                                  start.vehicleNumber),
                    transportText(QStringLiteral("Vehicle Name"), QStringLiteral("vehicleName"), start.vehicleName),
                    {.shape = {.label = QStringLiteral("Type"),
                               .key = QStringLiteral("vehicleType"),
                               .choices = {QStringLiteral("Bus"), QStringLiteral("Van"), QStringLiteral("Car")},
                               .start = start.vehicleType}},
                    capacity,
                    transportText(QStringLiteral("Insurance Number"), QStringLiteral("insuranceNumber"),
                                  start.insuranceNumber),
                    transportDay(QStringLiteral("Insurance Expiry"), QStringLiteral("insuranceExpiry"),
                                 start.insuranceExpiry),
                    transportText(QStringLiteral("Fitness Certificate Number"), QStringLiteral("fitnessNumber"),
                                  start.fitnessNumber),
                    transportDay(QStringLiteral("Fitness Expiry"), QStringLiteral("fitnessExpiry"),
                                 start.fitnessExpiry),
                    transportText(QStringLiteral("Permit Number"), QStringLiteral("permitNumber"), start.permitNumber)},
         .save =
             [this, start](const RegisterFieldValues& values) {
                 // Starts from the whole record, not an empty one, because a save replaces the
                 // stored document: members the form does not show, such as the status, would
                 // otherwise be lost. Each press of save works on a fresh copy, so a refused save
                 // leaves `start` as it was.
                 Vehicle vehicle = start;
                 // An edited vehicle keeps its id and so replaces its own document; a new id here
                 // would store a second vehicle.
                 if (vehicle.id.isEmpty()) vehicle.id = newUuidV4();
                 vehicle.vehicleNumber = registerEntryValue(values, QStringLiteral("vehicleNumber"));
                 vehicle.vehicleName = registerEntryValue(values, QStringLiteral("vehicleName"));
                 vehicle.vehicleType = registerEntryValue(values, QStringLiteral("vehicleType"));
                 vehicle.capacity = registerEntryValue(values, QStringLiteral("capacity")).toLongLong();
                 vehicle.insuranceNumber = registerEntryOptional(values, QStringLiteral("insuranceNumber"));
                 // A blank field gives none and so clears a stored expiry. "2027-03-31" is stored
                 // as the start of that day, even if the record held a later hour.
                 vehicle.insuranceExpiry =
                     transportDayOf(registerEntryOptional(values, QStringLiteral("insuranceExpiry")));
                 vehicle.fitnessNumber = registerEntryOptional(values, QStringLiteral("fitnessNumber"));
                 vehicle.fitnessExpiry = transportDayOf(registerEntryOptional(values, QStringLiteral("fitnessExpiry")));
                 vehicle.permitNumber = registerEntryOptional(values, QStringLiteral("permitNumber"));
                 // The store's answer goes back to the dialog, while the notifier has already
                 // updated the list behind it.
                 return container_.notifier(vehiclesProvider).saveVehicle(vehicle);
             },
         .savedMessage = QStringLiteral("Vehicle saved")});
}

TransportDriversScreen::TransportDriversScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(
          container,
          {.emptyText = QStringLiteral("No drivers found."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = searchableRegisterCards(QStringLiteral("Search Drivers"), QStringLiteral("Add Driver"),
                                            [this] { openAddDriverDialog(); })},
          parent) {
    showCardsOf<Driver>(driversProvider, [this](const Driver& driver) {
        RecordCard card = transportDriverRow(driver);
        // Works as on the vehicles screen: the handler owns a copy of the driver.
        card.onTap = [this, driver] { openDriverForm(driver); };
        return card;
    });
}

RegisterEntryDialog* TransportDriversScreen::openAddDriverDialog() {
    return openDriverForm(Driver{});
}

// Follows the same pattern as openVehicleForm, with an empty id meaning a new driver. Address and
// emergency contact are optional in the record, so transportText makes their fields optional too;
// name and licence number are required.
RegisterEntryDialog* TransportDriversScreen::openDriverForm(const Driver& start) {
    return RegisterEntryDialog::open(
        *this, {.title = start.id.isEmpty() ? QStringLiteral("Add Driver") : QStringLiteral("Edit Driver"),
                .fields = {transportText(QStringLiteral("Name"), QStringLiteral("name"), start.name),
                           {.shape = {.label = QStringLiteral("Mobile"),
                                      .key = QStringLiteral("mobile"),
                                      .start = start.mobile,
                                      .kind = RegisterFieldKind::phone}},
                           transportText(QStringLiteral("Licence Number"), QStringLiteral("licenseNumber"),
                                         start.licenseNumber),
                           transportDay(QStringLiteral("Licence Expiry"), QStringLiteral("licenseExpiry"),
                                        start.licenseExpiry),
                           transportText(QStringLiteral("Address"), QStringLiteral("address"), start.address),
                           transportText(QStringLiteral("Emergency Contact"), QStringLiteral("emergencyContact"),
                                         start.emergencyContact)},
                .save =
                    [this, start](const RegisterFieldValues& values) {
                        // Copying `start` carries over whatever the form has no field for, since
                        // the saved record replaces the stored one as a whole.
                        Driver driver = start;
                        if (driver.id.isEmpty()) driver.id = newUuidV4();
                        driver.name = registerEntryValue(values, QStringLiteral("name"));
                        driver.mobile = registerEntryValue(values, QStringLiteral("mobile"));
                        driver.licenseNumber = registerEntryValue(values, QStringLiteral("licenseNumber"));
                        driver.licenseExpiry =
                            transportDayOf(registerEntryOptional(values, QStringLiteral("licenseExpiry")));
                        // These two use the optional reader, so that a blank field is kept as no
                        // value, not as an empty text.
                        driver.address = registerEntryOptional(values, QStringLiteral("address"));
                        driver.emergencyContact = registerEntryOptional(values, QStringLiteral("emergencyContact"));
                        return container_.notifier(driversProvider).saveDriver(driver);
                    },
                .savedMessage = QStringLiteral("Driver saved")});
}

// This list is for viewing: its cards get no tap handler, and the "Assign Route" button shows the
// assignInWorkflow message without opening a form.
TransportAssignmentScreen::TransportAssignmentScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No assignments found."),
                          .failureDisplay = FailureDisplay::errorAndMessage,
                          .cards = searchableRegisterCards(QStringLiteral("Search Students / Assignments"),
                                                           QStringLiteral("Assign Route"),
                                                           [this] { showSnackBar(*this, assignInWorkflow); })},
                         parent) {
    showCardsOf<StudentTransportAssignment>(assignmentsProvider, [this](const StudentTransportAssignment& assignment) {
        // The assignments hold only ids, so the routes are read as well to give them names. Routes
        // without a value are passed as an empty list, and the cards then fall back to the ids.
        const AsyncValue<std::vector<TransportRoute>> routes = container_.read(routesProvider);
        return transportAssignmentRow(assignment, routes.hasValue() ? routes.value() : std::vector<TransportRoute>{});
    });
}

} // namespace morvik
