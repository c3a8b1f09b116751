/*
 * Checks which rows ReportDataSource yields for a report key and a filter set, reading from an
 * in-memory local store and from a cloud under access rules. The fixture fills both with records
 * of two schools, so a row that crosses from one school to the other shows up in the expected
 * text. Fetched rows are reduced to one id=field string, which checks content and order together.
 * Further tests pass rows through nameIds, which replaces ids by names in place, and cover refused
 * reads, a source built without specs or without a cloud, and the school heading, where a local
 * profile wins over the cloud's.
 */
#include "app/core/reporting/report_data_source.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/reporting/report_filter_set.h"
#include "app/core/reporting/report_value.h"
#include "app/core/session/core_collections.h"

#include "report_source_specs.h"
#include "support/register_cloud_fixture.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Rows as the landed writers store them, in two schools (and the chat rows of no school).
void putReportSourceRows(LocalDatabase& db) {
    // ASSERT_TRUE returns from this lambda only, so a refused row is reported and the rows after
    // it are still put.
    const auto put = [&](LocalEntityType table, const char* row) { ASSERT_TRUE(db.put(table, Json::parse(row))); };
    // Created offline: the record's other fields only in the payload.
    put(LocalEntityType::student, R"({"id": "st1", "schoolId": "s1", "name": "Asha Rao", "admissionNo": "A1",
        "classId": "c1", "status": "active", "updatedAt": "2026-05-01T09:00:00.000",
        "payload": {"id": "st1", "firstName": "Asha", "lastName": "Rao", "gender": "female", "classId": "c1"}})");
    // Refreshed by the download: the document's fields also at top level, and they win.
    put(LocalEntityType::student, R"({"id": "st2", "schoolId": "s1", "name": "Ravi Sen", "classId": "c2",
        "status": "active", "gender": "male", "updatedAt": "2026-05-01T08:00:00.000",
        "payload": {"id": "st2", "gender": "unknown"}})");
    // Shares class c1 with st1 but belongs to s2, so only the school can keep it out of the rows
    // for s1.
    put(LocalEntityType::student, R"({"id": "st3", "schoolId": "s2", "name": "Other School", "classId": "c1"})");
    // An empty schoolId is a value that can be asked for: a filter holding an empty string finds
    // this row and no other student.
    put(LocalEntityType::student, R"({"id": "st4", "schoolId": "", "name": "No School"})");
    // The stored id carries the kind before the entity's own id. Reports are expected to show the
    // outer id, payment_p1, and not the payload's p1, while the amount 100.1 exists only in the
    // payload.
    put(LocalEntityType::fee, R"({"id": "payment_p1", "schoolId": "s1", "kind": "payment", "entityId": "p1",
        "name": "p1", "studentId": "st1", "ledgerId": "l1", "updatedAt": "2026-05-01T09:00:00.000",
        "payload": {"id": "p1", "amount": 100.1, "status": "paid", "receiptNumber": "R-1"}})");
    // The status is capitalised here, and fees_pending is expected to list the ledger with that
    // spelling unchanged, as ledger_l1=Due, while leaving out the paid payment.
    put(LocalEntityType::fee, R"({"id": "ledger_l1", "schoolId": "s1", "kind": "ledger", "entityId": "l1",
        "name": "l1", "studentId": "st1", "academicYear": "2026", "updatedAt": "2026-05-01T08:00:00.000",
        "payload": {"id": "l1", "amount": 200.2, "status": "Due"}})");
    // A pending ledger of the other school: it would join ledger_l1 in fees_pending if the status
    // alone decided.
    put(LocalEntityType::fee, R"({"id": "ledger_l2", "schoolId": "s2", "kind": "ledger", "entityId": "l2",
        "name": "l2", "payload": {"id": "l2", "amount": 7, "status": "pending"}})");
    // Neither the row nor its payload has marks, so the results case prints it as exam_e1=- beside
    // mark_m1=41.
    put(LocalEntityType::result, R"({"id": "exam_e1", "schoolId": "s1", "kind": "examination", "name": "Mid term",
        "classId": "c1", "updatedAt": "2026-05-01T09:00:00.000", "payload": {"id": "e1", "name": "Mid term"}})");
    put(LocalEntityType::result, R"({"id": "mark_m1", "schoolId": "s1", "kind": "mark", "examId": "e1",
        "studentId": "st1", "name": "m1", "updatedAt": "2026-05-01T08:00:00.000",
        "payload": {"id": "m1", "marks": 41, "grade": "B"}})");
    put(LocalEntityType::finAccount, R"({"id": "acc1", "schoolId": "s1", "name": "Cash", "code": "1000",
        "payload": {"id": "acc1", "name": "Cash", "code": "1000", "type": "asset", "status": "active"}})");
    // There is no name at either level; the report is expected to fill it from entryNo, giving
    // JE-0001.
    put(LocalEntityType::finJournal, R"({"id": "j1", "schoolId": "s1",
        "payload": {"id": "j1", "entryNo": "JE-0001", "status": "posted", "totalDebit": 50}})");
    // Net and gross differ on purpose of the check: the amount must come out as 900, and 1000
    // would mean the gross was taken. The payload has no id, so ps1 can only come from the top
    // level.
    put(LocalEntityType::hrPayslip, R"({"id": "ps1", "schoolId": "s1", "name": "Meena K", "status": "paid",
        "payload": {"employeeId": "e1", "employeeCode": "E-1", "net": 900, "gross": 1000, "month": 4}})");
    // Equal to ps1 but for its id and status, so the void status is the one thing that can explain
    // its absence from the payroll rows.
    put(LocalEntityType::hrPayslip, R"({"id": "ps0", "schoolId": "s1", "name": "Meena K", "status": "void",
        "payload": {"employeeId": "e1", "employeeCode": "E-1", "net": 900, "gross": 1000, "month": 4}})");
    // Stored without a name; both the employees report and nameIds must join the two payload
    // fields into "Meena K".
    put(LocalEntityType::hrEmployee, R"({"id": "emp1", "schoolId": "s1", "status": "active",
        "payload": {"firstName": "Meena", "lastName": "K"}})");
    put(LocalEntityType::studentLifecycle, R"({"id": "h1", "schoolId": "s1", "name": "st1",
        "payload": {"id": "h1", "studentId": "st1", "fromStatus": "active", "toStatus": "alumni"}})");
    // Kept under the pseudo school _chat. The messages case sets no school filter at all, so the
    // row has to be dropped for being chat and not for belonging elsewhere.
    put(LocalEntityType::message, R"({"id": "room_r1", "schoolId": "_chat", "name": "Asha"})");
    put(LocalEntityType::message, R"({"id": "life_n1", "schoolId": "s1", "payload": {"status": "published"}})");
    put(LocalEntityType::syncMeta, R"({"id": "log_1", "kind": "sync_log", "schoolId": "s1", "level": "info"})");
}

