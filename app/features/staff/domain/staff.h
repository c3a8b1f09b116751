#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A member of a school's staff register (the staff who are not teachers).
struct Staff {
    QString id;
    QString employeeId;
    QString firstName;
    std::optional<QString> middleName;
    QString lastName;
    QString gender;
    // None when nobody gave one.
    std::optional<PreciseDateTime> dateOfBirth;
    QString email;
    QString mobile;
    std::optional<QString> alternateMobile;
    QString address;
    QString city;
    QString state;
    QString country;
    QString pincode;
    std::optional<QString> photoUrl;
    QString qualification;
    qint64 experienceYears = 0;
    PreciseDateTime joiningDate;
    QString employmentStatus;
    QString emergencyContactName;
    QString emergencyContactNumber;
    QString emergencyContactRelation;
    // The staff member's job role.
    QString role;
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt;
    std::optional<PreciseDateTime> updatedAt;

    // First, middle (when present and not empty) and last name joined by single blanks, untrimmed.
    QString fullName() const;

    bool operator==(const Staff&) const = default;
};

// What a staff list asks for. Only the search and the archived flag select staff; a list is the first
// `limit` matches (20 unless asked otherwise, as the register screens keep it) whatever the other fields hold.
struct StaffQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> role;
    std::optional<QString> employmentStatus;
    std::optional<bool> active;
    bool archived = false;
    qint64 offset = 0;
    qint64 limit = 20;
    std::optional<QString> sortBy;
    bool sortAscending = true;

    bool operator==(const StaffQueryParams&) const = default;
};

} // namespace morvik
