#pragma once

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The one status that holds a seat on a route; every other text (also "active") holds none.
inline const QString transportStatusActive = QStringLiteral("Active");

// One stop of a route, kept inside its route.
struct TransportStop {
    QString id;
    QString schoolId;
    QString stopName;
    QString pickupTime;
    QString dropTime;
    qint64 sequence = 0;
    std::optional<double> latitude;
    std::optional<double> longitude;

    bool operator==(const TransportStop&) const = default;
    // "TransportStop(id: s-1, ...)", every field in declaration order.
    QString toString() const;
};

// A route of a school with its stops; its vehicle's seats are the route's capacity.
struct TransportRoute {
    QString id;
    QString schoolId;
    QString routeName;
    QString source;
    QString destination;
    std::vector<TransportStop> stops;
    // Kilometres.
    double distance = 0;
    std::optional<QString> vehicleId;
    std::optional<QString> driverId;

    bool operator==(const TransportRoute&) const = default;
    QString toString() const;
};

struct Vehicle {
    QString id;
    QString schoolId;
    QString vehicleNumber;
    QString vehicleName;
    QString vehicleType;
    qint64 capacity = 0;
    std::optional<QString> insuranceNumber;
    std::optional<PreciseDateTime> insuranceExpiry;
    std::optional<QString> fitnessNumber;
    std::optional<PreciseDateTime> fitnessExpiry;
    std::optional<QString> permitNumber;
    std::optional<QString> driverId;
    std::optional<QString> gpsDeviceId;
    QString status = transportStatusActive;

    bool operator==(const Vehicle&) const = default;
    QString toString() const;
};

struct Driver {
    QString id;
    QString schoolId;
    QString name;
    QString mobile;
    QString licenseNumber;
    std::optional<PreciseDateTime> licenseExpiry;
    std::optional<QString> address;
    std::optional<QString> emergencyContact;
    std::optional<QString> profileImageUrl;
    QString status = transportStatusActive;

    bool operator==(const Driver&) const = default;
    QString toString() const;
};

// A student's seat on a route; the student is free text, not looked up.
struct StudentTransportAssignment {
    QString id;
    QString schoolId;
    QString studentId;
    QString studentName;
    QString className;
    QString section;
    QString routeId;
    // May be empty.
    QString stopId;
    Money monthlyFee;
    QString status = transportStatusActive;

    bool operator==(const StudentTransportAssignment&) const = default;
    QString toString() const;
    bool holdsSeat() const { return status == transportStatusActive; }
};

// One trip of a route, written once and never read back.
struct TransportTripLog {
    QString id;
    QString schoolId;
    QString routeId;
    // Empty when the route has no vehicle.
    QString vehicleId;
    PreciseDateTime date;
    QString direction;
    std::optional<QString> driverId;
    std::optional<QString> notes;
    qint64 studentsPresent = 0;
    // Kilometres driven; none on trips logged without one.
    std::optional<double> distanceKm;

    bool operator==(const TransportTripLog&) const = default;
    // The stored form: all ten fields in this order, the date as ISO-8601 text, none as null.
    DocumentMap toMap() const;
};

} // namespace morvik
