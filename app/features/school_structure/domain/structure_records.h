#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>
#include <optional>

namespace morvik {

// The five records of a school's structure. Each is a value: a copy with changes is a copy with fields
// changed; toString() names the type and lists every field in declaration order.

// One tenant school; its id is the school id every school-scoped record names.
struct School {
    QString id;
    QString schoolCode;
    QString schoolName;
    QString board;
    QString address;
    QString city;
    QString state;
    QString country;
    QString pincode;
    QString phone;
    QString email;
    QString principalName;
    std::optional<QString> logoUrl;
    bool active = true;

    QString toString() const;
    bool operator==(const School&) const = default;
};

// One academic year of a school.
struct AcademicYear {
    QString id;
    QString schoolId;
    QString name;
    QDateTime startDate;
    QDateTime endDate;
    bool active = true;

    QString toString() const;
    bool operator==(const AcademicYear&) const = default;
};

// One class of a school in an academic year.
struct ClassEntity {
    QString id;
    QString schoolId;
    QString academicYearId;
    QString name;
    qint64 displayOrder = 0;
    bool active = true;

    QString toString() const;
    bool operator==(const ClassEntity&) const = default;
};

// One section of a class; it belongs to a school through its class.
struct Section {
    QString id;
    QString classId;
    QString name;
    bool active = true;

    QString toString() const;
    bool operator==(const Section&) const = default;
};

// One subject taught in a school.
struct Subject {
    QString id;
    QString schoolId;
    QString name;
    QString code;
    qint64 displayOrder = 0;
    bool optional = false;
    bool active = true;

    QString toString() const;
    bool operator==(const Subject&) const = default;
};

// The parameters of the five structure lists. Only `searchQuery` narrows a list; the others keep their
// defaults (the lists' page of 20).
struct StructureQueryParams {
    std::optional<QString> searchQuery{};
    std::optional<QString> parentId{};
    std::optional<bool> active{};
    qint64 offset = 0;
    qint64 limit = 20;

    // The search text when it is present and not empty.
    std::optional<QString> search() const;

    QString toString() const;
    bool operator==(const StructureQueryParams&) const = default;
};

std::size_t qHash(const School& school, std::size_t seed = 0);
std::size_t qHash(const AcademicYear& year, std::size_t seed = 0);
std::size_t qHash(const ClassEntity& entity, std::size_t seed = 0);
std::size_t qHash(const Section& section, std::size_t seed = 0);
std::size_t qHash(const Subject& subject, std::size_t seed = 0);
std::size_t qHash(const StructureQueryParams& params, std::size_t seed = 0);

} // namespace morvik