// A school administrator of s1 reading the cloud under the application's rules; the school's cloud
// records written past them.
struct ReportSourceFixture {
    // The role decides only who is signed in to the cloud; the seeded records are the same for
    // each role, so a differing answer comes from the access rules.
    explicit ReportSourceFixture(UserRole role = UserRole::schoolAdmin)
        : cloud(testing::registerUser(role, QStringLiteral("u1"), QStringLiteral("s1"))),
          source(db, cloud.asSignedInUser(), testing::reportTestCollectionSpecs()) {
        // The store is initialised before rows are put into it. The source has been built by then
        // and must see what is written afterwards, since the rows and later changes in the tests
        // reach the same database.
        db.initialize();
        putReportSourceRows(db);
        const DocumentDatabase service = cloud.service();
        // Writes one cloud document under a chosen id. Most collections are flat and name their
        // school in a schoolId field, while inventory_items lies below the school's own document,
        // so its path already selects the school. Several collections also get a record of s2,
        // which must stay out of the results for s1.
        const auto set = [&](const QString& collection, const char* id, DocumentMap data) {
            EXPECT_TRUE(service.collection(collection).doc(QString::fromLatin1(id)).set(data));
        };
        set(QStringLiteral("admissions"), "ad1",
            {{"schoolId", "s1"},
             {"firstName", "Nina"},
             {"lastName", "Das"},
             {"classAppliedFor", "c3"},
             {"status", "pending"}});
        set(QStringLiteral("admissions"), "ad2", {{"schoolId", "s2"}, {"firstName", "Far"}, {"status", "pending"}});
        set(QStringLiteral("timetable_periods"), "tp1",
            {{"schoolId", "s1"}, {"classId", "c1"}, {"dayOfWeek", "Monday"}, {"subjectId", "math"}});
        set(QStringLiteral("transport_routes"), "r1", {{"schoolId", "s1"}, {"routeName", "North"}});
        set(collections::schools + "/s1/inventory_items", "i1", {{"schoolId", "s1"}, {"name", "Chalk"}});
        set(collections::schools + "/s2/inventory_items", "i2", {{"schoolId", "s2"}, {"name", "Far chalk"}});
        set(QStringLiteral("classes"), "c1", {{"schoolId", "s1"}, {"name", "Class 5"}});
        set(QStringLiteral("classes"), "c9", {{"schoolId", "s2"}, {"name", "Far class"}});
        set(QStringLiteral("sections"), "c1-A", {{"schoolId", "s1"}, {"classId", "c1"}, {"name", "A"}});
        set(collections::auditLogs, "log1",
            {{"schoolId", "s1"},
             {"userId", "u9"},
             {"action", "fee.paid"},
             {"module", "fees"},
             {"timestamp", Timestamp::fromDateTime(QDateTime(QDate(2026, 4, 2), QTime(10, 0)))}});
    }

