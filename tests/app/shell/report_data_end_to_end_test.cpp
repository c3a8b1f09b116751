/*
 * Saves two fee ledgers and two payments through the repository while offline, then reads them
 * back through a report data source over the same stack. The raw rows, a collection report built
 * from them and the pending-fees rows are checked in turn, so a value lost on the way shows up at
 * the stage that lost it.
 */
#include "app/core/reporting/report_builder.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_registry.h"
#include "app/core/reporting/report_value.h"

#include "app/features/fees/fee_test_stack.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Fee records written offline through the landed fee repository, then read back as reports.
class ReportDataEndToEnd : public testing::FeeStackFixture {
protected:
    // A failed fetch fails the test here and yields no rows; without that check, the expectation
    // of no rows for school s2 would also pass on an error.
    std::vector<Json> fetch(const char* key, const QString& schoolId = school) {
        ReportFilterSet filters;
        filters.schoolId = schoolId;
        auto rows = ReportDataSource(offline.db, offline.cloud, nullptr).fetch(QString::fromLatin1(key), filters);
        EXPECT_TRUE(rows);
        return rows ? rows.value() : std::vector<Json>{};
    }
    // Sorting frees the expectations from row order; a row without a readable value counts as "-".
    static QStringList fieldOf(const std::vector<Json>& rows, const char* field) {
        QStringList values;
        for (const Json& row : rows)
            values << reportText(reportField(row, field)).value_or(QStringLiteral("-"));
        values.sort();
        return values;
    }
};

TEST_F(ReportDataEndToEnd, FeeRecordsWrittenOfflineReadBackWithTheirAmountsAndStatuses) {
    goOffline();
    ASSERT_TRUE(repository->saveFeeLedger(ledger(QStringLiteral("l1"), 1000, 0)));
    ASSERT_TRUE(repository->saveFeeLedger(ledger(QStringLiteral("l2"), 500, 0)));
    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p1"), QStringLiteral("l1"), 100.1)));
    ASSERT_TRUE(repository->recordPayment(payment(QStringLiteral("p2"), QStringLiteral("l1"), 200.2, 11)));
    testing::drainEvents(); // the repository's background work (the ledger postings) ends with the fixture's stack

    const std::vector<Json> fees = fetch("fees");
    // Four rows come back: the ledgers carry no amount and the payments no status, hence two
    // dashes in each list.
    EXPECT_EQ(fieldOf(fees, "amount"), (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("100.1"),
                                                    QStringLiteral("200.2")}));
    EXPECT_EQ(fieldOf(fees, "status"), (QStringList{QStringLiteral("-"), QStringLiteral("-"),
                                                    QStringLiteral("Partial Payment"), QStringLiteral("Pending")}));

    ReportRegistry registry;
    registry.registerDefaults();
    const ReportDefinition collection = registry.lookup(QStringLiteral("fees.collection")).value();
    const ReportDataSet dataSet = ReportBuilder().build(collection, fees, {});
    // Exact equality: 100.1 and 200.2 must total 300.3 with no tolerance for rounding drift.
    EXPECT_EQ(dataSet.totals["amount"].get<double>(), 300.3);

    const std::vector<Json> pending = fetch("fees_pending");
    // l1 has 300.3 of its 1000 paid, so only the unpaid l2 is still pending.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(reportField(pending.front(), "id"), Json("ledger_l2"));
    EXPECT_TRUE(fetch("fees", QStringLiteral("s2")).empty());
}

} // namespace
} // namespace morvik
