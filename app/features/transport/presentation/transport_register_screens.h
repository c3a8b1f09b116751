#pragma once

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/features/transport/domain/transport_records.h"

namespace morvik {

class FormDialog;
class MorvikTextField;

// The cards of each register: the register's icon, the record's texts ("From: <source> To: <destination> |
// Distance: 12.0 km | Stops: 3") and a chevron.
RecordCard transportRouteRow(const TransportRoute& route);
RecordCard transportVehicleRow(const Vehicle& vehicle);
RecordCard transportDriverRow(const Driver& driver);
RecordCard transportAssignmentRow(const StudentTransportAssignment& assignment);

// "/dashboard/facilities/transport/routes": the school's routes; "Add Route" opens the route dialog.
class TransportRoutesScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static inline const QString distanceNotANumber = QStringLiteral("Distance (km) must be a number");

    explicit TransportRoutesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The dialog "Add Route" opens: "Route Name", "Source", "Destination", "Distance (km)", then
    // "Cancel" and "Save". Save keeps the dialog open with what was typed while the distance does not
    // read as a number, and stores nothing then.
    FormDialog* openAddRouteDialog();

private:
    void saveRoute(FormDialog& dialog, MorvikTextField& name, MorvikTextField& source, MorvikTextField& destination,
                   MorvikTextField& distance);
};

// "/dashboard/facilities/transport/vehicles": the school's vehicles. No entry form yet: "Add Vehicle"
// stores nothing and says so.
class TransportVehiclesScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    static inline const QString noEntryForm = QStringLiteral("Entry form not available yet; nothing was saved.");

    explicit TransportVehiclesScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// "/dashboard/facilities/transport/drivers": the school's drivers; "Add Driver" as "Add Vehicle".
class TransportDriversScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    explicit TransportDriversScreen(ProviderContainer& container, QWidget* parent = nullptr);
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
