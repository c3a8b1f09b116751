/*
 * Feeds small JSON rows to the report builder and compares the finished data set: totals, sort
 * order, groups, chosen columns and calculated fields. One definition of four columns serves all
 * the tests. Cells and totals are mostly compared as dumped JSON, which shows the type and order
 * of values as well as the values themselves.
 */
#include "app/core/reporting/report_builder.h"

#include "app/core/reporting/report_stored_records.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The flags are positional. The fourth value marks a column that is totalled, here amount and
// gross; the fifth marks one that can be held back, here gross alone. The tests below depend on
// this pattern.
ReportDefinition builderDefinition() {
    ReportDefinition definition;
    definition.id = QStringLiteral("fees.test");
    definition.columns = {
        {QStringLiteral("id"), QStringLiteral("ID")},
        {QStringLiteral("status"), QStringLiteral("Status"), true},
        {QStringLiteral("amount"), QStringLiteral("Amount"), false, true, false, QStringLiteral("right")},
        {QStringLiteral("gross"), QStringLiteral("Gross"), false, true, true}};
    return definition;
}

std::vector<Json> builderRows(const char* json) {
    return Json::parse(json).get<std::vector<Json>>();
}

// Dumping keeps text and number apart: the text 10 comes out with quotes and the number 9 without.
// An absent cell reads null.
std::vector<std::string> builderColumn(const ReportDataSet& dataSet, std::size_t column) {
    std::vector<std::string> cells;
    for (const auto& row : dataSet.rows)
        cells.push_back(row[column].dump());
    return cells;
}

TEST(ReportBuilderTotals, SumNumericCellsAndSkipTheRest) {
    const ReportBuilder builder;
    const auto dataSet = builder.build(
        builderDefinition(),
        builderRows(R"([{"amount": "100", "gross": "x"}, {"amount": 50.5}, {"amount": "n/a"}, {"id": "none"}])"), {});
    // The text "100" counts as a number, so 100 + 50.5 = 150.5, while "n/a" and the row without an
    // amount add nothing. A column with no numeric cell still gets a total of 0.
    EXPECT_EQ(dataSet.totals.dump(), R"({"amount":150.5,"gross":0,"_label":"TOTAL"})");
    const auto exact = builder.build(builderDefinition(), builderRows(R"([{"amount": 100.1}, {"amount": 200.2}])"), {});
    // Compared without tolerance: the total must be the very double that 300.3 stands for, so an
    // error in the last bit would fail.
    EXPECT_EQ(exact.totals["amount"].get<double>(), 300.3);
}

TEST(ReportBuilderSort, NumbersNumericallyTextsLowerCasedAbsentFirst) {
    const ReportBuilder builder;
    const auto rows = builderRows(R"([{"id": "10"}, {"id": 9}, {"id": "abc"}, {"status": "x"}, {"id": "ABD"}])");
    ReportBuildOptions options;
    options.sortKey = QStringLiteral("id");
    // The text "10" sorts after 9 because it is compared as a number. Without lower-casing, ABD
    // would come before abc, since capitals have smaller codes.
    EXPECT_EQ(builderColumn(builder.build(builderDefinition(), rows, options), 0),
              (std::vector<std::string>{"null", "9", R"("10")", R"("abc")", R"("ABD")"}));
    ReportTemplate descending;
    descending.sortAscending = false;
    // The options hold a pointer to the template, so it must live until the build is done.
    // Descending order reverses the whole list, which moves the absent cell to the end.
    options.reportTemplate = &descending;
    EXPECT_EQ(builderColumn(builder.build(builderDefinition(), rows, options), 0),
              (std::vector<std::string>{R"("ABD")", R"("abc")", R"("10")", "9", "null"}));
}

TEST(ReportBuilderGroups, BucketsByCodeUnitsWithHeadingsAndSubtotals) {
    const ReportBuilder builder;
    ReportBuildOptions options;
    options.groupBy = QStringLiteral("status");
    options.columns = QStringList{QStringLiteral("status"), QStringLiteral("amount")};
    const auto dataSet =
        builder.build(builderDefinition(),
                      builderRows(R"([{"status": "paid", "amount": 5}, {"status": "due", "amount": 2}, {"amount": 1},
                        {"status": "paid", "amount": 7}])"),
                      options);
    // Groups come sorted, not in input order: "(" has a smaller code than any letter, so (none)
    // leads. Within a group rows keep their order, 5 before 7. Cells stay as given, while
    // subtotals are floating point, 5 + 7 = 12.0. The x in one raw string is needed because its
    // text contains the sequence that would end it.
    const std::vector<std::vector<std::string>> expected{
        {R"("— Group: (none) —")", R"("")"}, {"null", "1"},      {R"x("Subtotal: (none)")x", "1.0"},
        {R"("— Group: due —")", R"("")"},    {R"("due")", "2"},  {R"("Subtotal: due")", "2.0"},
        {R"("— Group: paid —")", R"("")"},   {R"("paid")", "5"}, {R"("paid")", "7"},
        {R"("Subtotal: paid")", "12.0"}};
    std::vector<std::vector<std::string>> cells;
    for (const auto& row : dataSet.rows)
        cells.push_back({row[0].dump(), row[1].dump()});
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(dataSet.keys, (QStringList{QStringLiteral("status"), QStringLiteral("amount")}));
    // Two different counts: the map counts every printed row, 4 rows + 3 headings + 3 subtotals =
    // 10, while the meta data counts the 4 source rows.
    EXPECT_EQ(dataSet.toMap()["rowCount"], Json(10));
    EXPECT_EQ(dataSet.meta.dump(), R"({"definitionId":"fees.test","rowCount":4,"filters":)" +
                                       ReportFilterSet{}.toMap().dump() + R"(,"groupBy":"status","sortKey":null})");
}

