/*
 * Reads and saves routes, vehicles, drivers and assignments through four register forms built once
 * in the constructor. A form joins the rules for a collection with the functions that turn its
 * documents into records and back. The public methods only choose a form; two private templates do
 * the work by making a short-lived CloudRegister for each call from the shared database handle,
 * the access sources and that form. Failures come back in the returned FailureOr.
 */
#include "app/features/transport/data/transport_repository_impl.h"

#include "app/features/transport/data/transport_record_json.h"
#include "morvik/platform/collection_names.h"

#include <utility>

namespace morvik {

namespace {

// The rules the four registers share: the documents of the school a get names, read whole in the
// store's order; a save writes the record whole under its id, with its own school, which must be the
// school in effect, over no record of another school; the writers hold transportManage.
template <class Record>
CloudRegisterForm<Record> transportForm(const QString& collection, const QString& notFound,
                                        FailureOr<Record> (*fromDocument)(const DocumentSnapshot&),
                                        DocumentMap (*toDocument)(const Record&)) {
    // These rules apply to all four registers, so a change here reaches each of them; only the
    // collection and the not-found message differ.
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.notFound = ServerFailure(notFound);
    rules.writers = {AppPermission::transportManage};
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    rules.stampsTimes = false;
    // The pointer to member lets the register find a record's school without knowing its type, so
    // any Record used here needs a schoolId field.
    return {.rules = std::move(rules),
            .fromDocument = fromDocument,
            .toDocument = toDocument,
            .schoolOfRecord = &Record::schoolId};
}

} // namespace

// Documents are read directly into records, but written by way of the JSON form:
// documentOfJsonForm wraps the JSON writer given as its template argument. A new field therefore
// needs both the reader and the JSON writer changed.
TransportRepositoryImpl::TransportRepositoryImpl(DocumentDatabase documents, RegisterAccessSources access)
    : documents_(std::move(documents)), access_(std::move(access)),
      routes_(transportForm<TransportRoute>(collections::transportRoutes, QStringLiteral("Route not found"),
                                            transportRouteFromDocument,
                                            documentOfJsonForm<TransportRoute, transportRouteToJson>)),
      vehicles_(transportForm<Vehicle>(collections::transportVehicles, QStringLiteral("Vehicle not found"),
                                       vehicleFromDocument, documentOfJsonForm<Vehicle, vehicleToJson>)),
      drivers_(transportForm<Driver>(collections::transportDrivers, QStringLiteral("Driver not found"),
                                     driverFromDocument, documentOfJsonForm<Driver, driverToJson>)),
      assignments_(transportForm<StudentTransportAssignment>(
          collections::transportAssignments, QStringLiteral("Transport assignment not found"),
          studentTransportAssignmentFromDocument,
          documentOfJsonForm<StudentTransportAssignment, studentTransportAssignmentToJson>)) {}

// The school asked for is given to the register itself, so it limits this one list and leaves
// nothing behind in the repository.
template <class Record>
FailureOr<std::vector<Record>> TransportRepositoryImpl::listOf(const CloudRegisterForm<Record>& form,
                                                               const QString& schoolId) const {
    return CloudRegister<Record>(documents_, access_, form, schoolId).list();
}

// No school is passed, unlike in listOf, because the register takes it from the record through the
// form's schoolOfRecord. A record must have its schoolId set before it is saved.
template <class Record>
FailureOr<void> TransportRepositoryImpl::save(const CloudRegisterForm<Record>& form, const Record& record) const {
    return CloudRegister<Record>(documents_, access_, form).replace(record);
}

FailureOr<std::vector<TransportRoute>> TransportRepositoryImpl::getRoutes(const QString& schoolId) {
    return listOf(routes_, schoolId);
}

// A route's stops are part of its document, so the caller must pass the complete list; a stop left
// out is gone after the save.
FailureOr<void> TransportRepositoryImpl::saveRoute(const TransportRoute& route) {
    return save(routes_, route);
}

FailureOr<std::vector<Vehicle>> TransportRepositoryImpl::getVehicles(const QString& schoolId) {
    return listOf(vehicles_, schoolId);
}

FailureOr<void> TransportRepositoryImpl::saveVehicle(const Vehicle& vehicle) {
    return save(vehicles_, vehicle);
}

FailureOr<std::vector<Driver>> TransportRepositoryImpl::getDrivers(const QString& schoolId) {
    return listOf(drivers_, schoolId);
}

FailureOr<void> TransportRepositoryImpl::saveDriver(const Driver& driver) {
    return save(drivers_, driver);
}

FailureOr<std::vector<StudentTransportAssignment>> TransportRepositoryImpl::getAssignments(const QString& schoolId) {
    return listOf(assignments_, schoolId);
}

// Replaces the assignment's own document and writes no entry to the assignment history.
FailureOr<void> TransportRepositoryImpl::saveAssignment(const StudentTransportAssignment& assignment) {
    return save(assignments_, assignment);
}

} // namespace morvik