    // Declared before source, because members are initialised in declaration order and the
    // source's initialiser takes this database.
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
    // Gives two ways in: service() writes the seed data past the rules, and asSignedInUser() is
    // the database the source reads as user u1 of s1.
    testing::RuledDocuments cloud;
    // Must stay the last member: it is built from the two above and is destroyed before them.
    ReportDataSource source;
};

// Joins the rows as id=field with commas, for example st1=female,st2=male. A value that has no
// text becomes a dash, so a missing field differs from a missing row, and no rows at all give an
// empty string.
std::string reportProjection(const std::vector<Json>& rows, const char* field) {
    std::string text;
    for (const Json& row : rows)
        text += (text.empty() ? "" : ",") + toStd(reportText(reportField(row, "id")).value_or("-")) + "=" +
                toStd(reportText(reportField(row, field)).value_or("-"));
    return text;
}

// One fetch and the rows it must give. The name serves only to identify the case in failure
// messages.
struct ReportSourceCase {
    const char* name;
    const char* key;
    // Three situations are told apart: a school's id, an empty string that matches records with an
    // empty schoolId, and no value, which leaves the school unfiltered.
    std::optional<QString> schoolId;
    const char* field;
    const char* expected; // id=field per row, in the source's order
};

// Holds only the parameter. The data fixture is built inside the test body, so each case starts
// from freshly filled stores.
class ReportSourceRows : public ::testing::TestWithParam<ReportSourceCase> {};

TEST_P(ReportSourceRows, ReadsTheRecordsOfTheSchool) {
    const auto& c = GetParam();
    ReportSourceFixture fixture;
    ReportFilterSet filters;
    filters.schoolId = c.schoolId;
    const auto rows = fixture.source.fetch(QString::fromLatin1(c.key), filters);
    // Stops here on a failure, because the rows are dereferenced on the next line; the failure's
    // own message is printed with the case.
    ASSERT_TRUE(rows) << c.name << ": " << rows.failure().message.toStdString();
    EXPECT_EQ(reportProjection(*rows, c.field), c.expected) << c.name;
}

const QString s1 = QStringLiteral("s1");

