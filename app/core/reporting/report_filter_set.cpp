/*
 * Converts a report's filters to and from JSON, lays one set over another and tests rows against
 * them. One table of keys and member pointers drives both conversions and the overlay, so those
 * three treat the text filters alike, while matches() has its own lists because several filters
 * compare in a special way. Matching is a chain of refusals: a row passes when no set filter turns
 * it down.
 */
#include "app/core/reporting/report_filter_set.h"

#include "app/core/reporting/report_value.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

#include <array>

namespace morvik {
namespace {

using TextFilter = std::optional<QString> ReportFilterSet::*;

// Pairs a JSON key with the member it fills. A new text filter needs a row in the table below, and
// a check in matches() before it has any effect on rows.
struct ReportFilterTextKey {
    const char* key;
    TextFilter field;
};

// The text filters in the order of their JSON keys.
constexpr std::array<ReportFilterTextKey, 11> reportFilterTextKeys{{
    {"classId", &ReportFilterSet::classId},
    {"sectionId", &ReportFilterSet::sectionId},
    {"teacherId", &ReportFilterSet::teacherId},
    {"studentId", &ReportFilterSet::studentId},
    {"gender", &ReportFilterSet::gender},
    {"transportRouteId", &ReportFilterSet::transportRouteId},
    {"feeStatus", &ReportFilterSet::feeStatus},
    {"examId", &ReportFilterSet::examId},
    {"subjectId", &ReportFilterSet::subjectId},
    {"academicYear", &ReportFilterSet::academicYear},
    {"schoolId", &ReportFilterSet::schoolId},
}};

Json reportFilterDate(const std::optional<QDateTime>& date) {
    return date ? Json(toStd(isoDateTimeText(*date))) : Json(nullptr);
}

// An empty text counts as no filter, so a cleared input field does not exclude every row.
bool reportFilterIsSet(const std::optional<QString>& filter) {
    return filter && !filter->isEmpty();
}

bool reportFilterEquals(const Json& row, const char* key, const QString& filter) {
    return reportText(reportField(row, key)) == filter;
}

// The first present of the row's date fields, as a date-time; none when it does not parse.
std::optional<QDateTime> reportRowDate(const Json& row) {
    for (const char* key : {"date", "dateKey", "updatedAt", "createdAt"}) {
        const Json& value = reportField(row, key);
        if (value.is_null()) continue;
        // The first field that is not null decides. A row with an unreadable "date" and a good
        // "createdAt" gives no date, as the later keys are not tried.
        return parseIsoDateTime(jsonValueText(value));
    }
    return std::nullopt;
}

} // namespace

Json ReportFilterSet::toMap() const {
    Json map = Json::object();
    map["dateFrom"] = reportFilterDate(dateFrom);
    map["dateTo"] = reportFilterDate(dateTo);
    for (const auto& [key, field] : reportFilterTextKeys)
        map[key] = textOrNull(this->*field);
    map["custom"] = custom;
    return map;
}

FailureOr<ReportFilterSet> ReportFilterSet::fromMap(const Json& map) {
    if (!map.is_object()) return GenericFailure(QStringLiteral("The filters are not an object"));
    JsonFieldReader read(map, FieldReadMode::strict);
    ReportFilterSet filters;
    filters.dateFrom = parseIsoDateTime(read.text("dateFrom"));
    filters.dateTo = parseIsoDateTime(read.text("dateTo"));
    for (const auto& [key, field] : reportFilterTextKeys)
        filters.*field = read.optionalText(key);
    filters.custom = read.map("custom");
    return read.result(filters);
}

// Presence is what counts, not content: an empty text in the given set replaces the old value and
// so switches that filter off for matches(), while an absent one leaves it alone.
ReportFilterSet ReportFilterSet::copyWith(const ReportFilterSet& given) const {
    ReportFilterSet copy = *this;
    if (given.dateFrom) copy.dateFrom = given.dateFrom;
    if (given.dateTo) copy.dateTo = given.dateTo;
    for (const auto& entry : reportFilterTextKeys)
        if (given.*entry.field) copy.*entry.field = given.*entry.field;
    if (!given.custom.empty()) copy.custom = given.custom;
    return copy;
}

bool ReportFilterSet::matches(const Json& row) const {
    const std::array<std::pair<const char*, const std::optional<QString>*>, 4> exactFirst{
        {{"schoolId", &schoolId}, {"classId", &classId}, {"sectionId", &sectionId}, {"teacherId", &teacherId}}};
    for (const auto& [key, filter] : exactFirst)
        if (reportFilterIsSet(*filter) && !reportFilterEquals(row, key, **filter)) return false;
    // A row may refer to the student or be the student's own record, so either "studentId" or "id"
    // may match.
    if (reportFilterIsSet(studentId) && !reportFilterEquals(row, "studentId", *studentId) &&
        !reportFilterEquals(row, "id", *studentId))
        return false;
    if (reportFilterIsSet(gender) && reportStatusText(reportField(row, "gender")) != gender->toLower()) return false;
    // Rows may carry the route under either key; one match is enough.
    if (reportFilterIsSet(transportRouteId) && !reportFilterEquals(row, "routeId", *transportRouteId) &&
        !reportFilterEquals(row, "transportRouteId", *transportRouteId))
        return false;
    if (reportFilterIsSet(feeStatus) && reportStatusText(reportField(row, "status")) != feeStatus->toLower())
        return false;
    const std::array<std::pair<const char*, const std::optional<QString>*>, 3> exactLast{
        {{"examId", &examId}, {"subjectId", &subjectId}, {"academicYear", &academicYear}}};
    for (const auto& [key, filter] : exactLast)
        if (reportFilterIsSet(*filter) && !reportFilterEquals(row, key, **filter)) return false;
    if (dateFrom || dateTo) {
        // A row without a readable date is not turned down by the date range.
        if (const auto date = reportRowDate(row)) {
            if (dateFrom && *date < *dateFrom) return false;
            // Adding 86400 seconds lets an end given as midnight cover its whole day. An end of
            // the 5th at 00:00 accepts the 5th at 18:00 and, as the bound is inclusive, the 6th at
            // 00:00 exactly.
            if (dateTo && *date > dateTo->addSecs(86400)) return false;
        }
    }
    // Each custom entry names a row field and the text it must equal. Null and empty values are
    // skipped, as with the built-in filters.
    for (const auto& [key, value] : custom.items()) {
        if (value.is_null()) continue;
        const QString wanted = jsonValueText(value);
        if (wanted.isEmpty()) continue;
        if (reportText(reportField(row, key.c_str())) != wanted) return false;
    }
    return true;
}

} // namespace morvik
