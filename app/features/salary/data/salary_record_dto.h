#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/salary/domain/salary_record.h"

namespace morvik {

// The JSON form of a legacy salary record (salary_records): the record's twelve fields under their
// names, `paymentDate` as ISO-8601 text. Every key is required.
struct SalaryRecordDto {
    SalaryRecord record;

    bool operator==(const SalaryRecordDto&) const = default;
    // "SalaryRecordDto(id: …, …)".
    QString toString() const;

    // Strict: a missing key, a value of another kind or a date that is no ISO-8601 text fails the read.
    static FailureOr<SalaryRecordDto> fromJson(const Json& json);
    Json toJson() const;
    SalaryRecord toDomain() const { return record; }
};

} // namespace morvik

template <> struct std::hash<morvik::SalaryRecordDto> {
    std::size_t operator()(const morvik::SalaryRecordDto& dto) const { return morvik::salaryRecordHash(dto.record); }
};
