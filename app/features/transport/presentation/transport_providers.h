#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/provider_container.h"
#include "app/features/transport/data/transport_workflow_service.h"
#include "app/features/transport/domain/transport_repository.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// The transport repository over the program's document database; null while none is open.
extern const Provider<std::shared_ptr<TransportRepository>> transportRepositoryProvider;

// The school the transport screens work in: the school in effect when it is not empty, else the
// signed-in user's own, else none.
extern const Provider<std::optional<QString>> transportSchoolIdProvider;

// A list of the working school: empty without a read while there is none, the read's error when it
// fails. Saving sets loading, stores the record under the working school and reads the list again;
// a refused save or read is the state's error ("Error: <text>" on the screens). With no school the save
// is refused with "No school in effect" and nothing is stored.
template <class Record> class TransportListNotifier : public Notifier<AsyncValue<std::vector<Record>>> {
public:
    using Read = FailureOr<std::vector<Record>> (TransportRepository::*)(const QString& schoolId);
    using Save = FailureOr<void> (TransportRepository::*)(const Record& record);

    TransportListNotifier(Read read, Save save) : read_(read), save_(save) {}

    // The store's answer (also set as the state when it failed).
    FailureOr<void> saveRecord(const Record& record);

protected:
    AsyncValue<std::vector<Record>> build(Ref& ref) override;

private:
    Read read_;
    Save save_;
};

class RoutesNotifier final : public TransportListNotifier<TransportRoute> {
public:
    RoutesNotifier();
    FailureOr<void> saveRoute(const TransportRoute& route) { return saveRecord(route); }
};
class VehiclesNotifier final : public TransportListNotifier<Vehicle> {
public:
    VehiclesNotifier();
    FailureOr<void> saveVehicle(const Vehicle& vehicle) { return saveRecord(vehicle); }
};
class DriversNotifier final : public TransportListNotifier<Driver> {
public:
    DriversNotifier();
    FailureOr<void> saveDriver(const Driver& driver) { return saveRecord(driver); }
};
class AssignmentsNotifier final : public TransportListNotifier<StudentTransportAssignment> {
public:
    AssignmentsNotifier();
    FailureOr<void> saveAssignment(const StudentTransportAssignment& assignment) { return saveRecord(assignment); }
};

extern const NotifierProvider<RoutesNotifier> routesProvider;
extern const NotifierProvider<VehiclesNotifier> vehiclesProvider;
extern const NotifierProvider<DriversNotifier> driversProvider;
extern const NotifierProvider<AssignmentsNotifier> assignmentsProvider;

// The workflow service of the signed-in user; null without a document database. Kept while the
// container lives.
extern const Provider<std::shared_ptr<TransportWorkflowService>> transportWorkflowServiceProvider;

} // namespace morvik
