/*
 * Runs ExecutiveAnalyticsService against an in-memory document database and checks the figures,
 * trends, read counts and failures of the bundle it loads. Documents go in through the fixture's
 * add, which files them under the test school, and the service reads them back through the same
 * DocumentDatabase. Between that database and the memory store sits a recording backend that
 * counts reads and can make chosen ones fail. The clock is set by hand and the local snapshot is a
 * plain fixture member, so a test arranges documents, snapshot and failures first and then loads.
 * Two table-driven suites hold the single figures and the failing reads, and the remaining tests
 * look at whole loads.
 */
#include "app/features/dashboard/data/executive_analytics_service.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/forwarding_backend.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The school that documents are filed under and loads ask for, unless a test names another.
const QString analyticsSchool = QStringLiteral("school-a");
// Dates in the cases are relative to this moment. The hour matters: ten hours earlier is midnight
// of the same day, thirty hours earlier is 04:00 on the day before.
const QDateTime analyticsNow(QDate(2026, 3, 18), QTime(10, 0)); // a Wednesday

// Counts the aggregate counts, queries and documents the service asks the database for.
class RecordingAnalyticsBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    // Passes the query on to the wrapped backend, then adds one to the queries and the size of the
    // result to the documents. A query made to fail returns first, so it reaches neither the store
    // nor the counters.
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        if (failing(query)) return PlatformError(QStringLiteral("unavailable"), query.collectionPath);
        auto result = inner_->runQuery(caller, query);
        ++queries;
        // Only a successful result has a size to add, and an empty page adds 0.
        if (result) documents += qint64(result->size());
        return result;
    }
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override {
        // Counted before the failure check, so a count made to fail is still recorded as asked
        // for.
        ++counts;
        if (failing(query)) return PlatformError(QStringLiteral("unavailable"), query.collectionPath);
        return inner_->runCount(caller, query);
    }
    // Whether a read of `query` is one made to fail: of the collection named, or on its page after the first.
    bool failing(const QuerySpec& query) const {
        // Matching the end of the path lets a bare name such as inventory_items also hit the
        // collection nested under a school's document. With failLaterPage set, a query must also
        // carry a startAfter cursor, so the first page succeeds and the next one fails.
        return query.collectionPath.endsWith(failCollection) && (!failLaterPage || query.startAfter.has_value());
    }

    // An empty string would not do as the default, because every path ends with it and every read
    // would fail.
    QString failCollection = QStringLiteral("\n"); // no collection path ends so
    bool failLaterPage = false;

    // The three totals run on from the backend's creation, so a test that wants the reads of one
    // load sets them back to 0 just before it.
    int queries = 0;
    int counts = 0;
    qint64 documents = 0;
};

// The service under test with everything it depends on. Members initialise in the order they are
// declared, and each uses the ones above it: the recorder wraps the memory store, the database
// wraps the recorder, and the service takes the database and clock. The order must therefore stay
// as it is.
struct AnalyticsFixture {
    std::shared_ptr<MemoryDocumentDatabase> memory = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<RecordingAnalyticsBackend> recording = std::make_shared<RecordingAnalyticsBackend>(memory);
    std::shared_ptr<DocumentDatabase> documents =
        std::make_shared<DocumentDatabase>(recording, serviceCallerIdentity());
    ManualClock clock{analyticsNow};
    int snapshotReads = 0;
    Json snapshot = Json::object();
    // The loader counts its calls and returns whatever the snapshot member holds at that moment,
    // so a test may change the snapshot between two loads. It captures this, which ties the
    // service to the fixture object it was built in.
    ExecutiveAnalyticsService service{documents, clock, [this](const QString&) {
                                          ++snapshotReads;
                                          return snapshot;
                                      }};

