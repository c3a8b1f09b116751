#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>
#include <optional>
#include <vector>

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

// The parameters of the five structure lists. `searchQuery` narrows a list to its matches; `parentId`
// narrows classes to those of an academic year and sections to those of a class (the other registers
// have no parent); `limit` keeps the first so many (none: every record of the school).
struct StructureQueryParams {
    std::optional<QString> searchQuery{};
    std::optional<QString> parentId{};
    std::optional<bool> active{};
    qint64 offset = 0;
    std::optional<qint64> limit{};

    // The search text when it is present and not empty.
    std::optional<QString> search() const;

    QString toString() const;
    bool operator==(const StructureQueryParams&) const = default;
};

// The name a person tells a class by among `classes` (the school's): its own name, followed by the name
// of its academic year in brackets ("Class 10 (2026-27)") when a class of another year has the same name.
// A year missing from `years` is left out.
QString classDisplayName(const ClassEntity& entity, const std::vector<ClassEntity>& classes,
                         const std::vector<AcademicYear>& years);

// The school's classes in the order people list them: by display order, then name.
void sortClasses(std::vector<ClassEntity>& classes);
// Sections by name, numbers by value ("2" before "10").
void sortSections(std::vector<Section>& sections);
// Sections of many classes: by their class in the classes' order (see sortClasses), then by name; a
// section of a class not among them last.
void sortSectionsByClass(std::vector<Section>& sections, std::vector<ClassEntity> classes);

std::size_t qHash(const School& school, std::size_t seed = 0);
std::size_t qHash(const AcademicYear& year, std::size_t seed = 0);
std::size_t qHash(const ClassEntity& entity, std::size_t seed = 0);
std::size_t qHash(const Section& section, std::size_t seed = 0);
std::size_t qHash(const Subject& subject, std::size_t seed = 0);
std::size_t qHash(const StructureQueryParams& params, std::size_t seed = 0);

} // namespace morvik
