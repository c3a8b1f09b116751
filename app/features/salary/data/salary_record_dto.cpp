/*
 * Converts a salary record to and from its JSON form. Reading collects the fields through a strict
 * reader, checks the outcome once, and only then parses the date. Writing uses the same twelve
 * keys, so a field added to one direction must be added to the other.
 */
#include "app/features/salary/data/salary_record_dto.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

QString SalaryRecordDto::toString() const {
    // Swaps the first 12 characters, the length of "SalaryRecord", so it relies on
    // SalaryRecord::toString starting with exactly that name.
    return record.toString().replace(0, int(qstrlen("SalaryRecord")), QStringLiteral("SalaryRecordDto"));
}

FailureOr<SalaryRecordDto> SalaryRecordDto::fromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    SalaryRecord s;
    s.id = r.requiredText("id");
    s.schoolId = r.requiredText("schoolId");
    s.employeeId = r.requiredText("employeeId");
    s.role = r.requiredText("role");
    s.month = int(r.requiredInteger("month", RealNumbers::cutToWhole));
    s.year = int(r.requiredInteger("year", RealNumbers::cutToWhole));
    s.basicPay = Money::fromRupees(r.requiredNumber("basicPay"));
    s.allowances = Money::fromRupees(r.requiredNumber("allowances"));
    s.deductions = Money::fromRupees(r.requiredNumber("deductions"));
    s.netPay = Money::fromRupees(r.requiredNumber("netPay"));
    const QString paid = r.requiredText("paymentDate");
    s.status = r.requiredText("status");
    // The reads above return plain values, and a missing or wrong field surfaces only here.
    // Checking before the date is parsed makes an absent paymentDate fail as a missing field and
    // not as a malformed date.
    FailureOr<SalaryRecord> read = r.result(std::move(s));
    if (!read) return read.failure();
    const std::optional<QDateTime> date = parseIsoDateTime(paid);
    if (!date) return ServerFailure(QStringLiteral("paymentDate is not an ISO-8601 date: ") + paid);
    read->paymentDate = *date;
    return SalaryRecordDto{*read};
}

Json SalaryRecordDto::toJson() const {
    const SalaryRecord& s = record;
    // Amounts are written in rupees, matching the fromRupees calls of fromJson.
    return Json{{"id", toStd(s.id)},
                {"schoolId", toStd(s.schoolId)},
                {"employeeId", toStd(s.employeeId)},
                {"role", toStd(s.role)},
                {"month", s.month},
                {"year", s.year},
                {"basicPay", s.basicPay.rupees()},
                {"allowances", s.allowances.rupees()},
                {"deductions", s.deductions.rupees()},
                {"netPay", s.netPay.rupees()},
                {"paymentDate", toStd(isoDateTimeText(s.paymentDate))},
                {"status", toStd(s.status)}};
}

} // namespace morvik
