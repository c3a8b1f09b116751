#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstddef>
#include <optional>

namespace morvik {

// One parent pair of a school: the father, the mother, the primary contact, the home address and the
// students that belong to the pair. Date-times keep the microseconds below the millisecond.
struct Parent {
    QString id;
    // The school's own code for the pair.
    QString parentId;
    QString fatherName;
    std::optional<QString> fatherOccupation;
    std::optional<QString> fatherMobile;
    std::optional<QString> fatherEmail;
    QString motherName;
    std::optional<QString> motherOccupation;
    std::optional<QString> motherMobile;
    std::optional<QString> motherEmail;
    std::optional<QString> primaryContactName;
    QString primaryContactNumber;
    QString address;
    QString city;
    QString state;
    QString country;
    QString pincode;
    // The ids of the pair's students, in order.
    QStringList linkedStudentIds;
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt;
    std::optional<PreciseDateTime> updatedAt;

    bool operator==(const Parent&) const = default;
};

// Over every field, so equal parents hash alike.
std::size_t qHash(const Parent& parent, std::size_t seed = 0);

// The parameters of the parent lists. The list reads only the search and `archived`; the others are
// carried and compared.
struct ParentQueryParams {
    std::optional<QString> searchQuery;
    std::optional<QString> studentId;
    std::optional<bool> active;
    bool archived = false;
    qint64 offset = 0;
    qint64 limit = 20;
    std::optional<QString> sortBy;
    bool sortAscending = true;

    bool operator==(const ParentQueryParams&) const = default;
};

} // namespace morvik