    // A document of the school in `collection` (the inventory's under the school's document).
    void add(const QString& collection, DocumentMap data) {
        // These three collections are kept below schools/school-a, where the path itself names the
        // school. The others are top-level collections shared by all schools, and their documents
        // need a schoolId field instead.
        const bool underSchool = collection == "inventory_items" || collection == "inventory_transactions" ||
                                 collection == "purchase_entries";
        // The data was taken by value, so the caller's map stays without the field.
        if (!underSchool) data.set(QStringLiteral("schoolId"), analyticsSchool);
        const CollectionReference target =
            underSchool ? documents->collection("schools").doc(analyticsSchool).collection(collection)
                        : documents->collection(collection);
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(target.add(data));
    }

    FailureOr<ExecutiveAnalyticsBundle> tryLoad(const QString& schoolId = analyticsSchool) {
        // Every load asks for the monthly period, yet the daily and weekly figures are expected to
        // be filled as well.
        QFuture<FailureOr<ExecutiveAnalyticsBundle>> future = service.load(QStringLiteral("monthly"), schoolId);
        // Events are processed until the future is finished, because calling result() on an
        // unfinished future would block this thread.
        EXPECT_TRUE(testing::processEventsUntil([&future] { return future.isFinished(); }));
        return future.result();
    }
    // For tests that expect success. A failed load is reported with its error and replaced by an
    // empty bundle, so the caller can go on without reading a missing value.
    ExecutiveAnalyticsBundle load(const QString& schoolId = analyticsSchool) {
        const FailureOr<ExecutiveAnalyticsBundle> bundle = tryLoad(schoolId);
        // The streamed part is evaluated only when the expectation fails, so failure() is not
        // asked of a successful load.
        EXPECT_TRUE(bundle.hasValue()) << bundle.failure().toString().toStdString();
        return bundle.hasValue() ? *bundle : ExecutiveAnalyticsBundle{};
    }
};

QString analyticsIso(const QDateTime& time) {
    return time.toString(Qt::ISODateWithMs);
}

// One row of the figure table: the documents to store, the map of the bundle to look in, the key
// there and the value expected. The type of the expected number counts too, so 0 and 0.0 are
// different expectations.
struct AnalyticsFigureCase {
    const char* name;
    std::vector<std::pair<QString, DocumentMap>> documents;
    // A pointer to member, so one test body can check any of the bundle's maps.
    Json ExecutiveAnalyticsBundle::*map;
    const char* key;
    Json expected;
};

class ExecutiveAnalyticsFigures : public ::testing::TestWithParam<AnalyticsFigureCase> {};

TEST_P(ExecutiveAnalyticsFigures, FollowTheReadingConventions) {
    const AnalyticsFigureCase& c = GetParam();
    AnalyticsFixture fixture;
    for (const auto& [collection, data] : c.documents)
        fixture.add(collection, data);
    const ExecutiveAnalyticsBundle bundle = fixture.load();
    const Json& map = bundle.*c.map;
    // The lookups below use operator[] on a const Json, which must not be given an absent key, so
    // the test stops here if the figure is missing.
    ASSERT_TRUE(map.contains(c.key)) << c.name;
    EXPECT_EQ(map[c.key], c.expected) << c.name << ": " << map[c.key].dump();
    // Json compares 1 and 1.0 as equal, so the line above would accept a count given as a decimal
    // or a sum given as an integer. This one tells them apart.
    EXPECT_EQ(map[c.key].is_number_integer(), c.expected.is_number_integer()) << c.name;
}

// Gives count equal entries for one collection. Each is added on its own, so they become separate
// documents with the same fields.
std::vector<std::pair<QString, DocumentMap>> analyticsMany(int count, const QString& collection, DocumentMap data) {
    return std::vector<std::pair<QString, DocumentMap>>(size_t(count), {collection, data});
}

using B = ExecutiveAnalyticsBundle;
// 09:00 on the test day, so it falls within today, this week and this month. It is computed from
// analyticsNow and must stay below it, since constants in a file are initialised from top to
// bottom.
const Timestamp analyticsHourAgo = Timestamp::fromDateTime(analyticsNow.addSecs(-3600));

