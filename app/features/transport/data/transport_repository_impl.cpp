#include "app/features/transport/data/transport_repository_impl.h"

#include "app/core/session/require_permission.h"
#include "app/features/transport/data/transport_record_json.h"
#include "morvik/platform/collection_names.h"

#include <utility>

namespace morvik {

namespace {

// Every document of the school read as a record; the first that cannot be read fails the whole read.
template <class Record>
FailureOr<std::vector<Record>> transportRecordsOf(DocumentDatabase& documents, const QString& collection,
                                                  const QString& schoolId,
                                                  FailureOr<Record> (*read)(const DocumentSnapshot& document)) {
    auto snapshot = documents.collection(collection).whereEqualTo(QStringLiteral("schoolId"), schoolId).get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto record = read(document);
        if (!record) return record.failure();
        records.push_back(std::move(*record));
    }
    return records;
}

} // namespace

TransportRepositoryImpl::TransportRepositoryImpl(DocumentDatabase documents, RegisterAccessSources access)
    : documents_(std::move(documents)), access_(std::move(access)) {}

FailureOr<void> TransportRepositoryImpl::save(const QString& collection, const QString& id, const Json& form) {
    if (auto allowed = requirePermission(access_.signedInUser(), AppPermission::transportManage); !allowed)
        return allowed.failure();
    return asFailureOr(documents_.collection(collection).doc(id).set(documentMapFromJson(form)));
}

FailureOr<std::vector<TransportRoute>> TransportRepositoryImpl::getRoutes(const QString& schoolId) {
    return transportRecordsOf<TransportRoute>(documents_, collections::transportRoutes, schoolId,
                                              &transportRouteFromDocument);
}

FailureOr<void> TransportRepositoryImpl::saveRoute(const TransportRoute& route) {
    return save(collections::transportRoutes, route.id, transportRouteToJson(route));
}

FailureOr<std::vector<Vehicle>> TransportRepositoryImpl::getVehicles(const QString& schoolId) {
    return transportRecordsOf<Vehicle>(documents_, collections::transportVehicles, schoolId, &vehicleFromDocument);
}

FailureOr<void> TransportRepositoryImpl::saveVehicle(const Vehicle& vehicle) {
    return save(collections::transportVehicles, vehicle.id, vehicleToJson(vehicle));
}

FailureOr<std::vector<Driver>> TransportRepositoryImpl::getDrivers(const QString& schoolId) {
    return transportRecordsOf<Driver>(documents_, collections::transportDrivers, schoolId, &driverFromDocument);
}

FailureOr<void> TransportRepositoryImpl::saveDriver(const Driver& driver) {
    return save(collections::transportDrivers, driver.id, driverToJson(driver));
}

FailureOr<std::vector<StudentTransportAssignment>> TransportRepositoryImpl::getAssignments(const QString& schoolId) {
    return transportRecordsOf<StudentTransportAssignment>(documents_, collections::transportAssignments, schoolId,
                                                          &studentTransportAssignmentFromDocument);
}

FailureOr<void> TransportRepositoryImpl::saveAssignment(const StudentTransportAssignment& assignment) {
    return save(collections::transportAssignments, assignment.id, studentTransportAssignmentToJson(assignment));
}

} // namespace morvik
