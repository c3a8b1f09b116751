#include "app/features/transport/presentation/transport_register_screens.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/transport/presentation/transport_providers.h"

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

// The register's painted look under its top row, whose search keeps the cards holding the typed text.
RegisterListCards transportCards(const QString& searchLabel, const QString& addLabel, std::function<void()> onAdd) {
    return {.topRow = RegisterCardsTopRow{
                .searchLabel = searchLabel, .searchFilters = true, .addLabel = addLabel, .onAdd = std::move(onAdd)}};
}

// A distance as typed, read with a decimal point only: none for blank text, letters or a decimal comma.
std::optional<double> transportDistanceOf(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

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

RecordCard transportAssignmentRow(const StudentTransportAssignment& assignment) {
    return transportCard(
        "school", assignment.studentName,
        QStringLiteral("Class: %1-%2 | Stop: %3 | Fee: \u20B9%4")
            .arg(assignment.className, assignment.section, assignment.stopId, rupeesNumberText(assignment.monthlyFee)));
}

TransportRoutesScreen::TransportRoutesScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No routes found."),
                          .failureDisplay = FailureDisplay::errorAndMessage,
                          .cards = transportCards(QStringLiteral("Search Routes"), QStringLiteral("Add Route"),
                                                  [this] { openAddRouteDialog(); })},
                         parent) {
    showCardsOf<TransportRoute>(routesProvider, &transportRouteRow);
}

FormDialog* TransportRoutesScreen::openAddRouteDialog() {
    auto* dialog = new FormDialog(QStringLiteral("Add Route"), transportRouteDialogWidth, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* name = new MorvikTextField({.label = QStringLiteral("Route Name")});
    auto* source = new MorvikTextField({.label = QStringLiteral("Source")});
    auto* destination = new MorvikTextField({.label = QStringLiteral("Destination")});
    auto* distance = new MorvikTextField({.label = QStringLiteral("Distance (km)"),
                                          .validator = [](const QString& text) -> std::optional<QString> {
                                              if (transportDistanceOf(text)) return std::nullopt;
                                              return distanceNotANumber;
                                          },
                                          .inputHints = Qt::ImhFormattedNumbersOnly});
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
    if (!distance.validate()) return;
    TransportRoute route;
    route.id = newUuidV4();
    route.routeName = name.text();
    route.source = source.text();
    route.destination = destination.text();
    route.distance = *transportDistanceOf(distance.text());
    const FailureOr<void> saved = container_.notifier(routesProvider).saveRoute(route);
    dialog.accept();
    // A save the list shows as its error needs no second word; one refused before it is said here.
    if (!saved && container_.read(transportSchoolIdProvider) == std::nullopt)
        showSnackBar(*this, saved.failure().message);
}

TransportVehiclesScreen::TransportVehiclesScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(container,
                         {.emptyText = QStringLiteral("No vehicles found."),
                          .failureDisplay = FailureDisplay::errorAndMessage,
                          .cards = transportCards(QStringLiteral("Search Vehicles"), QStringLiteral("Add Vehicle"),
                                                  [this] { showSnackBar(*this, noEntryForm); })},
                         parent) {
    showCardsOf<Vehicle>(vehiclesProvider, &transportVehicleRow);
}

TransportDriversScreen::TransportDriversScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(
          container,
          {.emptyText = QStringLiteral("No drivers found."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = transportCards(QStringLiteral("Search Drivers"), QStringLiteral("Add Driver"),
                                   [this] { showSnackBar(*this, TransportVehiclesScreen::noEntryForm); })},
          parent) {
    showCardsOf<Driver>(driversProvider, &transportDriverRow);
}

TransportAssignmentScreen::TransportAssignmentScreen(ProviderContainer& container, QWidget* parent)
    : RegisterListScreen(
          container,
          {.emptyText = QStringLiteral("No assignments found."),
           .failureDisplay = FailureDisplay::errorAndMessage,
           .cards = transportCards(QStringLiteral("Search Students / Assignments"), QStringLiteral("Assign Route"),
                                   [this] { showSnackBar(*this, assignInWorkflow); })},
          parent) {
    showCardsOf<StudentTransportAssignment>(assignmentsProvider, &transportAssignmentRow);
}

} // namespace morvik
