/*
 * Checks the counts behind the predictions against a document database under access rules, once
 * for each backend. Records are seeded through service(), the desk's counts are loaded through the
 * event loop, and the resulting Json is compared with plain count queries, with numbers worked out
 * by hand or with a one-pass count of the same records. The clock is fixed in June 2026, and the
 * seeded term and the dated records are laid out around it. Seeding has to come before the load,
 * since each load reads the records as they are then.
 */
#include "app/features/ai/data/ai_prediction_counts.h"

#include "app/core/session/core_collections.h"
#include "app/features/academics/data/academic_dto.h"
#include "app/features/academics/data/academics_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include "support/event_loop.h"
#include "support/register_cloud_fixture.h"

#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// What the fixture builds for each test. The access sources are accepted to fit the fixture but
// not used.
struct PredictionCountsDesk {
    PredictionCountsDesk(DocumentDatabase documents, RegisterAccessSources) : counts(std::move(documents), clock) {}
    // Declared before the counts that are constructed with it, because members are initialised in
    // the order of their declaration.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    AiPredictionCounts counts;
};

// A school of 600 fee ledgers (150 with a pending amount), 700 admissions and 620 inventory items, more
// than a page of each, beside another school's records; read by its administrator under the rules.
class AiPredictionCountsTest : public testing::RegisterCloudFixture<PredictionCountsDesk> {
protected:
    // The same moment as the desk's clock, so the backend and the counts agree on what today is.
    AiPredictionCountsTest()
        : RegisterCloudFixture(Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 0)))) {}

    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip inside a helper ends only the helper, so it is tested here before the base class
        // sets up a backend that cannot start.
        if (IsSkipped()) return;
        RegisterCloudFixture::SetUp();
    }

    // Sets `count` documents made by `make` into the collection at `path`, in batches.
    void seed(const QString& path, int count, const std::function<DocumentMap(int)>& make) const {
        const DocumentDatabase platform = service();
        const CollectionReference collection = platform.collection(path);
        // For 620 documents this commits 400 and then 220; std::min keeps the last batch from
        // running past the count. The ids depend only on the index, so seeding the same path twice
        // overwrites the earlier documents.
        for (int first = 0; first < count; first += 400) {
            WriteBatch batch = platform.batch();
            for (int i = first; i < std::min(first + 400, count); ++i)
                batch.set(collection.doc(QStringLiteral("d-%1").arg(i)), make(i));
            const auto committed = batch.commit();
            ASSERT_TRUE(committed) << committed.error().message().toStdString();
        }
    }
    // A term of school A from 1 April to 30 September 2026.
    void seedTerm() const {
        DocumentMap term = termToDocument(Term{.id = "t-1",
                                               .academicYearId = "y-1",
                                               .name = "Term 1",
                                               .startDate = QDateTime(QDate(2026, 4, 1), QTime(0, 0)),
                                               .endDate = QDateTime(QDate(2026, 9, 30), QTime(0, 0))});
        // The Term built above carries no school, so it is added to the document itself.
        term.set("schoolId", QStringLiteral("school-a"));
        ASSERT_TRUE(service().collection(collections::terms).doc("t-1").set(term));
    }
    // The counts of a school as the predictions load them, a read a turn of the event loop.
    Json loaded(const QString& schoolId) const { return testing::finishedResult(repository_->counts.load(schoolId)); }
    // The independent figure to compare with. On failure it gives -1, which no real count can
    // equal, so a failed query is not taken for zero.
    qint64 plainCount(const Query& query) const {
        const auto counted = query.count();
        EXPECT_TRUE(counted);
        return counted ? counted.value() : -1;
    }
};

TEST_P(AiPredictionCountsTest, EachCountCoversEveryRecordOfTheSchool) {
    const DocumentDatabase platform = service();
    // Every fourth ledger has an amount pending: 150 of the 600 in school A, and 50 of the 200 in
    // school B, which must not be counted.
    seed(collections::feeLedgers, 800, [](int i) {
        return DocumentMap{{"schoolId", i < 600 ? "school-a" : "school-b"},
                           {"pendingAmount", i % 4 == 0 ? 1250.5 : 0.0}};
    });
    const QStringList statuses{"enquiry", "pending", "approved", "rejected", "cancelled"};
    // The statuses repeat every five records and the first two are open, so school A has 700 * 2 /
    // 5 = 280 open leads.
    seed(collections::admissions, 760, [&statuses](int i) {
        return DocumentMap{{"schoolId", i < 700 ? "school-a" : "school-b"}, {"status", statuses[i % 5]}};
    });
    // Stock runs from 0 to 9 against a minimum of 3, and an item at the minimum counts as low:
    // four in ten, or 248 of 620.
    seed(collections::schools + "/school-a/" + collections::inventoryItems, 620, [](int i) {
        return DocumentMap{{"currentStock", i % 10}, {"minStock", 3}};
    });
    // All 30 would be low, so a count that strayed into the other school's collection would show
    // at once.
    seed(collections::schools + "/school-b/" + collections::inventoryItems, 30, [](int) {
        return DocumentMap{{"currentStock", 0}, {"minStock", 3}};
    });

    const Json counts = loaded("school-a");
    const Query ledgers = platform.collection(collections::feeLedgers).whereEqualTo("schoolId", "school-a");
    EXPECT_EQ(counts["feePendingCount"],
              (Json{{"count", plainCount(ledgers.whereGreaterThan("pendingAmount", 0))}, {"of", plainCount(ledgers)}}));
    // The fixed number stands beside the query, so that a mistake in the seeding cannot pass by
    // making both sides agree.
    EXPECT_EQ(counts["feePendingCount"]["count"], 150);
    const Query admissions = platform.collection(collections::admissions).whereEqualTo("schoolId", "school-a");
    EXPECT_EQ(counts["openLeads"], (Json{{"count", plainCount(admissions.whereEqualTo("status", "enquiry")) +
                                                       plainCount(admissions.whereEqualTo("status", "pending"))},
                                         {"of", 700}}));
    EXPECT_EQ(counts["openLeads"]["count"], 280);
    EXPECT_EQ(counts["lowStockItems"], (Json{{"count", 248}, {"of", 620}})) << "stock 0 to 3 of every ten";
    // Without a school the result is an empty object, neither an error nor counts across schools.
    EXPECT_EQ(loaded(QString()), Json::object());
}

