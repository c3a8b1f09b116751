/*
 * Converts transport records to and from their stored forms. Each record has one reader template
 * that works on either a JSON object or a stored document, since both field readers offer the same
 * calls. Two small frames prepare the reader and the id: the JSON frame takes the id from the
 * object, the document frame from the document itself. The field reader gathers what goes wrong
 * while the fields are read, and a record is only handed out once result() has been asked. The
 * writers are plain functions whose keys must match those of the readers.
 */
#include "app/features/transport/data/transport_record_json.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

Json transportTimeJson(const std::optional<PreciseDateTime>& time) {
    return textOrNull(isoDateTimeText(time));
}

// Both branches are spelled as Json because the two sides of a conditional need a common type, and
// a double and a null pointer have none.
Json transportRealJson(const std::optional<double>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// Takes either field reader, so the fallback for a record without a status is the same for JSON
// and documents, and for vehicles, drivers and assignments alike.
QString transportStatusOf(auto& fields) {
    return fields.optionalText("status").value_or(transportStatusActive);
}

// The record's name comes with its article and starts the sentence, so "A stop" gives "A stop is
// not an object".
Failure transportNotAnObject(const char* record) {
    return GenericFailure(QStringLiteral("%1 is not an object").arg(QLatin1String(record)));
}

template <class Reader> FailureOr<TransportStop> readTransportStop(Reader& fields, QString id) {
    TransportStop stop;
    stop.id = std::move(id);
    stop.schoolId = fields.requiredText("schoolId");
    stop.stopName = fields.requiredText("stopName");
    stop.pickupTime = fields.requiredText("pickupTime");
    stop.dropTime = fields.requiredText("dropTime");
    // A stored 2.9 becomes 2 here, and -2.9 becomes -2; nothing checks that the sequence is
    // positive or unique within its route.
    stop.sequence = fields.requiredInteger("sequence", RealNumbers::cutToWhole);
    stop.latitude = fields.optionalNumber("latitude");
    stop.longitude = fields.optionalNumber("longitude");
    return fields.result(std::move(stop));
}

// One of two overloads that read a stop nested in a route; the type of the list's elements picks
// between them. Both must stay declared above readTransportRoute, whose body calls them.
FailureOr<TransportStop> transportStopOf(const Json& json) {
    if (!json.is_object()) return transportNotAnObject("A stop");
    JsonFieldReader fields(json, FieldReadMode::strict);
    QString id = fields.requiredText("id");
    return readTransportStop(fields, std::move(id));
}

// A stop inside a document has no document id of its own, so its id comes from the map, as in the
// JSON form.
FailureOr<TransportStop> transportStopOf(const DocumentValue& value) {
    if (!value.isMap()) return transportNotAnObject("A stop");
    // The map is kept in a named local so that it lives as long as the reader working on it.
    const DocumentMap map = value.toMap();
    DocumentTextTimeFieldReader fields(map, FieldReadMode::strict);
    QString id = fields.requiredText("id");
    return readTransportStop(fields, std::move(id));
}

// Copies the elements out so that the loop in readTransportRoute can be written once for JSON
// lists and document lists.
std::vector<Json> transportListOf(const Json& list) {
    return std::vector<Json>(list.begin(), list.end());
}

DocumentList transportListOf(const DocumentValue& list) {
    return list.toList();
}

// Reads the route's own fields first and its stops after, so that an error in the route itself is
// reported before an error in any stop.
template <class Reader> FailureOr<TransportRoute> readTransportRoute(Reader& fields, QString id) {
    TransportRoute route;
    route.id = std::move(id);
    route.schoolId = fields.requiredText("schoolId");
    route.routeName = fields.requiredText("routeName");
    route.source = fields.requiredText("source");
    route.destination = fields.requiredText("destination");
    // This only states that the stops must be a list if present; their contents are read further
    // down.
    fields.expect("stops", FieldKind::list);
    route.distance = fields.requiredNumber("distance");
    route.vehicleId = fields.optionalText("vehicleId");
    route.driverId = fields.optionalText("driverId");
    // The fields are checked here because the loop below treats the stops as a list, which is
    // certain only once the expectation above has passed. The 0 is a throwaway value, since only
    // success or failure matters at this point.
    if (auto read = fields.result(0); !read) return read.error();
    if (const auto* stops = fields.value("stops"))
        for (const auto& each : transportListOf(*stops)) {
            // One unreadable stop fails the whole route: if the third of five cannot be read, its
            // error is returned and the two already read are dropped. Stops keep their stored
            // order and are not sorted by sequence.
            FailureOr<TransportStop> stop = transportStopOf(each);
            if (!stop) return stop.error();
            route.stops.push_back(std::move(*stop));
        }
    // The route can be returned directly, as its fields were checked before the loop and each stop
    // was checked inside it.
    return route;
}

// The insurance, fitness and permit details, the driver and the GPS device may all be absent
// without failing the vehicle; its number, name, type and capacity may not.
template <class Reader> FailureOr<Vehicle> readVehicle(Reader& fields, QString id) {
    Vehicle vehicle;
    vehicle.id = std::move(id);
    vehicle.schoolId = fields.requiredText("schoolId");
    vehicle.vehicleNumber = fields.requiredText("vehicleNumber");
    vehicle.vehicleName = fields.requiredText("vehicleName");
    vehicle.vehicleType = fields.requiredText("vehicleType");
    // Capacity is cut to a whole number like a stop's sequence, so 40.7 reads as 40.
    vehicle.capacity = fields.requiredInteger("capacity", RealNumbers::cutToWhole);
    vehicle.insuranceNumber = fields.optionalText("insuranceNumber");
    vehicle.insuranceExpiry = fields.optionalPreciseTime("insuranceExpiry");
    vehicle.fitnessNumber = fields.optionalText("fitnessNumber");
    vehicle.fitnessExpiry = fields.optionalPreciseTime("fitnessExpiry");
    vehicle.permitNumber = fields.optionalText("permitNumber");
    vehicle.driverId = fields.optionalText("driverId");
    vehicle.gpsDeviceId = fields.optionalText("gpsDeviceId");
    vehicle.status = transportStatusOf(fields);
    return fields.result(std::move(vehicle));
}

template <class Reader> FailureOr<Driver> readDriver(Reader& fields, QString id) {
    Driver driver;
    driver.id = std::move(id);
    driver.schoolId = fields.requiredText("schoolId");
    driver.name = fields.requiredText("name");
    driver.mobile = fields.requiredText("mobile");
    driver.licenseNumber = fields.requiredText("licenseNumber");
    driver.licenseExpiry = fields.optionalPreciseTime("licenseExpiry");
    driver.address = fields.optionalText("address");
    driver.emergencyContact = fields.optionalText("emergencyContact");
    driver.profileImageUrl = fields.optionalText("profileImageUrl");
    driver.status = transportStatusOf(fields);
    return fields.result(std::move(driver));
}

// The student's name, class and section are held in the assignment itself beside the student's id,
// and are read as stored without being compared with any student record.
template <class Reader> FailureOr<StudentTransportAssignment> readAssignment(Reader& fields, QString id) {
    StudentTransportAssignment assignment;
    assignment.id = std::move(id);
    assignment.schoolId = fields.requiredText("schoolId");
    assignment.studentId = fields.requiredText("studentId");
    assignment.studentName = fields.requiredText("studentName");
    assignment.className = fields.requiredText("className");
    assignment.section = fields.requiredText("section");
    assignment.routeId = fields.requiredText("routeId");
    assignment.stopId = fields.requiredText("stopId");
    // The stored number is an amount in rupees. If the field is missing, whatever is converted
    // here is discarded, because result() fails the assignment below.
    assignment.monthlyFee = Money::fromRupees(fields.requiredNumber("monthlyFee"));
    assignment.status = transportStatusOf(fields);
    return fields.result(std::move(assignment));
}

// Used for documents only, as there is no JSON reader for a trip here. The vehicle is required
// while the driver is optional, so a trip can be read without knowing who drove.
template <class Reader> FailureOr<TransportTripLog> readTripLog(Reader& fields, QString id) {
    TransportTripLog trip;
    trip.id = std::move(id);
    trip.schoolId = fields.requiredText("schoolId");
    trip.routeId = fields.requiredText("routeId");
    trip.vehicleId = fields.requiredText("vehicleId");
    trip.date = fields.requiredPreciseTime("date");
    trip.direction = fields.requiredText("direction");
    trip.driverId = fields.optionalText("driverId");
    trip.notes = fields.optionalText("notes");
    trip.studentsPresent = fields.requiredInteger("studentsPresent", RealNumbers::cutToWhole);
    trip.distanceKm = fields.optionalNumber("distanceKm");
    return fields.result(std::move(trip));
}

// The common start of the JSON readers for whole records. Record appears only in the return type,
// so callers must name it; `record` is just the wording for the error message.
template <class Record, class Read>
FailureOr<Record> fromTransportJson(const Json& json, const char* record, Read read) {
    if (!json.is_object()) return transportNotAnObject(record);
    JsonFieldReader fields(json, FieldReadMode::strict);
    // The id is read with the reader that is then passed on, so a missing id fails the record
    // together with its other fields instead of needing a check here.
    QString id = fields.requiredText("id");
    return read(fields, std::move(id));
}

// The common start of the document readers. It needs no object check, as a document's data is
// already a map, and it never looks at an "id" field inside that data.
template <class Record, class Read>
FailureOr<Record> fromTransportDocument(const DocumentSnapshot& document, Read read) {
    DocumentTextTimeFieldReader fields(document.data(), FieldReadMode::strict);
    return read(fields, document.id());
}

} // namespace

