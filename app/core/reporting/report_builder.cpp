/*
 * Builds a report's data set from JSON rows in a fixed sequence: pick the columns, write
 * calculated fields into the rows, sort, compute grand totals, then emit cells, optionally
 * grouped. Sorting and grouping work on pointers into the row vector, so that vector must not grow
 * or shrink once the pointers are taken. Emitting may move cells out of the rows, which is why
 * anything that reads a row has to run before its cells are emitted. The public comparison and
 * totals methods share their helpers with the build.
 */
#include "app/core/reporting/report_builder.h"

#include "app/core/reporting/report_stored_records.h"
#include "app/core/reporting/report_value.h"

#include <algorithm>
#include <map>
#include <set>

namespace morvik {
namespace {

const QString reportNoGroup = QStringLiteral("(none)");

// A row's sort value, read once: absent, a number, or a lower-case text.
struct ReportSortValue {
    bool absent = true;
    std::optional<double> number;
    QString lower;
};

// Null leaves the defaults, so the value is absent. Otherwise both the number and the lower-case
// text are kept, because the other side of a comparison decides which of them is used.
ReportSortValue reportSortValue(const Json& value) {
    if (value.is_null()) return {};
    return {false, reportReal(value), jsonValueText(value).toLower()};
}

int reportCompareSortValues(const ReportSortValue& a, const ReportSortValue& b) {
    // Two absent values are equal, and an absent one precedes a present one.
    if (a.absent || b.absent) return a.absent == b.absent ? 0 : (a.absent ? -1 : 1);
    // Numbers are compared only if both sides have one: 9 comes before 10, but as texts "10" comes
    // before "9a". The result is 0 when neither number is less than the other.
    if (a.number && b.number) return *a.number < *b.number ? -1 : (*b.number < *a.number ? 1 : 0);
    return a.lower.compare(b.lower);
}

Json reportNumberOrZero(const Json& value) {
    return reportNumber(value).value_or(Json(0));
}

// The row's cells in column order; with distinct keys they are moved out of the row, which is emitted
// once and read no more.
std::vector<Json> reportCells(Json& row, const std::vector<std::string>& keys, bool distinctKeys) {
    std::vector<Json> cells;
    cells.reserve(keys.size());
    for (const std::string& key : keys) {
        // A row that is not an object is treated as having no fields, so its cells all become
        // null.
        const auto found = row.is_object() ? row.find(key) : row.end();
        if (found == row.end())
            cells.emplace_back(nullptr);
        else if (distinctKeys)
            cells.push_back(std::move(*found));
        else
            cells.push_back(*found);
    }
    return cells;
}

// A template because the build holds pointers to mutable rows while the public method takes
// pointers to const rows, and the two vector types do not convert into each other.
template <class Rows> Json reportTotalsOf(const std::vector<ReportColumn>& columns, const Rows& rows) {
    Json sums = Json::object();
    for (const ReportColumn& column : columns) {
        if (!column.summable) continue;
        const std::string key = toStd(column.key);
        ReportSum sum;
        // Cells without a numeric reading are skipped, so 100, a blank and 50 sum to 150.
        for (const Json* row : rows)
            if (const auto number = reportReal(reportField(*row, key.c_str()))) sum.add(*number);
        sums[key] = sum.count() == 0 ? Json(0) : Json(sum.value());
    }
    // Without a summable column the object stays empty and carries no label.
    if (!sums.empty()) sums["_label"] = "TOTAL";
    return sums;
}

std::optional<QString> reportNonEmpty(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) return text;
    return std::nullopt;
}

} // namespace

