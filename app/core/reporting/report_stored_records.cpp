/*
 * Converts stored report records between JSON and structs: history entries, schedules, templates,
 * filter presets and their parts. Each fromMap sets a strict JsonFieldReader over the map, reads
 * the fields through it and ends in read.result, which makes the value returned. Nested filter
 * sets and lists are checked on the way and pass on their own failure at once. The helpers at the
 * top hold the shared rules for enumerations, dates, filters and lists, so that a change there
 * reaches all the records that use them.
 */
#include "app/core/reporting/report_stored_records.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/clock.h"

namespace morvik {
namespace {

Failure reportRecordNotObject() {
    return GenericFailure(QStringLiteral("The stored report record is not an object"));
}

// A stored enumeration: a text naming a value, else the default (also for a value that is no text).
template <class E>
E reportEnumField(const JsonFieldReader& read, const char* key, const EnumNames<E>& names, E fallback) {
    const Json* value = read.value(key);
    // The kind must be checked first, because get<std::string> throws on a JSON value that is not
    // a string.
    if (!value || !value->is_string()) return fallback;
    return names.valueOr(fromStd(value->get<std::string>()), fallback);
}

// An absent date and one that cannot be parsed both come back as no date, so callers cannot tell
// them apart.
std::optional<QDateTime> reportOptionalDate(JsonFieldReader& read, const char* key) {
    const auto text = read.optionalText(key);
    return text ? parseIsoDateTime(*text) : std::nullopt;
}

Json reportDateOrNull(const std::optional<QDateTime>& date) {
    return date ? Json(toStd(isoDateTimeText(*date))) : Json(nullptr);
}

// The filter set under `key`: an object read with ReportFilterSet::fromMap, the empty set when missing.
FailureOr<ReportFilterSet> reportFiltersField(JsonFieldReader& read, const char* key) {
    read.expect(key, FieldKind::map);
    const Json* value = read.value(key);
    // Keeps fromMap from being called on a missing value or on one that is not an object.
    if (!value || !value->is_object()) return ReportFilterSet{};
    return ReportFilterSet::fromMap(*value);
}

// Each object element of the list under `key` read as a Record; other elements are skipped.
template <class Record> FailureOr<std::vector<Record>> reportObjectList(JsonFieldReader& read, const char* key) {
    read.expect(key, FieldKind::list);
    std::vector<Record> records;
    const Json* list = read.value(key);
    // A missing list counts as an empty one here.
    if (!list || !list->is_array()) return records;
    for (const Json& element : *list) {
        if (!element.is_object()) continue;
        auto record = Record::fromMap(element);
        // One record that fails to read fails the whole list, so a template is not loaded with
        // only part of its fields or formats.
        if (!record) return record.failure();
        records.push_back(std::move(record.value()));
    }
    return records;
}

} // namespace

// The keys must stay the same as those fromMap reads, or stored entries lose the field when they
// are loaded.
Json ReportHistoryEntry::toMap() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["definitionId"] = toStd(definitionId);
    map["format"] = toStd(reportOutputFormatNames().name(format));
    map["success"] = success;
    map["startedAt"] = toStd(isoDateTimeText(startedAt));
    map["finishedAt"] = toStd(isoDateTimeText(finishedAt));
    map["userId"] = toStd(userId);
    map["schoolId"] = toStd(schoolId);
    map["path"] = textOrNull(path);
    map["rowCount"] = rowCount;
    map["durationMs"] = durationMs;
    map["message"] = toStd(message);
    // The filters go in as a text that itself holds JSON, not as a nested object, and fromMap
    // reads them back as text.
    map["filtersJson"] = toStd(filtersJson);
    return map;
}