FailureOr<TransportStop> transportStopFromJson(const Json& json) {
    return transportStopOf(json);
}

// Also writes the stops nested in a route. The keys must stay the same as in readTransportStop,
// which would otherwise reject what was written here.
Json transportStopToJson(const TransportStop& stop) {
    return Json{{"id", toStd(stop.id)},
                {"schoolId", toStd(stop.schoolId)},
                {"stopName", toStd(stop.stopName)},
                {"pickupTime", toStd(stop.pickupTime)},
                {"dropTime", toStd(stop.dropTime)},
                {"sequence", stop.sequence},
                {"latitude", transportRealJson(stop.latitude)},
                {"longitude", transportRealJson(stop.longitude)}};
}

// The reader template has to be instantiated for JsonFieldReader by name, as a template cannot be
// passed as a function without its arguments.
FailureOr<TransportRoute> transportRouteFromJson(const Json& json) {
    return fromTransportJson<TransportRoute>(json, "A route", readTransportRoute<JsonFieldReader>);
}

Json transportRouteToJson(const TransportRoute& route) {
    // Starting from an explicit array makes a route without stops store [] and not null, which is
    // what a default Json would be.
    Json stops = Json::array();
    for (const TransportStop& stop : route.stops)
        stops.push_back(transportStopToJson(stop));
    return Json{{"id", toStd(route.id)},
                {"schoolId", toStd(route.schoolId)},
                {"routeName", toStd(route.routeName)},
                {"source", toStd(route.source)},
                {"destination", toStd(route.destination)},
                {"stops", std::move(stops)},
                {"distance", route.distance},
                {"vehicleId", textOrNull(route.vehicleId)},
                {"driverId", textOrNull(route.driverId)}};
}

