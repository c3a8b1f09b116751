/*
 * Computes a school's key figures from a small, fixed set of records and compares the whole result
 * as text. Most records lie in an in-memory local database, while an admission is set in a test
 * cloud and read through the report data source as the signed-in user. The engine gets both along
 * with a clock held at a fixed time, so "today" and "this month" do not move. The rows are chosen
 * so that a wrong filter changes a figure.
 */
#include "app/core/reporting/analytics_engine.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/reporting/report_data_source.h"
#include "morvik/platform/clock.h"

#include "report_source_specs.h"
#include "support/register_cloud_fixture.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Rows of school s1 as their writers store them (statuses and amounts in the payload), beside rows of
// school s2 that must not count.
void putKpiRows(LocalDatabase& db) {
    const auto put = [&](LocalEntityType table, const char* row) { ASSERT_TRUE(db.put(table, Json::parse(row))); };
    put(LocalEntityType::student, R"({"id": "st1", "schoolId": "s1", "payload": {"id": "st1"}})");
    put(LocalEntityType::student, R"({"id": "st2", "schoolId": "s1", "payload": {"id": "st2"}})");
    put(LocalEntityType::student, R"({"id": "st3", "schoolId": "s2", "payload": {"id": "st3"}})");
    // One teacher is absent and the other has no status, which counts as present: 1 of 2.
    put(LocalEntityType::teacher, R"({"id": "t1", "schoolId": "s1", "payload": {"status": "absent"}})");
    put(LocalEntityType::teacher, R"({"id": "t2", "schoolId": "s1", "payload": {}})");
    // Today's figures count a1 and a2, so 1 present of 2, with "P" read as present. The month also
    // takes in a3, whose key has a time after the day: 2 of 3 gives 66.67. The row of the month
    // before and the other school's row stay out.
    put(LocalEntityType::attendance, R"({"id": "a1", "schoolId": "s1", "dateKey": "2026-05-10", "status": "P"})");
    put(LocalEntityType::attendance, R"({"id": "a2", "schoolId": "s1", "dateKey": "2026-05-10", "status": "absent"})");
    put(LocalEntityType::attendance,
        R"({"id": "a3", "schoolId": "s1", "dateKey": "2026-05-10T08:00:00", "status": "present"})");
    put(LocalEntityType::attendance, R"({"id": "a4", "schoolId": "s1", "dateKey": "2026-04-30", "status": "present"})");
    put(LocalEntityType::attendance, R"({"id": "a5", "schoolId": "s2", "dateKey": "2026-05-10", "status": "present"})");
    // The paid 500 is the collection and the partly paid 200 is outstanding. The cancelled 100
    // counts in neither.
    put(LocalEntityType::fee, R"({"id": "payment_p1", "schoolId": "s1", "kind": "payment",
        "payload": {"amount": 500, "status": "Paid"}})");
    put(LocalEntityType::fee, R"({"id": "ledger_l1", "schoolId": "s1", "kind": "ledger",
        "payload": {"amount": 200, "status": "partial"}})");
    put(LocalEntityType::fee, R"({"id": "ledger_l2", "schoolId": "s1", "kind": "ledger",
        "payload": {"amount": 100, "status": "cancelled"}})");
    put(LocalEntityType::fee, R"({"id": "payment_p9", "schoolId": "s2", "kind": "payment",
        "payload": {"amount": 9000, "status": "paid"}})");
    // "completed" and "Done" both count as finished, so 2 of 3 gives 66.67.
    put(LocalEntityType::homework, R"({"id": "h1", "schoolId": "s1", "payload": {"status": "completed"}})");
    put(LocalEntityType::homework, R"({"id": "h2", "schoolId": "s1", "payload": {"status": "assigned"}})");
    put(LocalEntityType::homework, R"({"id": "h3", "schoolId": "s1", "payload": {"status": "Done"}})");
    put(LocalEntityType::result, R"({"id": "exam_e1", "schoolId": "s1", "kind": "examination", "payload": {}})");
    // Marks stored as a number and as text both count: (40 + 45.5) / 2 = 42.75. The examination
    // row has no marks and does not lower the average.
    put(LocalEntityType::result, R"({"id": "mark_m1", "schoolId": "s1", "kind": "mark", "payload": {"marks": 40}})");
    put(LocalEntityType::result,
        R"({"id": "mark_m2", "schoolId": "s1", "kind": "mark", "payload": {"marks": "45.5"}})");
}

TEST(AnalyticsKpis, FiguresOfTheSchoolFromTheRecords) {
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
    putKpiRows(db);
    testing::RuledDocuments cloud(
        testing::registerUser(UserRole::schoolAdmin, QStringLiteral("u1"), QStringLiteral("s1")));
    // The admission exists only in the cloud, so a pending count of 1 shows that the source was
    // read; "New" counts as pending.
    ASSERT_TRUE(cloud.service()
                    .collection(QStringLiteral("admissions"))
                    .doc(QStringLiteral("ad1"))
                    .set({{"schoolId", "s1"}, {"status", "New"}}));
    const ReportDataSource source(db, cloud.asSignedInUser(), testing::reportTestCollectionSpecs());
    const ManualClock clock(QDateTime(QDate(2026, 5, 10), QTime(10, 0), Qt::LocalTime));
    const AnalyticsKpiSnapshot kpis = AnalyticsEngine(db, source, clock).computeKpis(QStringLiteral("s1"));

    // Library and transport have no readable collection yet: no rows.
    EXPECT_EQ(kpis.toMap().dump(),
              R"({"students_total":2,"teachers_total":2,"attendance_today_present":1,"attendance_today_total":2,)"
              R"("attendance_monthly_pct":66.67,"fee_collection":500.0,"fee_outstanding":200.0,)"
              R"("admissions_pending":1,"admissions_total":1,"staff_attendance_present":1,)"
              R"("homework_completion_pct":66.67,"exam_performance_avg":42.75,"revenue":500.0,"expenses":0,)"
              R"("library_usage":0,"transport_usage":0,"local_db_students":2})");
    // A name without a figure reads as 0 and not as an error.
    EXPECT_EQ(kpis[QStringLiteral("not_a_kpi")], Json(0));
}

} // namespace
} // namespace morvik
