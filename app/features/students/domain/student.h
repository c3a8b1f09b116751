#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A student of the register. Date-times keep the microseconds below the millisecond beside the
// QDateTime, so a record read and written back stores the instant it was given.
struct Student {
    QString id;
    QString admissionNumber;
    std::optional<QString> rollNumber;
    QString firstName;
    std::optional<QString> middleName;
    QString lastName;
    QString gender;
    PreciseDateTime dateOfBirth;
    std::optional<QString> bloodGroup;
    std::optional<QString> category;
    std::optional<QString> religion;
    std::optional<QString> caste;
    std::optional<QString> aadhaarNumber;
    std::optional<QString> penNumber;
    std::optional<QString> schoolRegisterNumber;
    std::optional<QString> nicNumber;
    QString fatherName;
    QString motherName;
    std::optional<QString> guardianName;
    QString mobile;
    std::optional<QString> alternateMobile;
    std::optional<QString> email;
    QString address;
    QString city;
    QString state;
    QString country;
    QString pincode;
    std::optional<QString> photoUrl;
    QString schoolId;
    QString academicYearId;
    QString classId;
    QString sectionId;
    std::optional<QString> houseId;
    PreciseDateTime admissionDate;
    bool transportEnabled = false;
    bool hostelEnabled = false;
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt;
    std::optional<PreciseDateTime> updatedAt;
    // The transfer certificate's number of a student who left the school.
    std::optional<QString> tcNumber = std::nullopt;

    // First, middle (when present and not empty) and last name joined by single blanks, untrimmed.
    QString fullName() const;
    // How a person reads the student on a row of another record: "Asha Sharma (ADM-12)", the admission
    // number left out when there is none.
    QString label() const;

    bool operator==(const Student&) const = default;
};

// The parameters of a student list. Only the search, school, class, section, gender, category,
// active and archived fields, the limit and the sort select and order students; the others are
// carried and compared.
struct StudentQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> schoolId;
    std::optional<QString> academicYearId;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> gender;
    std::optional<QString> category;
    std::optional<QString> houseId;
    std::optional<int> admissionYear;
    std::optional<bool> active;
    bool archived = false;
    qint64 offset = 0;
    qint64 limit = 20;
    // "name", "admissionDate" or "rollNumber"; anything else keeps the order of the source.
    std::optional<QString> sortBy;
    bool sortAscending = true;

    bool operator==(const StudentQueryParams&) const = default;
};

} // namespace morvik