TEST(ReportBuilderColumns, RequestedOrderHiddenSensitiveAndNoneLeft) {
    const ReportBuilder builder;
    const auto keysOf = [](const std::vector<ReportColumn>& columns) {
        QStringList keys;
        for (const auto& column : columns)
            keys << column.key;
        return keys;
    };
    const QStringList requested{QStringLiteral("amount"), QStringLiteral("other"), QStringLiteral("id")};
    // The requested order wins over the definition's, and a key the definition does not know is
    // dropped without an error.
    EXPECT_EQ(keysOf(builder.resolveColumns(builderDefinition(), requested, false, nullptr)),
              (QStringList{QStringLiteral("amount"), QStringLiteral("id")}));
    // Without a request all columns come in the definition's order; the true flag then removes
    // gross.
    EXPECT_EQ(keysOf(builder.resolveColumns(builderDefinition(), std::nullopt, true, nullptr)),
              (QStringList{QStringLiteral("id"), QStringLiteral("status"), QStringLiteral("amount")}));

    ReportBuildOptions twice;
    twice.columns = QStringList{QStringLiteral("amount"), QStringLiteral("amount")};
    const auto repeated = builder.build(builderDefinition(), builderRows(R"([{"amount": 4}])"), twice);
    // A key requested twice is not merged: the column appears twice, each time with the value 4.
    EXPECT_EQ(Json(repeated.rows.at(0)).dump(), "[4,4]");

    ReportBuildOptions options;
    // The only requested key is unknown, so no column remains. The result is then empty
    // throughout: grouping adds no headings, and the totals lack even their label.
    options.columns = QStringList{QStringLiteral("other")};
    options.groupBy = QStringLiteral("status");
    const auto empty = builder.build(builderDefinition(), builderRows(R"([{"status": "paid"}])"), options);
    EXPECT_TRUE(empty.headers.isEmpty());
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_TRUE(empty.totals.empty());
}

TEST(ReportBuilderCalculated, FieldsReadTheRowAsStoredAndAddSummableColumns) {
    // The operation's name is accepted in either case, SUM as well as concat. The last expression
    // has no operation before a colon, and its cells are expected to be null.
    const auto reportTemplate = ReportTemplate::fromMap(Json::parse(R"({"calculatedFields": [
        {"key": "total", "label": "Total", "expression": "SUM:amount"},
        {"key": "full", "label": "Full", "expression": "concat:firstName, lastName"},
        {"key": "n", "label": "N", "expression": "count:x"},
        {"key": "copy", "label": "Copy", "expression": "pick:total"},
        {"key": "bad", "label": "Bad", "expression": "amount"}]})"));
    ASSERT_TRUE(reportTemplate);
    ReportBuildOptions options;
    options.columns = QStringList{QStringLiteral("id")};
    options.reportTemplate = &reportTemplate.value();
    const auto dataSet = ReportBuilder().build(
        builderDefinition(),
        builderRows(R"([{"id": "a", "amount": "12.5", "firstName": "Asha", "lastName": "Rao", "total": "old"},
                        {"id": "b", "lastName": "Sen"}])"),
        options);
    EXPECT_EQ(dataSet.headers, (QStringList{QStringLiteral("ID"), QStringLiteral("Total"), QStringLiteral("Full"),
                                            QStringLiteral("N"), QStringLiteral("Copy"), QStringLiteral("Bad")}));
    // Calculated columns follow the requested ones. The copied field gives "old", the value stored
    // in the row, not the 12.5 just calculated under the same key.
    EXPECT_EQ(Json(dataSet.rows[0]).dump(), R"(["a",12.5,"Asha Rao",1,"old",null])");
    // Absent input does not fail: the sum is 0, and joining without a first name keeps the blank
    // before Sen. The count is 1 although no row has an x.
    EXPECT_EQ(Json(dataSet.rows[1]).dump(), R"(["b",0," Sen",1,null,null])");
    // The calculated columns are totalled too: 12.5 + 0 = 12.5 and 1 + 1 = 2.0. Texts and nulls
    // add nothing, which leaves 0.
    EXPECT_EQ(dataSet.totals.dump(), R"({"total":12.5,"full":0,"n":2.0,"copy":0,"bad":0,"_label":"TOTAL"})");
}

} // namespace
} // namespace morvik