// Some of the sums: two of three student marks attended give 66.7, where counting the two staff
// absences as well would give 40. A warranty ending in exactly 90 days counts and one in 91 does
// not; one that ended 10 hours ago is still 0 whole days away and counts, while 30 hours ago is a
// full day past. That leaves 2 of the 4 items.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutiveAnalyticsFigures,
    ::testing::Values(
        AnalyticsFigureCase{"a thousands separator reads 0",
                            {{"fee_payments", {{"amount", "1,200"}}}},
                            &B::overview,
                            "fee_collection",
                            0.0},
        AnalyticsFigureCase{"blanks around a number are trimmed",
                            {{"fee_payments", {{"amount", " 1200 "}}}},
                            &B::financial,
                            "fee_collection",
                            1200.0},
        AnalyticsFigureCase{"a null balance falls to outstanding",
                            {{"fee_ledgers", {{"balance", nullptr}, {"outstanding", 500}}}},
                            &B::overview,
                            "fee_outstanding",
                            500.0},
        AnalyticsFigureCase{"an empty balance is present and adds 0",
                            {{"fee_ledgers", {{"balance", ""}, {"outstanding", 500}}}},
                            &B::financial,
                            "outstanding",
                            0.0},
        AnalyticsFigureCase{"no vehicles: the assignments are the capacity",
                            analyticsMany(5, "transport_assignments", {}), &B::transport, "occupancy_pct", 100.0},
        AnalyticsFigureCase{"three vehicles seat 120",
                            [] {
                                // Two collections are needed, so their lists are joined here.
                                // Three vehicles make 120 seats, 40 each, and 5 assignments fill 5
                                // / 120 = 4.17 percent, rounded to 4.2. Without vehicles, as in
                                // the case above, the same 5 are their own capacity and give 100.
                                auto docs = analyticsMany(5, "transport_assignments", {});
                                auto vehicles = analyticsMany(3, "transport_vehicles", {});
                                docs.insert(docs.end(), vehicles.begin(), vehicles.end());
                                return docs;
                            }(),
                            &B::transport, "occupancy_pct", 4.2},
        AnalyticsFigureCase{"read logs without deliveries",
                            analyticsMany(3, "communication_logs", {{"status", "read"}}), &B::communication, "read_pct",
                            100.0},
        AnalyticsFigureCase{"no deliveries and no failures",
                            analyticsMany(3, "communication_logs", {{"status", "read"}}), &B::communication,
                            "delivery_pct", 0.0},
        AnalyticsFigureCase{"low at its minimum",
                            {{"inventory_items", {{"currentStock", 5}, {"minStock", 5}}}},
                            &B::inventory,
                            "low_stock",
                            1},
        AnalyticsFigureCase{"not low above it",
                            {{"inventory_items", {{"currentStock", 6}, {"minStock", 5}}}},
                            &B::inventory,
                            "low_stock",
                            0},
        AnalyticsFigureCase{
            "no reorder level is not low", {{"inventory_items", {{"currentStock", 0}}}}, &B::inventory, "low_stock", 0},
        AnalyticsFigureCase{"the pending amount is outstanding",
                            {{"fee_ledgers", {{"totalAmount", 12000}, {"pendingAmount", 2950.5}}},
                             {"fee_ledgers", {{"totalAmount", 12000}, {"pendingAmount", 0}}}},
                            &B::overview,
                            "fee_outstanding",
                            2950.5},
        AnalyticsFigureCase{"archived students are not on roll",
                            {{"students", {{"archived", true}}}, {"students", {{"archived", false}}}, {"students", {}}},
                            &B::overview,
                            "students",
                            2},
        AnalyticsFigureCase{
            "warranties within 0 to 90 whole days",
            {{"inventory_items", {{"quantity", 9}, {"warrantyExpiry", analyticsIso(analyticsNow.addDays(90))}}},
             {"inventory_items", {{"quantity", 9}, {"warrantyExpiry", analyticsIso(analyticsNow.addDays(91))}}},
             {"inventory_items", {{"quantity", 9}, {"warrantyEnd", analyticsIso(analyticsNow.addSecs(-10 * 3600))}}},
             {"inventory_items", {{"quantity", 9}, {"warrantyEnd", analyticsIso(analyticsNow.addSecs(-30 * 3600))}}}},
            &B::inventory,
            "warranty_expiring",
            2},
        AnalyticsFigureCase{"promotion runs without students", analyticsMany(2, "student_promotion_runs", {}),
                            &B::academic, "promotion_pct", 100.0},
        AnalyticsFigureCase{"inactive employees are not active",
                            analyticsMany(3, "hr_employees", {{"status", "Inactive"}}), &B::hr, "active_employees", 0},
        AnalyticsFigureCase{
            "students present or late attended; staff marks are left out",
            {{"attendance", {{"status", "late"}, {"targetType", "student"}, {"date", "2026-03-02"}}},
             {"attendance", {{"status", "present"}, {"targetType", "student"}, {"date", analyticsHourAgo}}},
             {"attendance", {{"status", "absent"}, {"targetType", "student"}, {"date", analyticsHourAgo}}},
             {"attendance", {{"status", "absent"}, {"targetType", "staff"}, {"date", analyticsHourAgo}}},
             {"attendance", {{"status", "absent"}, {"targetType", "staff"}, {"date", "2026-03-02"}}}},
            &B::overview,
            "attendance_pct",
            66.7},
        AnalyticsFigureCase{"a payment dated by a document timestamp counts today",
                            {{"fee_payments", {{"amount", 300}, {"paymentDate", analyticsHourAgo}}}},
                            &B::daily,
                            "fee_collection",
                            300.0},
        AnalyticsFigureCase{
            "attendance dated by a document timestamp counts this week",
            {{"attendance", {{"status", "present"}, {"targetType", "student"}, {"date", analyticsHourAgo}}}},
            &B::weekly,
            "attendance_events",
            1},
        AnalyticsFigureCase{"the staff register is counted", analyticsMany(2, "staff", {}), &B::overview, "staff", 2},
        AnalyticsFigureCase{"purchases add total and amount",
                            {{"purchase_entries", {{"total", 100.5}}}, {"purchase_entries", {{"amount", 20}}}},
                            &B::inventory,
                            "purchase_total",
                            120.5}),
    [](const ::testing::TestParamInfo<AnalyticsFigureCase>& info) { return "Case" + std::to_string(info.index); });