std::vector<ReportColumn> ReportBuilder::resolveColumns(const ReportDefinition& definition,
                                                        const std::optional<QStringList>& requested, bool hideSensitive,
                                                        const ReportTemplate* reportTemplate) const {
    std::vector<ReportColumn> columns = definition.columns;
    // A requested list wins over the template's selection even when it is empty, and an empty list
    // means all columns of the definition.
    const QStringList keys =
        requested ? *requested : (reportTemplate ? reportTemplate->selectedColumns : QStringList());
    if (!keys.isEmpty()) {
        std::vector<ReportColumn> chosen;
        // The result follows the order of the keys, not of the definition. Unknown keys are
        // dropped and a repeated key yields its column twice; if no key is known, no definition
        // column remains.
        for (const QString& key : keys) {
            const auto found = std::find_if(columns.begin(), columns.end(),
                                            [&](const ReportColumn& column) { return column.key == key; });
            if (found != columns.end()) chosen.push_back(*found);
        }
        columns = std::move(chosen);
    }
    if (hideSensitive) std::erase_if(columns, [](const ReportColumn& column) { return column.sensitive; });
    if (reportTemplate) {
        for (const CalculatedField& field : reportTemplate->calculatedFields) {
            // Calculated fields go to the end as summable, left-aligned columns, unless a column
            // with the same key is already there.
            const bool present = std::any_of(columns.begin(), columns.end(),
                                             [&](const ReportColumn& column) { return column.key == field.key; });
            if (!present) columns.push_back({field.key, field.label, false, true, false, QStringLiteral("left")});
        }
    }
    return columns;
}

Json ReportBuilder::totals(const std::vector<ReportColumn>& columns, const std::vector<const Json*>& rows) const {
    return reportTotalsOf(columns, rows);
}

int ReportBuilder::compare(const Json& a, const Json& b) {
    return reportCompareSortValues(reportSortValue(a), reportSortValue(b));
}

// Evaluates against one row; adding up over rows is left to the totals.
Json ReportBuilder::evalCalc(const QString& expression, const Json& row) {
    QStringList parts = expression.split(QLatin1Char(':'));
    if (parts.size() < 2) return nullptr;
    const QString operation = parts.takeFirst().toLower();
    // The rest is joined again, so a field name may itself contain colons: "value:a:b" reads the
    // field "a:b".
    const QString argument = parts.join(QLatin1Char(':'));
    if (operation == QStringLiteral("sum") || operation == QStringLiteral("value"))
        return reportNumberOrZero(reportField(row, toStd(argument).c_str()));
    if (operation == QStringLiteral("concat")) {
        // A field without text still takes its place: for "concat:a,b,c" with b missing, two
        // spaces separate the values of a and c.
        QStringList values;
        for (const QString& part : argument.split(QLatin1Char(',')))
            values << reportText(reportField(row, toStd(part.trimmed()).c_str())).value_or(QString());
        return toStd(values.join(QLatin1Char(' ')));
    }
    // One per row, so the column's total is the number of rows.
    if (operation == QStringLiteral("count")) return 1;
    return reportField(row, toStd(argument).c_str());
}

