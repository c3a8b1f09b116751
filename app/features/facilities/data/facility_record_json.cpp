/*
 * Converts transport routes, hostel rooms and visitor logs between their structs and JSON, and
 * reads them from database documents. A document is first brought into record form by
 * EntityJsonCodec and then goes through the same JSON reader as any other record, so both sources
 * obey the same checks. Reading can fail and returns the failure in place of the record; writing
 * cannot refuse a record. The key names in each reader and its writer have to stay in step, or a
 * written record will not read back.
 */
#include "app/features/facilities/data/facility_record_json.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Shared by the three readers, which test for an object before they build a field reader on the
// JSON.
Failure facilityNotAnObject() {
    return ServerFailure(QStringLiteral("The record is not an object"));
}

} // namespace

// Reads all the fields first and looks for a wrong one afterwards, so the partly filled route is
// never returned when a field was bad.
FailureOr<facilities::TransportRoute> facilityTransportRouteFromJson(const Json& json) {
    if (!json.is_object()) return facilityNotAnObject();
    JsonFieldReader read(json, FieldReadMode::strict);
    facilities::TransportRoute route;
    route.id = read.requiredText("id");
    route.name = read.requiredText("name");
    route.vehicleId = read.requiredText("vehicleId");
    route.driverName = read.requiredText("driverName");
    // Remembered separately because a list that is absent and one that is empty both leave the
    // route without stops, and just the first is a failure.
    const bool hasStops = read.has("stops");
    route.stops = read.textList("stops", ListElements::textOnly);
    route.active = read.flag("active", true);
    if (read.wrongField()) return serverWrongFieldFailure(*read.wrongField());
    // Comes after the wrong-field test, so a record with a bad name and no stops is reported for
    // the name.
    if (!hasStops) return ServerFailure(QStringLiteral("\"stops\" is not a list"));
    return route;
}

Json facilityTransportRouteToJson(const facilities::TransportRoute& route) {
    // Starts as an array, not as a default null, so a route without stops is written as [] and
    // passes the stops check when read back.
    Json stops = Json::array();
    for (const QString& stop : route.stops)
        stops.push_back(toStd(stop));
    return Json{{"id", toStd(route.id)},
                {"name", toStd(route.name)},
                {"vehicleId", toStd(route.vehicleId)},
                {"driverName", toStd(route.driverName)},
                {"stops", stops},
                {"active", route.active}};
}

FailureOr<HostelRoom> hostelRoomFromJson(const Json& json) {
    if (!json.is_object()) return facilityNotAnObject();
    JsonFieldReader read(json, FieldReadMode::strict);
    HostelRoom room;
    room.id = read.requiredText("id");
    room.buildingName = read.requiredText("buildingName");
    room.roomNumber = read.requiredText("roomNumber");
    room.capacity = read.requiredInteger("capacity", RealNumbers::cutToWhole);
    room.occupiedBeds = read.requiredInteger("occupiedBeds", RealNumbers::cutToWhole);
    room.type = read.requiredText("type");
    // Gives the room, or the failure that serverWrongFieldFailure makes when a field was wrong.
    // The route reader does this by hand because it has the stops check to add.
    return read.result(std::move(room), serverWrongFieldFailure);
}

Json hostelRoomToJson(const HostelRoom& room) {
    return Json{
        {"id", toStd(room.id)},      {"buildingName", toStd(room.buildingName)}, {"roomNumber", toStd(room.roomNumber)},
        {"capacity", room.capacity}, {"occupiedBeds", room.occupiedBeds},        {"type", toStd(room.type)}};
}

FailureOr<VisitorLog> visitorLogFromJson(const Json& json) {
    if (!json.is_object()) return facilityNotAnObject();
    JsonFieldReader read(json, FieldReadMode::strict);
    VisitorLog log;
    log.id = read.requiredText("id");
    log.name = read.requiredText("name");
    log.purpose = read.requiredText("purpose");
    log.contactNumber = read.requiredText("contactNumber");
    log.entryTime = read.requiredPreciseTime("entryTime").dateTime;
    // A log without an exit time is valid and leaves exitTime unset, whereas entryTime is
    // required. For both times just the dateTime part is kept.
    if (const std::optional<PreciseDateTime> exit = read.optionalPreciseTime("exitTime")) log.exitTime = exit->dateTime;
    log.whomToMeet = read.requiredText("whomToMeet");
    return read.result(std::move(log), serverWrongFieldFailure);
}

// The exitTime key is written even when there is no exit, with null as its value, so the record
// has the same keys in both cases.
Json visitorLogToJson(const VisitorLog& log) {
    return Json{{"id", toStd(log.id)},
                {"name", toStd(log.name)},
                {"purpose", toStd(log.purpose)},
                {"contactNumber", toStd(log.contactNumber)},
                {"entryTime", toStd(isoDateTimeText(log.entryTime))},
                {"exitTime", log.exitTime ? Json(toStd(isoDateTimeText(*log.exitTime))) : Json(nullptr)},
                {"whomToMeet", toStd(log.whomToMeet)}};
}

// The id is handed over apart from the data, since the reader requires an "id" field. The name
// list is empty here, as a route has no time fields.
FailureOr<facilities::TransportRoute> facilityTransportRouteFromDocument(const DocumentSnapshot& document) {
    return facilityTransportRouteFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), QStringList{}));
}

FailureOr<HostelRoom> hostelRoomFromDocument(const DocumentSnapshot& document) {
    return hostelRoomFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), QStringList{}));
}

// Names its two time fields for the codec, which the route and room versions have no need to do. A
// further time field in the log would have to be added to this list as well as to the reader and
// writer.
FailureOr<VisitorLog> visitorLogFromDocument(const DocumentSnapshot& document) {
    return visitorLogFromJson(EntityJsonCodec::recordForm(document.id(), document.data(),
                                                          {QStringLiteral("entryTime"), QStringLiteral("exitTime")}));
}

} // namespace morvik