// An empty expected string still demands a successful fetch. That holds for an unknown key, for a
// collection's name used in place of its key (timetable_periods instead of timetable), and for
// inventory with an empty school, which has no school document to look under. The system rows
// carry no id, so their projection begins with a dash: -=yes,-=2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportSourceRows,
    ::testing::Values(
        ReportSourceCase{"both student forms", "students", s1, "gender", "st1=female,st2=male"},
        ReportSourceCase{"the other school", "students", QStringLiteral("s2"), "name", "st3=Other School"},
        ReportSourceCase{"an empty school", "students", QString(), "name", "st4=No School"},
        ReportSourceCase{"a payment's amount from its payload", "fees", s1, "amount",
                         "payment_p1=100.1,ledger_l1=200.2"},
        ReportSourceCase{"a ledger's status from its payload", "fees_pending", s1, "status", "ledger_l1=Due"},
        ReportSourceCase{"marks and examinations in one table", "results", s1, "marks", "exam_e1=-,mark_m1=41"},
        ReportSourceCase{"accounts in ledger form", "fin_accounts", s1, "type", "acc1=asset"},
        ReportSourceCase{"the trial balance reads the accounts", "fin_trial_balance", s1, "code", "acc1=1000"},
        ReportSourceCase{"a journal named by its entry number", "fin_journals", s1, "name", "j1=JE-0001"},
        ReportSourceCase{"a payslip's amount is its net", "payroll", s1, "amount", "ps1=900"},
        ReportSourceCase{"a voided run's payslip is no pay", "payroll", s1, "status", "ps1=paid"},
        ReportSourceCase{"no sample payslip", "payroll", QStringLiteral("s2"), "name", ""},
        ReportSourceCase{"an employee named by first and last name", "hr_employees", s1, "name", "emp1=Meena K"},
        ReportSourceCase{"lifecycle entries opened", "student_lifecycle", s1, "toStatus", "h1=alumni"},
        ReportSourceCase{"chat rows never reach a report", "messages", std::nullopt, "status", "life_n1=published"},
        ReportSourceCase{"an admission with its columns", "admissions", s1, "name", "ad1=Nina Das"},
        ReportSourceCase{"an admission's class", "admissions", s1, "classId", "ad1=c3"},
        ReportSourceCase{"a timetable period's day", "timetable", s1, "day", "tp1=Monday"},
        ReportSourceCase{"a source without columns keeps the fields", "transport", s1, "routeName", "r1=North"},
        ReportSourceCase{"a collection kept under the school", "inventory", s1, "name", "i1=Chalk"},
        ReportSourceCase{"kept under no school: no rows", "inventory", QString(), "name", ""},
        ReportSourceCase{"a collection's name is not its key", "timetable_periods", s1, "id", ""},
        ReportSourceCase{"the audit trail, no sample row", "audit", s1, "actor", "log1=u9"},
        ReportSourceCase{"the measured system rows", "system", s1, "value", "-=yes,-=2"},
        ReportSourceCase{"an unknown key", "nothing", s1, "id", ""}));

// A refused cloud read must surface as a failure, since an empty report would look like a school
// without records. The same filters are used for both roles, so the role is the only difference.
TEST(ReportSourceFailures, AnUnreadableCollectionFailsItsReport) {
    ReportSourceFixture accountant(UserRole::accountant);
    ReportFilterSet filters;
    filters.schoolId = s1;
    const auto admissions = accountant.source.fetch(QStringLiteral("admissions"), filters);
    ASSERT_FALSE(admissions);
    // Only the beginning of the message is compared, which leaves the wording after the error code
    // free.
    EXPECT_TRUE(admissions.failure().message.startsWith(QStringLiteral("permission-denied")))
        << admissions.failure().message.toStdString();
    // The transport routes are read by their desk and the administrators, not by the accountant.
    EXPECT_FALSE(accountant.source.fetch(QStringLiteral("transport"), filters));
    // The counterpart to the refusals above: an administrator gets the transport rows with the
    // very same filters.
    ReportSourceFixture admin;
    EXPECT_TRUE(admin.source.fetch(QStringLiteral("transport"), filters));
    EXPECT_TRUE(admin.source.fetch(QStringLiteral("students"), filters));
}

