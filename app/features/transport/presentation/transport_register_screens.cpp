#include "app/features/transport/presentation/transport_register_screens.h"

#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/registers/list_rows_binding.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/transport/presentation/transport_providers.h"

#include <QtCore/QLocale>

namespace morvik {

namespace {

constexpr int transportRouteDialogWidth = 480;

// Shows each state of `listProvider` in `screen` as its cards, read afresh for this opening.
template <class Record>
void transportBindRows(RecordRowListScreen& screen, ConsumerScope& scope, const auto& listProvider,
                       RecordRowListRow (*rowOf)(const Record&)) {
    scope.container().invalidate(listProvider);
    watchListAsRows<Record, RecordRowListRow>(
        scope.container(), scope, listProvider, rowOf,
        [&screen](AsyncValue<std::vector<RecordRowListRow>> rows) { screen.setRows(std::move(rows)); });
}

// A distance as typed, read with a decimal point only: none for blank text, letters or a decimal comma.
std::optional<double> transportDistanceOf(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

RecordRowListRow transportRouteRow(const TransportRoute& route) {
    return {route.routeName, QStringLiteral("From: %1 To: %2 | Distance: %3 km | Stops: %4")
                                 .arg(route.source, route.destination, numberText(route.distance))
                                 .arg(route.stops.size())};
}

RecordRowListRow transportVehicleRow(const Vehicle& vehicle) {
    return {vehicle.vehicleName, QStringLiteral("Number: %1 | Capacity: %2 | Status: %3")
                                     .arg(vehicle.vehicleNumber)
                                     .arg(vehicle.capacity)
                                     .arg(vehicle.status)};
}

RecordRowListRow transportDriverRow(const Driver& driver) {
    return {driver.name, QStringLiteral("Mobile: %1 | License: %2").arg(driver.mobile, driver.licenseNumber)};
}

RecordRowListRow transportAssignmentRow(const StudentTransportAssignment& assignment) {
    return {assignment.studentName, QStringLiteral("Class: %1-%2 | Stop: %3 | Fee: \u20B9%4")
                                        .arg(assignment.className, assignment.section, assignment.stopId,
                                             numberText(assignment.monthlyFee.rupees()))};
}

TransportRoutesScreen::TransportRoutesScreen(ProviderContainer& container, QWidget* parent)
    : RecordRowListScreen({.searchLabel = QStringLiteral("Search Routes"),
                           .addLabel = QStringLiteral("Add Route"),
                           .emptyText = QStringLiteral("No routes found."),
                           .icon = QStringLiteral("alt_route"),
                           .onAdd = [this] { openAddRouteDialog(); }},
                          parent),
      scope_(container) {
    transportBindRows<TransportRoute>(*this, scope_, routesProvider, &transportRouteRow);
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
    const FailureOr<void> saved = scope_.container().notifier(routesProvider).saveRoute(route);
    dialog.accept();
    // A save the list shows as its error needs no second word; one refused before it is said here.
    if (!saved && scope_.container().read(transportSchoolIdProvider) == std::nullopt)
        showSnackBar(*this, saved.failure().message);
}

TransportVehiclesScreen::TransportVehiclesScreen(ProviderContainer& container, QWidget* parent)
    : RecordRowListScreen({.searchLabel = QStringLiteral("Search Vehicles"),
                           .addLabel = QStringLiteral("Add Vehicle"),
                           .emptyText = QStringLiteral("No vehicles found."),
                           .icon = QStringLiteral("directions_bus"),
                           .onAdd = [this] { showSnackBar(*this, noEntryForm); }},
                          parent),
      scope_(container) {
    transportBindRows<Vehicle>(*this, scope_, vehiclesProvider, &transportVehicleRow);
}

TransportDriversScreen::TransportDriversScreen(ProviderContainer& container, QWidget* parent)
    : RecordRowListScreen({.searchLabel = QStringLiteral("Search Drivers"),
                           .addLabel = QStringLiteral("Add Driver"),
                           .emptyText = QStringLiteral("No drivers found."),
                           .icon = QStringLiteral("person"),
                           .onAdd = [this] { showSnackBar(*this, TransportVehiclesScreen::noEntryForm); }},
                          parent),
      scope_(container) {
    transportBindRows<Driver>(*this, scope_, driversProvider, &transportDriverRow);
}

TransportAssignmentScreen::TransportAssignmentScreen(ProviderContainer& container, QWidget* parent)
    : RecordRowListScreen({.searchLabel = QStringLiteral("Search Students / Assignments"),
                           .addLabel = QStringLiteral("Assign Route"),
                           .emptyText = QStringLiteral("No assignments found."),
                           .icon = QStringLiteral("school"),
                           .onAdd = [this] { showSnackBar(*this, assignInWorkflow); }},
                          parent),
      scope_(container) {
    transportBindRows<StudentTransportAssignment>(*this, scope_, assignmentsProvider, &transportAssignmentRow);
}

} // namespace morvik