// The counts of students and of the timetable's load carry what they rest on.
TEST_P(AiPredictionCountsTest, TheCountsOfStudentsAndPeriodsSayWhatTheyRestOn) {
    seedTerm();
    const DocumentDatabase platform = service();
    // Student s-1 present on 3 of 4 days (75%, not under), s-2 on 2 of 4, s-3 on its one day.
    const char* days[] = {"2026-05-28", "2026-05-29", "2026-05-30", "2026-05-31"};
    // The index picks the student and, modulo 4, the day. Student s-1 is absent only at index 0,
    // s-2 is present at 4 and 6, and s-3 has the single record at 8. The dates are texts here,
    // while the one-pass test stores timestamps, so both forms are covered.
    seed(collections::attendance, 9, [&days](int i) {
        const QString student = i < 4 ? "s-1" : i < 8 ? "s-2" : "s-3";
        const bool present = i < 4 ? i != 0 : i < 8 ? i % 2 == 0 : true;
        return DocumentMap{{"schoolId", "school-a"},
                           {"targetType", "student"},
                           {"targetId", student},
                           {"status", present ? "present" : "absent"},
                           {"date", QString::fromLatin1(days[i % 4]) + "T09:00:00"}};
    });
    const Examination exam{.id = "exam-1",
                           .schoolId = "school-a",
                           .name = "Unit test",
                           .subjects = {"Maths"},
                           .startDate = QDateTime(QDate(2026, 5, 20), QTime(9, 0)),
                           .endDate = QDateTime(QDate(2026, 5, 20), QTime(12, 0)),
                           .maxMarks = 50,
                           .passingMarks = 20,
                           .createdAt = QDateTime(QDate(2026, 5, 1), QTime(9, 0))};
    ASSERT_TRUE(platform.collection(collections::examinations).doc(exam.id).set(examinationToDocument(exam)));
    // With a pass mark of 20, s-1 reaches it by 18 + 2, s-2 fails with 15 and s-3 passes with 37.
    // The fourth mark names an examination that does not exist, so it is missing from the total
    // and the records alike: both are 3.
    seed(collections::studentMarks, 4, [](int i) {
        return studentMarkToDocument(StudentMark{.schoolId = "school-a",
                                                 .examId = i < 3 ? "exam-1" : "exam-unknown",
                                                 .studentId = QStringLiteral("s-%1").arg(i + 1),
                                                 .subject = "Maths",
                                                 .marksObtained = i == 0   ? 18.0
                                                                  : i == 1 ? 15.0
                                                                           : 35.0,
                                                 .graceMarks = i == 1 ? 0 : 2});
    });
    // Two teachers and two different days share 12 periods, so the average per teacher and day is
    // 12 / (2 * 2) = 3.
    seed(collections::timetablePeriods, 12, [](int i) {
        return DocumentMap{{"schoolId", "school-a"},
                           {"teacherId", QStringLiteral("t-%1").arg(i % 2)},
                           {"dayOfWeek", i % 3 ? "Monday" : "Tuesday"}};
    });

    const Json counts = loaded("school-a");
    EXPECT_EQ(counts["lowAttendanceCount"], (Json{{"count", 1}, {"of", 3}, {"records", 9}, {"threshold", 75}}))
        << counts.dump();
    EXPECT_EQ(counts["weakStudentCount"], (Json{{"count", 1}, {"of", 3}, {"records", 3}}))
        << "15 is under the passing 20, 18 and 2 grace marks reach it, an unknown examination judges nothing: "
        << counts.dump();
    EXPECT_EQ(counts["avgTeacherPeriods"], (Json{{"count", 3.0}, {"of", 12}, {"teachers", 2}, {"days", 2}}))
        << counts.dump();
}