FailureOr<Vehicle> vehicleFromJson(const Json& json) {
    return fromTransportJson<Vehicle>(json, "A vehicle", readVehicle<JsonFieldReader>);
}

// An optional field without a value is written as null, not left out, so a full replacement also
// clears a value the vehicle had before.
Json vehicleToJson(const Vehicle& vehicle) {
    return Json{{"id", toStd(vehicle.id)},
                {"schoolId", toStd(vehicle.schoolId)},
                {"vehicleNumber", toStd(vehicle.vehicleNumber)},
                {"vehicleName", toStd(vehicle.vehicleName)},
                {"vehicleType", toStd(vehicle.vehicleType)},
                {"capacity", vehicle.capacity},
                {"insuranceNumber", textOrNull(vehicle.insuranceNumber)},
                {"insuranceExpiry", transportTimeJson(vehicle.insuranceExpiry)},
                {"fitnessNumber", textOrNull(vehicle.fitnessNumber)},
                {"fitnessExpiry", transportTimeJson(vehicle.fitnessExpiry)},
                {"permitNumber", textOrNull(vehicle.permitNumber)},
                {"driverId", textOrNull(vehicle.driverId)},
                {"gpsDeviceId", textOrNull(vehicle.gpsDeviceId)},
                {"status", toStd(vehicle.status)}};
}