// Payment dates may be stored as timestamps or as ISO text, and both must land on a calendar day.
// The later payment is added first, while the trend is expected with the earlier day first.
TEST(ExecutiveAnalyticsService, ATimestampDatedPaymentMakesItsTrendDay) {
    AnalyticsFixture fixture;
    fixture.add("fee_payments", {{"amount", 300}, {"paymentDate", analyticsHourAgo}});
    fixture.add("fee_payments", {{"amount", "abc"}, {"paymentDate", "2026-03-07T09:00:00"}});
    const ExecutiveAnalyticsBundle bundle = fixture.load();
    const std::vector<AnalyticsTrendPoint> fees = bundle.trend("fees");
    ASSERT_EQ(fees.size(), 2u);
    EXPECT_EQ(fees[0], (AnalyticsTrendPoint{"2026-03-07", 1.0})); // an amount that is no number counts 1
    EXPECT_EQ(fees[1], (AnalyticsTrendPoint{"2026-03-18", 300.0}));
    EXPECT_EQ(bundle.monthly["fee_collection"], 300.0); // 0 for the unreadable amount
}

// Sums must cover all documents, not just a first page. The 620 documents per collection are more
// than one page holds, so a load that stopped early would give smaller totals. The same three
// fields are stored everywhere, and each sum checked uses its own: 620 × 10 in fees, 620 × 5
// outstanding and 620 × 1 in payroll.
TEST(ExecutiveAnalyticsService, OneLoadReadsEveryDocumentOfTheCollectionsReadWhole) {
    AnalyticsFixture fixture;
    const QStringList readWhole{
        "fee_payments",          "fee_ledgers",          "student_marks",           "hr_leave_requests",
        "hr_payslips",           "library_transactions", "inventory_transactions",  "purchase_entries",
        "inventory_items",       "communication_logs",   "accounting_transactions", "fin_journal_entries",
        "transport_maintenance", "hr_employees"};
    for (const QString& collection : readWhole)
        for (int i = 0; i < 620; ++i)
            fixture.add(collection, {{"amount", 10}, {"pendingAmount", 5}, {"netPay", 1}});
    // Cleared after the documents are stored, so the totals below belong to the load alone.
    fixture.recording->counts = fixture.recording->queries = 0;
    fixture.recording->documents = 0;
    const ExecutiveAnalyticsBundle bundle = fixture.load();
    // Each collection in two pages, the inventory items once more for their stock.
    EXPECT_EQ(fixture.recording->documents, 620 * (readWhole.size() + 1));
    EXPECT_EQ(bundle.overview["fee_collection"], 6200.0);
    EXPECT_EQ(bundle.overview["fee_outstanding"], 3100.0);
    EXPECT_EQ(bundle.hr["payroll_total"], 620.0);
    EXPECT_EQ(bundle.inventory["assets"], 620);
    EXPECT_EQ(bundle.hr["employees"], 620);
}