// Loaded a read a turn, over more than a page of marks, ledgers and admissions, the counts equal those
// taken in one pass.
TEST_P(AiPredictionCountsTest, TheCountsLoadedAReadATurnEqualThoseTakenInOnePass) {
    seedTerm();
    // Gives 26 students 50 days each, reaching back from 31 May to 12 April and so inside the
    // term. The first eight are absent on about two days in three, far under 75%; the other 18 are
    // always present.
    seed(collections::attendance, 1300, [](int i) {
        return DocumentMap{
            {"schoolId", "school-a"},
            {"targetType", "student"},
            {"targetId", QStringLiteral("s-%1").arg(i % 26)},
            {"status", i % 26 < 8 && i % 3 ? "absent" : "present"},
            {"date", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 31).addDays(-(i / 26)), QTime(9, 0)))}};
    });
    seed(collections::feeLedgers, 700, [](int i) {
        return DocumentMap{{"schoolId", "school-a"}, {"pendingAmount", i % 5 == 0 ? 400.0 : 0.0}};
    });
    seed(collections::admissions, 520, [](int i) {
        return DocumentMap{{"schoolId", "school-a"}, {"status", i % 2 ? "enquiry" : "approved"}};
    });
    // Seven teachers over two days; 510 records are enough to need a second page.
    seed(collections::timetablePeriods, 510, [](int i) {
        return DocumentMap{{"schoolId", "school-a"},
                           {"teacherId", QStringLiteral("t-%1").arg(i % 7)},
                           {"dayOfWeek", i % 2 ? "Monday" : "Friday"}};
    });

    QFuture<Json> future = repository_->counts.load("school-a");
    int turns = 0;
    // The limit on turns makes a load that never finishes fail at the assertion below instead of
    // hanging the run.
    while (!future.isFinished() && turns < 10000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    ASSERT_TRUE(future.isFinished());
    const Json counts = future.result();
    // The divisions are whole numbers, 2 + 1 + 1, so at least four turns are required; a load
    // doing all its work in one turn would fail.
    EXPECT_GE(turns, 1300 / 500 + 700 / 500 + 510 / 500) << "a page a turn";

    // Takes the same counts directly, each run to its end by all(), as the reference for the paged
    // load.
    const SchoolRecordCounts onePass(service());
    const auto countOf = [](const PlatformResult<SchoolRecordCount>& counted) {
        EXPECT_TRUE(counted);
        Json count{{"count", counted->count}, {"of", counted->of}};
        // Records are written only when there are some, to match the loaded entries: those of fees
        // and leads hold just a count and a total.
        if (counted->records > 0) count["records"] = counted->records;
        return count;
    };
    Json attendance = countOf(onePass.studentsUnderAttendance("school-a", QDate(2026, 6, 1)).all());
    // The threshold belongs to the loaded entry and not to the one-pass count, so it is added
    // before the two are compared.
    attendance["threshold"] = 75;
    EXPECT_EQ(counts["lowAttendanceCount"], attendance);
    EXPECT_EQ(counts["lowAttendanceCount"]["count"], 8) << counts.dump();
    EXPECT_EQ(counts["lowAttendanceCount"]["records"], 1300);
    EXPECT_EQ(counts["feePendingCount"], countOf(onePass.pendingLedgers("school-a").all()));
    EXPECT_EQ(counts["feePendingCount"]["count"], 140);
    EXPECT_EQ(counts["openLeads"], countOf(onePass.openLeads("school-a").all()));
    EXPECT_EQ(counts["weakStudentCount"], countOf(onePass.studentsBelowPassMark("school-a").all()));
    EXPECT_EQ(counts["lowStockItems"], countOf(onePass.lowStockItems("school-a").all()));
    const auto load = onePass.teacherPeriods("school-a").all();
    ASSERT_TRUE(load);
    // This count has its own shape, an average with the periods, teachers and days it came from,
    // so countOf cannot build it.
    EXPECT_EQ(counts["avgTeacherPeriods"], (Json{{"count", load->perTeacherDay()},
                                                 {"of", load->periods},
                                                 {"teachers", load->teachers},
                                                 {"days", load->days}}));
    EXPECT_EQ(load->periods, 510);
}

TEST_P(AiPredictionCountsTest, ACountTheRulesRefuseShowsItsError) {
    seedTerm();
    // The sign-in comes after the seeding and changes who reads: the same school is now asked for
    // by a parent.
    signIn(testing::registerUser(UserRole::parent, "parent-1"));
    const Json counts = loaded("school-a");
    // The timetable is the parents' to read.
    for (const char* key :
         {"feePendingCount", "lowAttendanceCount", "weakStudentCount", "openLeads", "lowStockItems"}) {
        // A refusal is reported inside the entry it concerns, so the load as a whole still
        // completes and the other keys stay readable.
        ASSERT_TRUE(counts[key].contains("error")) << key << counts.dump();
        // Only the word permission is looked for, which leaves the backends free to phrase the
        // rest of the message.
        EXPECT_TRUE(QString::fromStdString(counts[key]["error"].get<std::string>()).contains("permission"))
            << counts.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AiPredictionCountsTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
