#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// A teacher of a school's register. The id lists are the record's own copies: changing the list a
// record was built from does not change the record.
struct Teacher {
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
    QString department;
    QString designation;
    QString qualification;
    qint64 experienceYears = 0;
    PreciseDateTime joiningDate;
    QString employmentStatus;
    QString emergencyContactName;
    QString emergencyContactNumber;
    QString emergencyContactRelation;
    QStringList assignedSubjectIds;
    QStringList assignedClassIds;
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt;
    std::optional<PreciseDateTime> updatedAt;

    // First, middle (when present and not empty) and last name joined by single blanks, untrimmed.
    QString fullName() const;

    bool operator==(const Teacher&) const = default;
};

// What a teacher list asks for. Only the search and the archived flag select teachers; a list is the
// first 20 matches whatever the other fields hold.
struct TeacherQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> department;
    std::optional<QString> designation;
    std::optional<QString> employmentStatus;
    std::optional<bool> active;
    bool archived = false;
    qint64 offset = 0;
    qint64 limit = 20;
    std::optional<QString> sortBy;
    bool sortAscending = true;

    bool operator==(const TeacherQueryParams&) const = default;
};

} // namespace morvik
