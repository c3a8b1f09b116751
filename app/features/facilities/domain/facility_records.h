#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

namespace facilities {

// A transport route in the simple form of the facilities lists (not the transport register's form).
struct TransportRoute {
    QString id;
    QString name;
    QString vehicleId;
    QString driverName;
    QStringList stops;
    bool active = true;

    bool operator==(const TransportRoute&) const = default;
};

} // namespace facilities

struct HostelRoom {
    QString id;
    QString buildingName;
    QString roomNumber;
    qint64 capacity = 0;
    qint64 occupiedBeds = 0;
    QString type;

    bool operator==(const HostelRoom&) const = default;
};

struct VisitorLog {
    QString id;
    QString name;
    QString purpose;
    QString contactNumber;
    QDateTime entryTime;
    // None while the visitor is inside.
    std::optional<QDateTime> exitTime;
    QString whomToMeet;

    bool operator==(const VisitorLog&) const = default;
};

// The lists' parameters: held with their defaults and not applied (every record is listed).
struct FacilityQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> type;
    std::optional<QString> status;

    bool operator==(const FacilityQueryParams&) const = default;
};

} // namespace morvik
