#pragma once

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/transport/domain/transport_records.h"

namespace morvik {

class FormDialog;
class RegisterEntryDialog;
class TransportRouteDialog;
class MorvikTextField;

// The cards of each register: the register's icon, the record's texts ("From: <source> To: <destination> |
// Distance: 12.0 km | Stops: 3") and a chevron.
RecordCard transportRouteRow(const TransportRoute& route);
RecordCard transportVehicleRow(const Vehicle& vehicle);
RecordCard transportDriverRow(const Driver& driver);
// The route and stop of an assignment as `routes` name them (their ids when the route is not there).
struct TransportPlaceNames {
    QString route;
    QString stop;
};
TransportPlaceNames transportPlaceNames(const StudentTransportAssignment& assignment,
                                        const std::vector<TransportRoute>& routes);
// An assignment names its route and stop as `routes` name them (their ids when the route is not there).
RecordCard transportAssignmentRow(const StudentTransportAssignment& assignment,
                                  const std::vector<TransportRoute>& routes);

// A distance as typed, read with a decimal point only: none for blank text, letters or a decimal comma.
std::optional<double> transportDistanceOf(const QString& text);
// Nothing for a distance above 0 km; else why it is refused.
std::optional<QString> transportDistanceCheck(const QString& text);

// "/dashboard/facilities/transport/routes": the school's routes; "Add Route" opens the route dialog, a
// route's card the route with its stops.
class TransportRoutesScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static inline const QString distanceNotANumber = QStringLiteral("Distance (km) must be a number");
    static inline const QString distanceNotPositive = QStringLiteral("Distance (km) must be more than 0");

    explicit TransportRoutesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The dialog "Add Route" opens: "Route Name", "Source", "Destination", "Distance (km)", then
    // "Cancel" and "Save". Save keeps the dialog open with what was typed while the distance does not
    // read as a number above 0, and stores nothing then.
    FormDialog* openAddRouteDialog();
    TransportRouteDialog* openRoute(const TransportRoute& route);

private:
    void saveRoute(FormDialog& dialog, MorvikTextField& name, MorvikTextField& source, MorvikTextField& destination,
                   MorvikTextField& distance);
};

// "/dashboard/facilities/transport/vehicles": the school's vehicles; "Add Vehicle" opens its entry form, a
// vehicle's card the same form over the vehicle.
class TransportVehiclesScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static inline const QString capacityNotPositive = QStringLiteral("Capacity must be at least 1 seat");

    explicit TransportVehiclesScreen(ProviderContainer& container, QWidget* parent = nullptr);
    // Registration number, name, type and a capacity of at least one seat required; the insurance and
    // fitness expiries, when given, are days (YYYY-MM-DD).
    RegisterEntryDialog* openAddVehicleDialog();
    // A vehicle's card: its form with its values, saved over it under its id.
    RegisterEntryDialog* openVehicleForm(const Vehicle& start);
};

// "/dashboard/facilities/transport/drivers": the school's drivers; "Add Driver" opens its entry form, a
// driver's card the same form over the driver.
class TransportDriversScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    explicit TransportDriversScreen(ProviderContainer& container, QWidget* parent = nullptr);
    // Name, a ten-digit mobile and the licence number required; the licence expiry, when given, a day.
    RegisterEntryDialog* openAddDriverDialog();
    // A driver's card: their form with their values, saved over them under their id.
    RegisterEntryDialog* openDriverForm(const Driver& start);
};

// "/dashboard/facilities/transport/assignments": the school's assignments. Students are assigned in the
// workflow engine, whose checks and fee a bare save would skip: "Assign Route" stores nothing.
class TransportAssignmentScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static inline const QString assignInWorkflow =
        QStringLiteral("Assign students in the Transport Workflow Engine; nothing was saved.");

    explicit TransportAssignmentScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
