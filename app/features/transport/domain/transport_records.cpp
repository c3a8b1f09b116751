/*
 * Turns transport records into two forms: readable text through the toString methods, and the
 * stored document of a trip through toMap. The text forms chain fields onto a RecordText in a set
 * order and end with text(). TransportTripLog::toMap supplies what
 * TransportWorkflowService::logTrip writes, so its keys and value formats are a storage contract,
 * unlike the text forms.
 */
#include "app/features/transport/domain/transport_records.h"

#include "app/core/utils/money_text.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/record_text.h"

namespace morvik {

namespace {

// Keeps a missing coordinate missing, so it can't be mistaken for a real 0.
std::optional<QString> transportRealText(const std::optional<double>& value) {
    return value ? std::optional<QString>(numberText(*value)) : std::nullopt;
}

} // namespace

// Fields are listed by hand, while the defaulted operator== picks up new members by itself; a
// field added to the struct must be added here too.
QString TransportStop::toString() const {
    return RecordText{QStringLiteral("TransportStop"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("stopName", stopName)
        .add("pickupTime", pickupTime)
        .add("dropTime", dropTime)
        .add("sequence", sequence)
        .add("latitude", transportRealText(latitude))
        .add("longitude", transportRealText(longitude))
        .text();
}

// The stops go in as a whole list, and distance is turned into text by numberText first.
QString TransportRoute::toString() const {
    return RecordText{QStringLiteral("TransportRoute"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("routeName", routeName)
        .add("source", source)
        .add("destination", destination)
        .add("stops", stops)
        .add("distance", numberText(distance))
        .add("vehicleId", vehicleId)
        .add("driverId", driverId)
        .text();
}

QString Vehicle::toString() const {
    return RecordText{QStringLiteral("Vehicle"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("vehicleNumber", vehicleNumber)
        .add("vehicleName", vehicleName)
        .add("vehicleType", vehicleType)
        .add("capacity", capacity)
        .add("insuranceNumber", insuranceNumber)
        .add("insuranceExpiry", insuranceExpiry)
        .add("fitnessNumber", fitnessNumber)
        .add("fitnessExpiry", fitnessExpiry)
        .add("permitNumber", permitNumber)
        .add("driverId", driverId)
        .add("gpsDeviceId", gpsDeviceId)
        .add("status", status)
        .text();
}

QString Driver::toString() const {
    return RecordText{QStringLiteral("Driver"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("name", name)
        .add("mobile", mobile)
        .add("licenseNumber", licenseNumber)
        .add("licenseExpiry", licenseExpiry)
        .add("address", address)
        .add("emergencyContact", emergencyContact)
        .add("profileImageUrl", profileImageUrl)
        .add("status", status)
        .text();
}

// The fee is a Money value, so it is written as its amount in rupees by rupeesNumberText.
QString StudentTransportAssignment::toString() const {
    return RecordText{QStringLiteral("StudentTransportAssignment"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("studentId", studentId)
        .add("studentName", studentName)
        .add("className", className)
        .add("section", section)
        .add("routeId", routeId)
        .add("stopId", stopId)
        .add("monthlyFee", rupeesNumberText(monthlyFee))
        .add("status", status)
        .text();
}

// The "schoolId" key must keep its name, because tripLogs filters on it; renaming it would hide
// newly stored trips from that list.
DocumentMap TransportTripLog::toMap() const {
    DocumentMap map;
    map.set(QStringLiteral("id"), id);
    map.set(QStringLiteral("schoolId"), schoolId);
    map.set(QStringLiteral("routeId"), routeId);
    map.set(QStringLiteral("vehicleId"), vehicleId);
    map.set(QStringLiteral("date"), isoDateTimeText(date));
    map.set(QStringLiteral("direction"), direction);
    // Both branches are wrapped in DocumentValue because the conditional needs a common type. A
    // missing driver is stored as null under its key, so the document has the same ten keys for
    // every trip; notes and distanceKm work the same way.
    map.set(QStringLiteral("driverId"), driverId ? DocumentValue(*driverId) : DocumentValue(nullptr));
    map.set(QStringLiteral("notes"), notes ? DocumentValue(*notes) : DocumentValue(nullptr));
    map.set(QStringLiteral("studentsPresent"), studentsPresent);
    map.set(QStringLiteral("distanceKm"), distanceKm ? DocumentValue(*distanceKm) : DocumentValue(nullptr));
    return map;
}

} // namespace morvik
