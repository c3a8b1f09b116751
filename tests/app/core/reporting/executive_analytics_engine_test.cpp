/*
 * Checks the arithmetic of ExecutiveAnalyticsEngine on small literal inputs: period windows, daily
 * trend series, percentages, sums and the figure maps of the dashboards. Nothing is shared between
 * the tests; each makes its own engine and passes in the rows or times it needs. Decimal results
 * are compared with exact equality, so rounding is part of what is tested.
 */
#include "app/core/reporting/executive_analytics_engine.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Builds times in the local zone, midnight unless an hour is given. The engine's windows and
// parsed dates are compared with these, so they have to be local as well.
QDateTime executiveAt(int year, int month, int day, int hour = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

// The expected window is its start and the first moment after it, as the inWindow checks further
// down treat the end as outside.
struct PeriodWindowCase {
    const char* name;
    const char* period;
    QDateTime now;
    AnalyticsWindow expected;
};

class ExecutivePeriodWindow : public ::testing::TestWithParam<PeriodWindowCase> {};

TEST_P(ExecutivePeriodWindow, CutsTheWindowOfThePeriod) {
    const auto& c = GetParam();
    EXPECT_EQ(ExecutiveAnalyticsEngine().periodWindow(QString::fromLatin1(c.period), c.now), c.expected) << c.name;
}

// A week starts on Monday and runs only to the end of the current day: Sunday 10 May gives 4 to 11
// May, while Monday 4 May gives that single day. A month is taken whole, so 15 December ends at 1
// January of the next year. An unlisted period falls back to the current day.
INSTANTIATE_TEST_SUITE_P(Cases, ExecutivePeriodWindow,
                         ::testing::Values(PeriodWindowCase{"a week to Sunday noon",
                                                            "Weekly",
                                                            executiveAt(2026, 5, 10, 12),
                                                            {executiveAt(2026, 5, 4), executiveAt(2026, 5, 11)}},
                                           PeriodWindowCase{"a week on its Monday",
                                                            "week",
                                                            executiveAt(2026, 5, 4, 9),
                                                            {executiveAt(2026, 5, 4), executiveAt(2026, 5, 5)}},
                                           PeriodWindowCase{"December's month",
                                                            "monthly",
                                                            executiveAt(2026, 12, 15, 9),
                                                            {executiveAt(2026, 12, 1), executiveAt(2027, 1, 1)}},
                                           PeriodWindowCase{"a period it does not list",
                                                            "yearly",
                                                            executiveAt(2026, 12, 15, 9),
                                                            {executiveAt(2026, 12, 15), executiveAt(2026, 12, 16)}}));

TEST(ExecutiveTrendSeries, KeepsTheFourteenLatestDays) {
    std::vector<Json> rows;
    for (int day = 1; day <= 20; ++day)
        rows.push_back(
            {{"paymentDate", toStd(QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0')))}, {"amount", 10.1}});
    // This row has no amount and counts as 1, and its time of day is ignored, so the last point
    // becomes 10.1 + 1 = 11.1.
    rows.push_back({{"paymentDate", "2026-03-20T18:30:00"}});
    // A date given as an object must not disturb the fourteen points that are kept, 7 to 20 March.
    rows.push_back({{"paymentDate", {{"_timestamp", 1}}}});
    const auto series = ExecutiveAnalyticsEngine().trendSeries(rows, QStringLiteral("paymentDate"));
    ASSERT_EQ(series.size(), 14u);
    EXPECT_EQ(series.front(), (AnalyticsTrendPoint{QStringLiteral("2026-03-07"), 10.1}));
    EXPECT_EQ(series.back(), (AnalyticsTrendPoint{QStringLiteral("2026-03-20"), 11.1}));
}

TEST(ExecutiveFigures, PercentagesAndExamOutcomes) {
    const ExecutiveAnalyticsEngine engine;
    EXPECT_EQ(engine.pct(1, 3), 33.3);
    EXPECT_EQ(engine.pct(2, 3), 66.7);
    // A whole of zero gives 0.0 instead of a division by zero.
    EXPECT_EQ(engine.pct(5, 0), 0.0);
    // The mean is (32 + 80 + 36.2) / 3 = 49.4. One of the three is flagged false, which gives 33.3
    // failed and 66.7 passed.
    EXPECT_EQ(engine.examOutcomes({{32, false}, {80, true}, {36.2, true}}), (AnalyticsExamOutcomes{49.4, 33.3, 66.7}));
    EXPECT_EQ(engine.examOutcomes({}), (AnalyticsExamOutcomes{}));
    // The number in a string is added and the text "x" adds nothing. The result must be exactly
    // the double written as 300.3.
    EXPECT_EQ(
        engine.sumField({{{"amount", 100.1}}, {{"amount", "200.2"}}, {{"amount", "x"}}}, QStringLiteral("amount")),
        300.3);
    const std::vector<Json> rows{{{"marks", 32}}, {{"percentage", "33"}}, {{"marks", "absent"}}};
    // The predicate asks only whether the key is there, so "absent" counts and the row with a
    // percentage does not.
    EXPECT_EQ(engine.countWhere(rows, [](const Json& row) { return row.contains("marks"); }), 2);
    // The window includes its start and excludes its end, so a moment on the border of two
    // adjoining windows belongs to one of them. A missing date is in no window.
    EXPECT_TRUE(engine.inWindow(executiveAt(2026, 1, 1), executiveAt(2026, 1, 1), executiveAt(2026, 1, 2)));
    EXPECT_FALSE(engine.inWindow(executiveAt(2026, 1, 2), executiveAt(2026, 1, 1), executiveAt(2026, 1, 2)));
    EXPECT_FALSE(engine.inWindow(std::nullopt, executiveAt(2026, 1, 1), executiveAt(2026, 1, 2)));
    EXPECT_EQ(engine.parseDate(Json("2026-01-01")), executiveAt(2026, 1, 1));
    EXPECT_FALSE(engine.parseDate(Json(nullptr)));
}

// The maps are compared as dumped text, so the order of keys and the form of each number count:
// expenses given as 1 must print as 1.0.
TEST(ExecutiveFigureMaps, KeysInOrderWithExactDifferences) {
    const ExecutiveAnalyticsEngine engine;
    EXPECT_EQ(engine.communicationDashboard({.broadcasts = 4, .notices = 2, .reads = 0, .unread = 2}).dump(),
              R"({"notices":2,"unread":2,"broadcasts":4,"delivery_pct":0.0,"read_pct":0.0,"broadcast_success":0,)"
              R"("broadcast_failed":0})");
    // One read out of two delivered gives 50.0; the failed one is not part of the whole.
    EXPECT_EQ(engine.communicationDashboard({.delivered = 2, .failed = 1, .reads = 1})["read_pct"], Json(50.0));
    EXPECT_EQ(engine.schoolOverview({.students = 3, .expenses = 100.1, .revenue = 300.3}).dump(),
              R"({"students":3,"teachers":0,"staff":0,"admissions":0,"attendance_pct":0.0,"fee_collection":0.0,)"
              R"("fee_outstanding":0.0,"revenue":300.3,"expenses":100.1,"net_position":200.2})");
    // Plain double subtraction would print 0.3 - 0.1 as 0.19999999999999998 and 1.1 - 1 as
    // 0.10000000000000009, so the differences must be rounded to give 0.2 and 0.1.
    EXPECT_EQ(engine.financialDashboard({.cashIn = 0.3, .cashOut = 0.1, .expenses = 1, .income = 1.1}).dump(),
              R"({"fee_collection":0.0,"outstanding":0.0,"income":1.1,"expenses":1.0,"cash_in":0.3,"cash_out":0.1,)"
              R"("cash_flow":0.2,"budget_utilized_pct":0.0,"net_income":0.1})");
}

} // namespace
} // namespace morvik
