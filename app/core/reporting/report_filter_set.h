#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The filters of a request, schedule, template or preset; default-constructed it is the empty filter set.
struct ReportFilterSet {
    std::optional<QDateTime> dateFrom;
    std::optional<QDateTime> dateTo;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> teacherId;
    std::optional<QString> studentId;
    std::optional<QString> gender;
    std::optional<QString> transportRouteId;
    std::optional<QString> feeStatus;
    std::optional<QString> examId;
    std::optional<QString> subjectId;
    std::optional<QString> academicYear;
    std::optional<QString> schoolId;
    Json custom = Json::object();

    // The fourteen keys in order, absent values as null.
    Json toMap() const;
    // Dates that do not parse read as absent; a value of another kind than text (or an object under
    // "custom") fails the read.
    static FailureOr<ReportFilterSet> fromMap(const Json& map);
    // A copy in which every field present in `given` (and a non-empty custom map) replaces this one's.
    ReportFilterSet copyWith(const ReportFilterSet& given) const;
    // Whether one report row passes every filter that is set.
    bool matches(const Json& row) const;

    bool operator==(const ReportFilterSet&) const = default;
};

} // namespace morvik