TEST(ReportSourceFailures, WithoutTheSpecsACloudKeyIsUnknown) {
    ReportSourceFixture fixture;
    // Reads the same two stores as the fixture's own source and lacks only the collection specs,
    // so each difference in the result is due to them.
    const ReportDataSource bare(fixture.db, fixture.cloud.asSignedInUser(), nullptr);
    ReportFilterSet filters;
    filters.schoolId = s1;
    // Without specs these keys behave like any unknown key: the fetch succeeds and has no rows,
    // although the documents exist in the cloud.
    for (const char* key : {"admissions", "transport", "inventory"}) {
        const auto rows = bare.fetch(QString::fromLatin1(key), filters);
        ASSERT_TRUE(rows) << key;
        EXPECT_TRUE(rows->empty()) << key;
    }
    EXPECT_EQ(reportProjection(*bare.fetch(QStringLiteral("audit"), filters), "actor"), "log1=u9")
        << "the audit trail is the core's own";
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

// Rows to be named, and what one field must hold afterwards.
struct ReportNamingCase {
    const char* name;
    const char* field;
    std::vector<Json> rows;
    // Values are compared as dumped JSON, so text keeps its quotes and a number has none: "Class
    // 5" against 7. A change of type would therefore be noticed.
    std::vector<std::string> expected; // the field of each row once named
};

class ReportSourceNaming : public ::testing::TestWithParam<ReportNamingCase> {};

TEST_P(ReportSourceNaming, ShowsTheSchoolsNamesForItsIds) {
    const auto& c = GetParam();
    ReportSourceFixture fixture;
    // The parameter is const and nameIds changes the rows it is given, so it works on a copy.
    std::vector<Json> rows = c.rows;
    fixture.source.nameIds(rows, s1);
    std::vector<std::string> named;
    // A row without the field gives a quoted dash. The case with {"other": 1} uses this to show
    // that naming does not add a field that was not there.
    for (const Json& row : rows)
        named.push_back(row.value(c.field, Json("-")).dump());
    EXPECT_EQ(named, c.expected);
}

// An id is replaced only when a record of the asking school answers to it. For s1, c1 becomes
// "Class 5", c9 stays because its class belongs to s2, and c404 stays because there is no such
// class. Students, employees and accounts are found in the local store, classes and sections in
// the cloud.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportSourceNaming,
    ::testing::Values(ReportNamingCase{"a class from the cloud; another school's and an unknown one stay ids",
                                       "classId",
                                       {Json{{"classId", "c1"}}, Json{{"classId", "c9"}}, Json{{"classId", "c404"}}},
                                       {R"("Class 5")", R"("c9")", R"("c404")"}},
                      ReportNamingCase{"a section", "sectionId", {Json{{"sectionId", "c1-A"}}}, {R"("A")"}},
                      ReportNamingCase{"a student of the local store; another school's stays its id",
                                       "studentId",
                                       {Json{{"studentId", "st1"}}, Json{{"studentId", "st3"}}, Json{{"other", 1}}},
                                       {R"("Asha Rao")", R"("st3")", R"("-")"}},
                      ReportNamingCase{"an employee by first and last name",
                                       "employeeId",
                                       {Json{{"employeeId", "emp1"}}},
                                       {R"("Meena K")"}},
                      ReportNamingCase{"an account", "accountId", {Json{{"accountId", "acc1"}}}, {R"("Cash")"}},
                      ReportNamingCase{"a number is no id", "classId", {Json{{"classId", 7}}}, {"7"}}));

TEST(ReportSourceUnnamed, UnreadableNamesLeaveTheIds) {
    // Without a cloud the classes cannot be read; the students still can.
    ReportSourceFixture fixture;
    // The null database takes the cloud away while the local store and the specs stay as they
    // were.
    const ReportDataSource local(fixture.db, nullptr, testing::reportTestCollectionSpecs());
    std::vector<Json> rows{Json{{"classId", "c1"}, {"studentId", "st1"}}};
    local.nameIds(rows, s1);
    // The whole row is compared, so one kind of name that cannot be read must neither stop the
    // others nor alter the row in another way.
    EXPECT_EQ(rows.front().dump(), R"({"classId":"c1","studentId":"Asha Rao"})");
}

// The steps build on each other: no profile, then one in the cloud, then a local one beside it. In
// another order the cloud answer could not be seen on its own.
TEST(ReportSourceHeading, TheSchoolsProfileLocalFirstThenTheCloud) {
    ReportSourceFixture fixture;
    // With no profile in either store the heading is the default one, not an error.
    EXPECT_EQ(fixture.source.schoolHeading(s1), ReportSchoolHeading{});
    ASSERT_TRUE(fixture.cloud.service()
                    .collection(collections::schoolProfile)
                    .doc(s1)
                    .set({{"schoolId", "s1"}, {"name", "Sunrise Public School"}, {"address", "12 MG Road, Pune"}}));
    EXPECT_EQ(fixture.source.schoolHeading(s1),
              (ReportSchoolHeading{QStringLiteral("Sunrise Public School"), QStringLiteral("12 MG Road, Pune")}));
    // The cloud profile is still present, so the changed name shows that the local row takes
    // precedence. The row has its name only in the payload, which the heading must therefore open.
    ASSERT_TRUE(fixture.db.put(LocalEntityType::schoolProfile,
                               Json{{"id", "s1"}, {"schoolId", "s1"}, {"payload", {{"name", "सूर्योदय विद्यालय"}}}}));
    EXPECT_EQ(fixture.source.schoolHeading(s1).name, QStringLiteral("सूर्योदय विद्यालय"));
    // Both profiles exist by now, yet without a school none of them may be used.
    EXPECT_EQ(fixture.source.schoolHeading(std::nullopt), ReportSchoolHeading{});
    // A slash separates the segments of a collection path, as in the inventory paths above, so
    // such an id must give the empty heading and not reach into another path.
    EXPECT_EQ(fixture.source.schoolHeading(QStringLiteral("s1/x")), ReportSchoolHeading{});
}

} // namespace
} // namespace morvik
