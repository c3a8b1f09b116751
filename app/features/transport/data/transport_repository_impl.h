#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/core/session/register_access.h"
#include "app/features/transport/domain/transport_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The records in transport_routes, transport_vehicles, transport_drivers and transport_assignments,
// one document per record under its id, tied to its school by "schoolId": four registers of the kit.
// No local copy: every call reads the document database. A save is refused ("Permission denied:
// transportManage") unless the signed-in user holds transportManage, and reads as not found (nothing
// written) for a record of another school than the one in effect or over one stored under its id.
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
    // The school's records, whoever asks: the access rules decide whether the caller may read them.
    template <class Record>
    FailureOr<std::vector<Record>> listOf(const CloudRegisterForm<Record>& form, const QString& schoolId) const;
    template <class Record> FailureOr<void> save(const CloudRegisterForm<Record>& form, const Record& record) const;

    DocumentDatabase documents_;
    RegisterAccessSources access_;
    CloudRegisterForm<TransportRoute> routes_;
    CloudRegisterForm<Vehicle> vehicles_;
    CloudRegisterForm<Driver> drivers_;
    CloudRegisterForm<StudentTransportAssignment> assignments_;
};

} // namespace morvik