FailureOr<Driver> driverFromJson(const Json& json) {
    return fromTransportJson<Driver>(json, "A driver", readDriver<JsonFieldReader>);
}

Json driverToJson(const Driver& driver) {
    return Json{{"id", toStd(driver.id)},
                {"schoolId", toStd(driver.schoolId)},
                {"name", toStd(driver.name)},
                {"mobile", toStd(driver.mobile)},
                {"licenseNumber", toStd(driver.licenseNumber)},
                {"licenseExpiry", transportTimeJson(driver.licenseExpiry)},
                {"address", textOrNull(driver.address)},
                {"emergencyContact", textOrNull(driver.emergencyContact)},
                {"profileImageUrl", textOrNull(driver.profileImageUrl)},
                {"status", toStd(driver.status)}};
}

FailureOr<StudentTransportAssignment> studentTransportAssignmentFromJson(const Json& json) {
    return fromTransportJson<StudentTransportAssignment>(json, "An assignment", readAssignment<JsonFieldReader>);
}

// The fee goes out in rupees, the unit readAssignment expects; a change of unit has to be made in
// both places.
Json studentTransportAssignmentToJson(const StudentTransportAssignment& assignment) {
    return Json{{"id", toStd(assignment.id)},
                {"schoolId", toStd(assignment.schoolId)},
                {"studentId", toStd(assignment.studentId)},
                {"studentName", toStd(assignment.studentName)},
                {"className", toStd(assignment.className)},
                {"section", toStd(assignment.section)},
                {"routeId", toStd(assignment.routeId)},
                {"stopId", toStd(assignment.stopId)},
                {"monthlyFee", assignment.monthlyFee.rupees()},
                {"status", toStd(assignment.status)}};
}

// The stops come from the list inside the same document, so no further document is read for them.
FailureOr<TransportRoute> transportRouteFromDocument(const DocumentSnapshot& document) {
    return fromTransportDocument<TransportRoute>(document, readTransportRoute<DocumentTextTimeFieldReader>);
}

FailureOr<Vehicle> vehicleFromDocument(const DocumentSnapshot& document) {
    return fromTransportDocument<Vehicle>(document, readVehicle<DocumentTextTimeFieldReader>);
}

FailureOr<Driver> driverFromDocument(const DocumentSnapshot& document) {
    return fromTransportDocument<Driver>(document, readDriver<DocumentTextTimeFieldReader>);
}

FailureOr<StudentTransportAssignment> studentTransportAssignmentFromDocument(const DocumentSnapshot& document) {
    return fromTransportDocument<StudentTransportAssignment>(document, readAssignment<DocumentTextTimeFieldReader>);
}

// Gives the trip the document's id, like the other document readers, and fails on the same strict
// terms.
FailureOr<TransportTripLog> tripLogFromDocument(const DocumentSnapshot& document) {
    return fromTransportDocument<TransportTripLog>(document, readTripLog<DocumentTextTimeFieldReader>);
}

} // namespace morvik
