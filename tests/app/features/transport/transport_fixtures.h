/*
 * Builds complete transport records of one school, so that a test states only the ids and values
 * it is about. Names and numbers are formed from the id, which lets a test predict the text shown:
 * route "r-1" is called "Route r-1". Tests that need another school, status or date change the
 * returned record, which is their own copy.
 */
#pragma once

#include "app/features/transport/domain/transport_records.h"

#include <QtCore/QDateTime>

// Header only: the transport tests share these records.
namespace morvik::testing {

inline const QString transportSchoolA = QStringLiteral("school-a");

inline TransportStop transportStop(const QString& id, qint64 sequence) {
    // The values are given by position, so a change in the order of the members of TransportStop
    // has to be matched here.
    return TransportStop{id,
                         transportSchoolA,
                         QStringLiteral("Stop ") + id,
                         QStringLiteral("07:30"),
                         QStringLiteral("15:10"),
                         sequence,
                         std::nullopt,
                         std::nullopt};
}

// A route of school A, 12.5 km, without stops, vehicle or driver unless given.
inline TransportRoute transportRoute(const QString& id, std::optional<QString> vehicleId = std::nullopt,
                                     std::vector<TransportStop> stops = {}, double distance = 12.5) {
    TransportRoute route;
    route.id = id;
    route.schoolId = transportSchoolA;
    route.routeName = QStringLiteral("Route ") + id;
    route.source = QStringLiteral("Depot");
    route.destination = QStringLiteral("Campus");
    route.stops = std::move(stops);
    route.distance = distance;
    route.vehicleId = std::move(vehicleId);
    return route;
}

inline Vehicle transportVehicle(const QString& id, qint64 capacity) {
    // The status and both expiry dates are left at the record's defaults; the tests about alerts
    // set them afterwards.
    Vehicle vehicle;
    vehicle.id = id;
    vehicle.schoolId = transportSchoolA;
    vehicle.vehicleNumber = QStringLiteral("KA-01-") + id;
    vehicle.vehicleName = QStringLiteral("Bus ") + id;
    vehicle.vehicleType = QStringLiteral("Bus");
    vehicle.capacity = capacity;
    return vehicle;
}

inline Driver transportDriver(const QString& id) {
    Driver driver;
    driver.id = id;
    driver.schoolId = transportSchoolA;
    driver.name = QStringLiteral("Driver ") + id;
    // Ten digits, the length the driver form demands.
    driver.mobile = QStringLiteral("9876543210");
    driver.licenseNumber = QStringLiteral("DL-") + id;
    return driver;
}

inline StudentTransportAssignment transportAssignment(const QString& id, const QString& studentId,
                                                      const QString& routeId,
                                                      const QString& status = transportStatusActive) {
    StudentTransportAssignment assignment;
    assignment.id = id;
    assignment.schoolId = transportSchoolA;
    assignment.studentId = studentId;
    assignment.studentName = QStringLiteral("Student ") + studentId;
    assignment.className = QStringLiteral("10");
    assignment.section = QStringLiteral("A");
    assignment.routeId = routeId;
    // An empty id means no stop was chosen.
    assignment.stopId = QString();
    // Equals the fee the engine suggests for the default route: 12.5 km times 20 plus 500.
    assignment.monthlyFee = Money::fromRupees(750);
    assignment.status = status;
    return assignment;
}

} // namespace morvik::testing
