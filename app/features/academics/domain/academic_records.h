#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A named span of a school's academic year.
struct Term {
    QString id{};
    QString academicYearId{};
    QString name{};
    PreciseDateTime startDate{};
    PreciseDateTime endDate{};
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt{};
    std::optional<PreciseDateTime> updatedAt{};

    bool operator==(const Term&) const = default;
};

// A named exam period filed under a term (not the examinations of the marks register).
struct Exam {
    QString id{};
    QString termId{};
    QString name{};
    PreciseDateTime startDate{};
    PreciseDateTime endDate{};
    QString description{};
    bool active = true;
    bool archived = false;
    std::optional<PreciseDateTime> createdAt{};
    std::optional<PreciseDateTime> updatedAt{};

    bool operator==(const Exam&) const = default;
};

// What the term and exam lists are asked for. The lists hold every record of the school whatever these
// say: nothing narrows them yet.
struct AcademicQueryParams {
    std::optional<QString> searchQuery{};
    std::optional<QString> academicYearId{};
    std::optional<QString> termId{};
    std::optional<bool> active{};
    bool archived = false;
    int offset = 0;
    int limit = 20;

    bool operator==(const AcademicQueryParams&) const = default;
};

} // namespace morvik
