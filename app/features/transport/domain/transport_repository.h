#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/transport/domain/transport_records.h"

#include <vector>

namespace morvik {

// A school's routes, vehicles, drivers and assignments in the document database. A get gives the
// school's documents in the store's order, unsorted and uncut; one unreadable document fails the read.
// A save replaces the whole document under the record's id; it needs "transportManage".
class TransportRepository {
public:
    virtual ~TransportRepository() = default;

    virtual FailureOr<std::vector<TransportRoute>> getRoutes(const QString& schoolId) = 0;
    virtual FailureOr<void> saveRoute(const TransportRoute& route) = 0;
    virtual FailureOr<std::vector<Vehicle>> getVehicles(const QString& schoolId) = 0;
    virtual FailureOr<void> saveVehicle(const Vehicle& vehicle) = 0;
    virtual FailureOr<std::vector<Driver>> getDrivers(const QString& schoolId) = 0;
    virtual FailureOr<void> saveDriver(const Driver& driver) = 0;
    virtual FailureOr<std::vector<StudentTransportAssignment>> getAssignments(const QString& schoolId) = 0;
    virtual FailureOr<void> saveAssignment(const StudentTransportAssignment& assignment) = 0;
};

} // namespace morvik
