#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/transport/domain/transport_records.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The stored forms of the transport records: every key of the record, an optional one without a value
// as null, date-times as ISO-8601 text, counts as integers, distances and fees as reals. Reading is
// strict: a required key missing or null, a value of another type, date text that does not parse or a
// stored timestamp fail the record; a real is cut toward zero where a count is asked for; a missing or
// null status is "Active", missing or null "stops" none.
FailureOr<TransportStop> transportStopFromJson(const Json& json);
Json transportStopToJson(const TransportStop& stop);
FailureOr<TransportRoute> transportRouteFromJson(const Json& json);
Json transportRouteToJson(const TransportRoute& route);
FailureOr<Vehicle> vehicleFromJson(const Json& json);
Json vehicleToJson(const Vehicle& vehicle);
FailureOr<Driver> driverFromJson(const Json& json);
Json driverToJson(const Driver& driver);
FailureOr<StudentTransportAssignment> studentTransportAssignmentFromJson(const Json& json);
Json studentTransportAssignmentToJson(const StudentTransportAssignment& assignment);

// A stored document, its own id taking the place of any stored "id"; read without a JSON form first.
FailureOr<TransportRoute> transportRouteFromDocument(const DocumentSnapshot& document);
FailureOr<Vehicle> vehicleFromDocument(const DocumentSnapshot& document);
FailureOr<Driver> driverFromDocument(const DocumentSnapshot& document);
FailureOr<StudentTransportAssignment> studentTransportAssignmentFromDocument(const DocumentSnapshot& document);
// A trip as `TransportTripLog::toMap` stores it; a trip stored without a distance reads with none.
FailureOr<TransportTripLog> tripLogFromDocument(const DocumentSnapshot& document);

} // namespace morvik