// The stored student shows that an empty school id is not taken to mean all schools. The load
// still succeeds, with period and time filled in, but asks neither the database nor the snapshot.
TEST(ExecutiveAnalyticsService, AnEmptySchoolGivesTheZeroBundleWithoutARead) {
    AnalyticsFixture fixture;
    fixture.add("students", {});
    const ExecutiveAnalyticsBundle bundle = fixture.load(QString());
    EXPECT_EQ(fixture.recording->counts + fixture.recording->queries, 0);
    EXPECT_EQ(fixture.snapshotReads, 0);
    EXPECT_EQ(bundle.period, "monthly");
    EXPECT_EQ(bundle.generatedAt, analyticsNow);
    QStringList keys;
    for (const auto& [key, value] : bundle.overview.items()) {
        keys << QString::fromStdString(key);
        EXPECT_EQ(value, 0) << key;
    }
    // The keys are compared as a list, so their order is checked along with their names.
    EXPECT_EQ(keys, QStringList({"students", "teachers", "staff", "admissions", "attendance_pct", "fee_collection",
                                 "fee_outstanding", "revenue", "expenses", "net_position"}));
    EXPECT_EQ(bundle.communication.size(), 7u);
    // These stay without keys here, unlike a load for a named school with no documents, whose
    // daily map holds its figures at zero.
    EXPECT_TRUE(bundle.daily.empty());
    EXPECT_TRUE(bundle.monthly.empty());
    EXPECT_TRUE(bundle.trends.empty());
}

TEST(ExecutiveAnalyticsService, TheLocalStudentsComeLastOnlyFromASnapshotThatHoldsThem) {
    AnalyticsFixture fixture;
    fixture.snapshot = Json{{"local_db_students", 7}, {"other", 1}};
    ExecutiveAnalyticsBundle bundle = fixture.load();
    // The ten usual figures come first and the local count is the eleventh, at the end. Other
    // snapshot keys are not copied.
    EXPECT_EQ(bundle.overview.back(), 7);
    EXPECT_EQ(bundle.overview.size(), 11u);
    EXPECT_FALSE(bundle.overview.contains("other"));
    EXPECT_EQ(bundle.daily, (Json{{"fee_collection", 0.0}, {"attendance_events", 0}}));
    EXPECT_TRUE(bundle.trend("attendance").empty());

    // The second load uses the same service, so this also shows that the count from the first
    // snapshot is not kept.
    fixture.snapshot = Json::object();
    bundle = fixture.load();
    EXPECT_FALSE(bundle.overview.contains("local_db_students"));
}