// The rows are taken by value because the build writes calculated fields into them and may move
// their cells out.
ReportDataSet ReportBuilder::build(const ReportDefinition& definition, std::vector<Json> rows,
                                   const ReportBuildOptions& options) const {
    const ReportTemplate* reportTemplate = options.reportTemplate;
    const std::vector<ReportColumn> columns =
        resolveColumns(definition, options.columns, options.hideSensitive, reportTemplate);
    ReportDataSet dataSet;
    std::vector<std::string> keys;
    for (const ReportColumn& column : columns) {
        dataSet.headers << column.label;
        dataSet.keys << column.key;
        keys.push_back(toStd(column.key));
    }

    if (reportTemplate && !reportTemplate->calculatedFields.empty()) {
        for (Json& row : rows) {
            // Values are collected first and written afterwards, so an expression sees the row as
            // it was before any calculated field changed it, whatever the order of the fields.
            // Since this precedes sorting, grouping and totals, those can use the calculated keys.
            std::vector<std::pair<std::string, Json>> computed;
            for (const CalculatedField& field : reportTemplate->calculatedFields)
                computed.emplace_back(toStd(field.key), evalCalc(field.expression, row));
            for (auto& [key, value] : computed)
                row[key] = std::move(value);
        }
    }

    // The first key that is set wins, in the order options, template, definition. Emptiness is
    // tested after that choice, so an empty key in the options turns sorting off instead of
    // falling back.
    const std::optional<QString> sortKey =
        reportNonEmpty(options.sortKey ? options.sortKey
                                       : (reportTemplate && reportTemplate->sortKey ? reportTemplate->sortKey
                                                                                    : definition.defaultSortKey));
    // The direction comes from the template even when the options supply the key.
    const bool ascending = reportTemplate ? reportTemplate->sortAscending : true;
    std::vector<Json*> sorted;
    sorted.reserve(rows.size());
    for (Json& row : rows)
        sorted.push_back(&row);
    if (sortKey) {
        const std::string key = toStd(*sortKey);
        // Sort values are read once per row here instead of again in each comparison.
        std::vector<std::pair<ReportSortValue, Json*>> keyed;
        keyed.reserve(rows.size());
        for (Json* row : sorted)
            keyed.emplace_back(reportSortValue(reportField(*row, key.c_str())), row);
        // A stable merge sort: the comparison of mixed numbers and texts need not be transitive.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            // Descending order flips the test rather than the finished list, so equal rows keep
            // their incoming order both ways; absent values then come last.
            const int order = reportCompareSortValues(a.first, b.first);
            return ascending ? order < 0 : order > 0;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            sorted[i] = keyed[i].second;
    }

    const std::optional<QString> groupBy =
        reportNonEmpty(options.groupBy ? options.groupBy : (reportTemplate ? reportTemplate->groupBy : std::nullopt));
    if (!columns.empty()) {
        // A moved-from cell could not fill a second column, so with keys such as "id", "id" (one
        // distinct, two in total) the cells are copied.
        const bool distinctKeys = std::set<std::string>(keys.begin(), keys.end()).size() == keys.size();
        // Totals first: emitting the cells moves them out of the rows.
        const bool templateTotals = reportTemplate ? reportTemplate->includeTotals : true;
        if (options.includeTotals && templateTotals) dataSet.totals = reportTotalsOf(columns, sorted);
        if (groupBy) {
            const std::string key = toStd(*groupBy);
            // The map orders groups by their text, whatever the sort direction, while rows inside
            // a group keep the sorted order. Rows without a group text share one bucket.
            std::map<QString, std::vector<Json*>> buckets;
            for (Json* row : sorted)
                buckets[reportText(reportField(*row, key.c_str())).value_or(reportNoGroup)].push_back(row);
            for (const auto& [bucket, bucketRows] : buckets) {
                // As wide as the columns, so heading rows line up with data rows; the front
                // element exists because columns is not empty here.
                std::vector<Json> heading(columns.size(), Json(""));
                heading.front() = toStd(QStringLiteral("— Group: ") + bucket + QStringLiteral(" —"));
                dataSet.rows.push_back(std::move(heading));
                // Must be computed before this bucket's cells are emitted. Earlier buckets cannot
                // have emptied these rows, as a row belongs to one bucket.
                const Json subtotals = options.includeTotals ? reportTotalsOf(columns, bucketRows) : Json();
                for (Json* row : bucketRows)
                    dataSet.rows.push_back(reportCells(*row, keys, distinctKeys));
                if (options.includeTotals) {
                    // The subtotals under their columns, the group named in the first column without one.
                    std::vector<Json> subtotalRow;
                    // Tracks whether the group has been named. For columns name, class and amount,
                    // group A with 150 gives "Subtotal: A", "", 150.
                    bool labelled = false;
                    for (const std::string& columnKey : keys) {
                        const auto found = subtotals.find(columnKey);
                        if (found != subtotals.end()) {
                            subtotalRow.push_back(*found);
                        } else {
                            subtotalRow.push_back(labelled ? Json("")
                                                           : Json(toStd(QStringLiteral("Subtotal: ") + bucket)));
                            labelled = true;
                        }
                    }
                    dataSet.rows.push_back(std::move(subtotalRow));
                }
            }
        } else {
            dataSet.rows.reserve(sorted.size());
            for (Json* row : sorted)
                dataSet.rows.push_back(reportCells(*row, keys, distinctKeys));
        }
    }

    dataSet.meta["definitionId"] = toStd(definition.id);
    // Counts data rows, not headings or subtotals: 5 rows in 2 groups with subtotals emit 9 rows,
    // yet the count is 5.
    dataSet.meta["rowCount"] = columns.empty() ? 0 : sorted.size();
    dataSet.meta["filters"] = options.filters.toMap();
    dataSet.meta["groupBy"] = textOrNull(groupBy);
    dataSet.meta["sortKey"] = textOrNull(sortKey);
    return dataSet;
}

} // namespace morvik
