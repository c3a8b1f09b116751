#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A visitor who came in at the gate. Times are local ISO-8601 text without a zone, as made.
struct VisitorEntry {
    QString id;
    QString name;
    QString mobile;
    std::optional<QString> address;
    QString purpose;
    QString personToMeet;
    std::optional<QString> relation;
    std::optional<QString> idProofType;
    std::optional<QString> idProofNumber;
    QString entryTime;
    std::optional<QString> exitTime;
    std::optional<QString> remarks;
    QString status = QStringLiteral("In Campus");

    bool operator==(const VisitorEntry&) const = default;
};

// A student leaving the campus during the school day.
struct GatePass {
    QString id;
    QString studentName;
    QString className;
    QString section;
    QString reason;
    QString approvedBy;
    QString exitTime;
    std::optional<QString> returnTime;
    QString guardianName;
    QString guardianMobile;
    QString status = QStringLiteral("Active");

    bool operator==(const GatePass&) const = default;
};

// A staff member going out during working hours.
struct StaffExit {
    QString id;
    QString staffName;
    QString department;
    QString purpose;
    QString exitTime;
    std::optional<QString> returnTime;
    QString approvedBy;
    QString status = QStringLiteral("Active");

    bool operator==(const StaffExit&) const = default;
};

} // namespace morvik
