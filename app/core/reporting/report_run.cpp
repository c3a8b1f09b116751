/*
 * Turns report requests, results and data sets into JSON, sums up a bulk run in one sentence and
 * lays out the totals row of a table. The toMap methods write a fixed set of keys, with null for
 * an absent optional value. totalsRow matches the totals object to the columns by key or, when the
 * data set has no keys, by position.
 */
#include "app/core/reporting/report_run.h"

#include "app/core/reporting/report_value.h"

#include <algorithm>

namespace morvik {
namespace {

Json reportTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

} // namespace

Json ReportRequest::toMap() const {
    Json map = Json::object();
    map["definitionId"] = toStd(definitionId);
    map["filters"] = filters.toMap();
    // No column choice is written as null and an empty choice as [], so the two requests give
    // different maps.
    map["columns"] = columns ? reportTextList(*columns) : Json(nullptr);
    map["sortKey"] = textOrNull(sortKey);
    map["sortAscending"] = sortAscending;
    map["groupBy"] = textOrNull(groupBy);
    map["format"] = toStd(reportOutputFormatNames().name(format));
    map["orientation"] = toStd(reportOrientationNames().name(orientation));
    map["schoolId"] = toStd(schoolId);
    map["userId"] = toStd(userId);
    map["userRoles"] = reportTextList(userRoles);
    map["templateId"] = textOrNull(templateId);
    map["includeCharts"] = includeCharts;
    map["watermark"] = textOrNull(watermark);
    map["fileName"] = textOrNull(fileName);
    return map;
}

// The fields not set here keep their defaults: success is false, there is no path, bytes or data
// set, and the counts are 0.
ReportResult ReportResult::failure(const QString& definitionId, ReportOutputFormat format, const QString& jobId,
                                   const QString& message) {
    ReportResult result;
    result.jobId = jobId;
    result.definitionId = definitionId;
    result.format = format;
    result.message = message;
    return result;
}

// The bytes and the data set are left out, so a full result cannot be rebuilt from this map.
Json ReportResult::toMap() const {
    Json map = Json::object();
    map["success"] = success;
    map["jobId"] = toStd(jobId);
    map["definitionId"] = toStd(definitionId);
    map["format"] = toStd(reportOutputFormatNames().name(format));
    map["path"] = textOrNull(path);
    map["message"] = toStd(message);
    map["rowCount"] = rowCount;
    map["durationMs"] = durationMs;
    return map;
}

QString BulkReportResult::summary() const {
    const auto failures =
        std::count_if(results.begin(), results.end(), [](const ReportResult& r) { return !r.success; });
    // An empty bulk run has no failures and reads "Generated 0 document(s)".
    if (failures == 0) return QStringLiteral("Generated %1 document(s)").arg(results.size());
    return QStringLiteral("Completed with %1 failure(s)").arg(failures);
}

// Builds one cell per header, blank where there is no total. With the keys name, fees and paid,
// the totals {"fees": 90} give "TOTAL", 90 and a blank.
std::vector<Json> ReportDataSet::totalsRow() const {
    // No totals gives an empty vector, which a caller can tell from a row of blanks.
    if (!totals.is_object() || totals.empty()) return {};
    const auto columns = static_cast<std::size_t>(headers.size());
    std::vector<Json> row(columns, Json(""));
    if (columns == 0) return row;
    std::vector<bool> holdsTotal(columns, false);
    // Without keys the totals fill the columns in iteration order from index 1, which leaves the
    // first column for the label.
    std::size_t ordered = 1;
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        if (it.key() == "_label") continue;
        std::size_t column = columns;
        if (keys.isEmpty())
            column = ordered++;
        else if (const qsizetype index = keys.indexOf(fromStd(it.key())); index >= 0)
            column = static_cast<std::size_t>(index);
        // The column count stands for "no place": a total with an unknown key, or one past the
        // last column, is dropped.
        if (column >= columns) continue;
        row[column] = it.value();
        holdsTotal[column] = true;
    }
    const auto label = reportText(reportField(totals, "_label"));
    // The label takes the first column that holds no total. If every column holds one, the label
    // is left out and no figure is overwritten.
    const auto free = std::find(holdsTotal.begin(), holdsTotal.end(), false);
    if (free != holdsTotal.end())
        row[static_cast<std::size_t>(free - holdsTotal.begin())] = toStd(label.value_or(QStringLiteral("TOTAL")));
    return row;
}

Json ReportDataSet::toMap() const {
    Json map = Json::object();
    Json headerList = Json::array();
    for (const QString& header : headers)
        headerList.push_back(toStd(header));
    map["headers"] = std::move(headerList);
    Json rowList = Json::array();
    for (const auto& row : rows)
        rowList.push_back(Json(row));
    map["rows"] = std::move(rowList);
    map["totals"] = totals;
    map["meta"] = meta;
    map["rowCount"] = rows.size();
    return map;
}

} // namespace morvik