// One read to break: the end of its collection path, and whether the failure waits for a page
// after the first.
struct AnalyticsFailedReadCase {
    const char* name;
    const char* collection;
    bool laterPage;
};

// A read that fails at any step fails the load with its error: no figure is shown as zero.
class ExecutiveAnalyticsFailedRead : public ::testing::TestWithParam<AnalyticsFailedReadCase> {};

TEST_P(ExecutiveAnalyticsFailedRead, ShowsItsErrorAndNoFigures) {
    const AnalyticsFailedReadCase& c = GetParam();
    AnalyticsFixture fixture;
    // 510 ledgers do not fit on one page, which the later-page case needs: without a second page
    // no query would carry a cursor and nothing would fail.
    for (int i = 0; i < 510; ++i)
        fixture.add("fee_ledgers", {{"pendingAmount", 100}});
    fixture.add("students", {});
    fixture.add("attendance", {{"targetType", "student"}, {"status", "present"}});
    // Set once the documents are in place, so the load is what meets the failure.
    fixture.recording->failCollection = QString::fromLatin1(c.collection);
    fixture.recording->failLaterPage = c.laterPage;
    // Must exist before the load, so that the warning is captured.
    testing::ConsoleCapture console;
    const FailureOr<ExecutiveAnalyticsBundle> loaded = fixture.tryLoad();
    ASSERT_FALSE(loaded.hasValue()) << c.name;
    // The backend's error carries the word unavailable and the collection path, and both must
    // survive into the failure the caller sees.
    EXPECT_TRUE(loaded.failure().message.contains("unavailable")) << c.name;
    EXPECT_TRUE(loaded.failure().message.contains(QString::fromLatin1(c.collection))) << c.name;
    // Exactly one warning per failed load.
    EXPECT_EQ(console.matching("[Morvik][WARN][executive_analytics] read failed").size(), 1) << c.name;
}

// The last case lets the first page of ledgers succeed, so part of the outstanding sum could
// already be known; the load must still fail rather than give that part as the total.
INSTANTIATE_TEST_SUITE_P(Steps, ExecutiveAnalyticsFailedRead,
                         ::testing::Values(AnalyticsFailedReadCase{"a whole count", "teachers", false},
                                           AnalyticsFailedReadCase{"the students on roll", "students", false},
                                           AnalyticsFailedReadCase{"the attendance marks", "attendance", false},
                                           AnalyticsFailedReadCase{"the stock", "inventory_items", false},
                                           AnalyticsFailedReadCase{"a later page of ledgers", "fee_ledgers", true}),
                         [](const ::testing::TestParamInfo<AnalyticsFailedReadCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index is used, and the readable case name appears in the failure
                             // messages instead.
                             return "Case" + std::to_string(info.index);
                         });

TEST(ExecutiveAnalyticsService, OtherSchoolsAreNeitherCountedNorSampled) {
    AnalyticsFixture fixture;
    fixture.add("students", {});
    // Written to the database directly, because the fixture's add would put the test school's id
    // on the document.
    ASSERT_TRUE(fixture.documents->collection("students").add({{"schoolId", "school-b"}}));
    ASSERT_TRUE(fixture.documents->collection("fee_payments").add({{"schoolId", "school-b"}, {"amount", 50}}));
    // Inventory is kept apart by its path, not by a schoolId field, so this item checks the other
    // way of separating schools.
    ASSERT_TRUE(
        fixture.documents->collection("schools").doc("school-b").collection("inventory_items").add({{"quantity", 1}}));
    const ExecutiveAnalyticsBundle bundle = fixture.load();
    EXPECT_EQ(bundle.overview["students"], 1);
    EXPECT_EQ(bundle.overview["fee_collection"], 0.0);
    EXPECT_EQ(bundle.inventory["assets"], 0);
}

} // namespace
} // namespace morvik
