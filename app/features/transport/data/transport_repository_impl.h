#pragma once

#include "app/core/session/register_access.h"
#include "app/core/utils/json.h"
#include "app/features/transport/domain/transport_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The records in transport_routes, transport_vehicles, transport_drivers and transport_assignments,
// one document per record under its id, tied to its school by "schoolId". No local copy: every call
// reads the document database. A save is refused ("Permission denied: transportManage") unless the
// signed-in user holds transportManage.
class TransportRepositoryImpl final : public TransportRepository {
public:
    TransportRepositoryImpl(DocumentDatabase documents, RegisterAccessSources access);

    FailureOr<std::vector<TransportRoute>> getRoutes(const QString& schoolId) override;
    FailureOr<void> saveRoute(const TransportRoute& route) override;
    FailureOr<std::vector<Vehicle>> getVehicles(const QString& schoolId) override;
    FailureOr<void> saveVehicle(const Vehicle& vehicle) override;
    FailureOr<std::vector<Driver>> getDrivers(const QString& schoolId) override;
    FailureOr<void> saveDriver(const Driver& driver) override;
    FailureOr<std::vector<StudentTransportAssignment>> getAssignments(const QString& schoolId) override;
    FailureOr<void> saveAssignment(const StudentTransportAssignment& assignment) override;

private:
    FailureOr<void> save(const QString& collection, const QString& id, const Json& form);

    DocumentDatabase documents_;
    RegisterAccessSources access_;
};

} // namespace morvik
