#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/facilities/domain/facility_records.h"

namespace morvik {

class DocumentSnapshot;

// The stored forms of the facilities lists: required keys checked, "active" absent or null read as true,
// times as ISO-8601 text and a missing exit time written as null.
FailureOr<facilities::TransportRoute> facilityTransportRouteFromJson(const Json& json);
Json facilityTransportRouteToJson(const facilities::TransportRoute& route);
FailureOr<HostelRoom> hostelRoomFromJson(const Json& json);
Json hostelRoomToJson(const HostelRoom& room);
FailureOr<VisitorLog> visitorLogFromJson(const Json& json);
Json visitorLogToJson(const VisitorLog& log);

// The document id wins over a stored "id"; in a visitor log, times stored as timestamps are first turned
// into the ISO-8601 text of their local time.
FailureOr<facilities::TransportRoute> facilityTransportRouteFromDocument(const DocumentSnapshot& document);
FailureOr<HostelRoom> hostelRoomFromDocument(const DocumentSnapshot& document);
FailureOr<VisitorLog> visitorLogFromDocument(const DocumentSnapshot& document);

} // namespace morvik