FailureOr<ReportHistoryEntry> ReportHistoryEntry::fromMap(const Json& map, const Clock& clock) {
    if (!map.is_object()) return reportRecordNotObject();
    JsonFieldReader read(map, FieldReadMode::strict);
    // Read once, so an entry in which both dates are missing gets the same start and finish time.
    const QDateTime now = clock.now();
    ReportHistoryEntry entry;
    entry.id = read.text("id");
    entry.definitionId = read.text("definitionId");
    entry.format = reportEnumField(read, "format", reportOutputFormatNames(), ReportOutputFormat::pdf);
    entry.success = read.flag("success");
    entry.startedAt = reportOptionalDate(read, "startedAt").value_or(now);
    entry.finishedAt = reportOptionalDate(read, "finishedAt").value_or(now);
    entry.userId = read.text("userId");
    entry.schoolId = read.text("schoolId");
    entry.path = read.optionalText("path");
    entry.rowCount = read.integer("rowCount");
    entry.durationMs = read.integer("durationMs");
    entry.message = read.text("message");
    entry.filtersJson = read.text("filtersJson");
    return read.result(entry);
}

// The scheduler stores this map after a tick and reads it back through fromMap, so a key renamed
// here must be renamed there too.
Json ReportSchedule::toMap() const {
    Json map = Json::object();
    map["id"] = toStd(id);
    map["name"] = toStd(name);
    map["definitionId"] = toStd(definitionId);
    map["cadence"] = toStd(reportScheduleCadenceNames().name(cadence));
    map["enabled"] = enabled;
    map["format"] = toStd(reportOutputFormatNames().name(format));
    map["filters"] = filters.toMap();
    map["userId"] = toStd(userId);
    map["schoolId"] = toStd(schoolId);
    Json roles = Json::array();
    for (const QString& role : userRoles)
        roles.push_back(toStd(role));
    map["userRoles"] = std::move(roles);
    map["nextRunAt"] = reportDateOrNull(nextRunAt);
    map["lastRunAt"] = reportDateOrNull(lastRunAt);
    map["lastJobId"] = textOrNull(lastJobId);
    map["templateId"] = textOrNull(templateId);
    return map;
}

FailureOr<ReportSchedule> ReportSchedule::fromMap(const Json& map) {
    if (!map.is_object()) return reportRecordNotObject();
    JsonFieldReader read(map, FieldReadMode::strict);
    ReportSchedule schedule;
    schedule.id = read.text("id");
    schedule.name = read.text("name");
    schedule.definitionId = read.text("definitionId");
    // An unreadable cadence becomes manual, which the scheduler's tick skips, so such a schedule
    // does not run at a guessed interval.
    schedule.cadence = reportEnumField(read, "cadence", reportScheduleCadenceNames(), ReportScheduleCadence::manual);
    // A record without this key counts as enabled.
    schedule.enabled = read.flag("enabled", true);
    schedule.format = reportEnumField(read, "format", reportOutputFormatNames(), ReportOutputFormat::pdf);
    auto filters = reportFiltersField(read, "filters");
    // Returns before the remaining fields are read, so the caller gets the failure of the filter
    // set itself.
    if (!filters) return filters.failure();
    schedule.filters = filters.value();
    schedule.userId = read.text("userId");
    schedule.schoolId = read.text("schoolId");
    // Without the key the list keeps the value the struct starts with.
    if (read.has("userRoles")) schedule.userRoles = read.textList("userRoles");
    // If no date can be read the schedule has no next run, and the scheduler's tick passes over
    // it.
    schedule.nextRunAt = reportOptionalDate(read, "nextRunAt");
    schedule.lastRunAt = reportOptionalDate(read, "lastRunAt");
    schedule.lastJobId = read.optionalText("lastJobId");
    schedule.templateId = read.optionalText("templateId");
    return read.result(schedule);
}

// Columns, sorting, grouping, orientation, charts, watermark and file name keep the defaults of
// ReportRequest: portrait, ascending, no charts and the rest absent. The template is passed on by
// id only; nothing from it is applied here.
ReportRequest ReportSchedule::toRequest() const {
    ReportRequest request;
    request.definitionId = definitionId;
    request.filters = filters;
    request.format = format;
    request.schoolId = schoolId;
    request.userId = userId;
    request.userRoles = userRoles;
    request.templateId = templateId;
    return request;
}

// Does not test for an object itself, unlike the records above; reportObjectList passes it objects
// only.
FailureOr<CalculatedField> CalculatedField::fromMap(const Json& map) {
    JsonFieldReader read(map, FieldReadMode::strict);
    // The members are filled by position, so the reads must stay in the order the struct declares
    // them. Braces also make the reads run from left to right.
    CalculatedField field{read.text("key"), read.text("label"), read.text("expression")};
    return read.result(field);
}

FailureOr<ConditionalFormat> ConditionalFormat::fromMap(const Json& map) {
    JsonFieldReader read(map, FieldReadMode::strict);
    ConditionalFormat format;
    format.columnKey = read.optionalText("columnKey");
    format.op = read.optionalText("operator");
    // The value may be of any JSON kind and is kept as text; without the key the member stays as
    // it starts.
    if (const Json* value = read.value("value")) format.value = jsonValueText(*value);
    format.color = read.optionalText("color");
    format.bold = read.optionalFlag("bold");
    return read.result(format);
}

// Reads a template in one pass, but stops at the first nested part that fails: calculated fields,
// then conditional formats, then default filters.
FailureOr<ReportTemplate> ReportTemplate::fromMap(const Json& map) {
    if (!map.is_object()) return reportRecordNotObject();
    JsonFieldReader read(map, FieldReadMode::strict);
    ReportTemplate reportTemplate;
    reportTemplate.id = read.text("id");
    reportTemplate.name = read.optionalText("name");
    reportTemplate.definitionId = read.optionalText("definitionId");
    reportTemplate.selectedColumns = read.textList("selectedColumns");
    reportTemplate.sortKey = read.optionalText("sortKey");
    reportTemplate.sortAscending = read.flag("sortAscending", true);
    reportTemplate.groupBy = read.optionalText("groupBy");
    auto calculated = reportObjectList<CalculatedField>(read, "calculatedFields");
    if (!calculated) return calculated.failure();
    reportTemplate.calculatedFields = std::move(calculated.value());
    auto formats = reportObjectList<ConditionalFormat>(read, "conditionalFormats");
    if (!formats) return formats.failure();
    reportTemplate.conditionalFormats = std::move(formats.value());
    auto filters = reportFiltersField(read, "defaultFilters");
    if (!filters) return filters.failure();
    reportTemplate.defaultFilters = filters.value();
    reportTemplate.orientation =
        reportEnumField(read, "orientation", reportOrientationNames(), ReportOrientation::portrait);
    reportTemplate.format = reportEnumField(read, "format", reportOutputFormatNames(), ReportOutputFormat::pdf);
    // A missing theme gives the same name that reportPdfInputs uses when there is no template.
    reportTemplate.theme = read.text("theme", QStringLiteral("default"));
    reportTemplate.includeTotals = read.flag("includeTotals", true);
    // Kept optional, unlike includeTotals, so a template that says nothing about charts differs
    // from one that turns them off.
    reportTemplate.includeCharts = read.optionalFlag("includeCharts");
    // Missing times stay absent here, whereas a history entry fills them from the clock.
    reportTemplate.createdAt = reportOptionalDate(read, "createdAt");
    reportTemplate.updatedAt = reportOptionalDate(read, "updatedAt");
    reportTemplate.userId = read.optionalText("userId");
    return read.result(reportTemplate);
}

// A preset stored without filters is still valid and gets the empty filter set; filters that
// cannot be read fail the whole preset.
FailureOr<ReportFilterPreset> ReportFilterPreset::fromMap(const Json& map) {
    if (!map.is_object()) return reportRecordNotObject();
    JsonFieldReader read(map, FieldReadMode::strict);
    ReportFilterPreset preset;
    preset.id = read.text("id");
    preset.name = read.text("name");
    auto filters = reportFiltersField(read, "filters");
    if (!filters) return filters.failure();
    preset.filters = filters.value();
    preset.reportId = read.text("reportId");
    preset.userId = read.text("userId");
    return read.result(preset);
}

} // namespace morvik
