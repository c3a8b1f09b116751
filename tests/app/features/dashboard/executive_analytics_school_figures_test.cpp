/*
 * Checks the figures, predictions and stepwise counts that the analytics make for one school
 * against plain queries over the same records. Before each test SetUp seeds two schools, with
 * several collections larger than a page; the tests then ask the service, or SchoolRecordCounts
 * and DatedCountSlices directly, and compare. The seeds are functions of an index, so the shares
 * they hold can be worked out by hand. The last two tests turn to reads that cannot give a figure
 * and must show their error instead.
 */
#include "app/features/dashboard/data/executive_analytics_service.h"

#include "app/core/session/core_collections.h"
#include "app/core/utils/money.h"
#include "app/features/academics/data/academic_dto.h"
#include "app/features/academics/data/academics_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/dashboard/data/dated_count_slices.h"
#include "app/features/dashboard/data/school_record_counts.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/timetable_calendar/data/timetable_calendar_collections.h"

#include "support/event_loop.h"
#include "support/register_cloud_fixture.h"

#include "morvik/platform/clock.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QDateTime schoolFiguresNow(QDate(2026, 3, 18), QTime(15, 0)); // a Wednesday
constexpr int schoolFiguresStudents = 2000;
// Every fifteenth student from the start is archived, so 15 times this number, 1,950, must stay
// within the 2,000 or fewer of school A's would be archived.
constexpr int schoolFiguresArchived = 130;
constexpr int schoolFiguresLedgers = 600;
// Together with the staff this makes 170 people on 60 days, or 10,200 marks, of which 9,000 are
// students'.
constexpr int schoolFiguresMarkedStudents = 150;
constexpr int schoolFiguresStaff = 20;
constexpr int schoolFiguresDays = 60;     // a term of school days, today the last
constexpr int schoolFiguresTermDays = 45; // the current term's days so far, today the last
constexpr int schoolFiguresMarkStudents = 260;
constexpr int schoolFiguresPeriods = 620;
// Seeding picks a day by index modulo 6 and the check of the periods asks for each of these names,
// so both sides spell the days alike.
const QStringList schoolFiguresWeekdays{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

struct SchoolFiguresDesk {
    SchoolFiguresDesk(DocumentDatabase documents, RegisterAccessSources)
        : service(std::make_shared<DocumentDatabase>(std::move(documents)), clock, {}) {}
    // Declared before service, because members are built in this order and the service is handed
    // the clock.
    ManualClock clock{schoolFiguresNow};
    ExecutiveAnalyticsService service;
};

// One school of 2,000 students (130 archived), 600 fee ledgers (150 with a pending amount), a term of
// attendance of 150 students with 20 staff members' marks mixed in, 700 payments and 620 employees and
// inventory items (more than a page of each), beside another school's records; read by its administrator
// under the application's rules.
class ExecutiveAnalyticsSchoolFigures : public testing::RegisterCloudFixture<SchoolFiguresDesk> {
protected:
    // The base gets the same moment as the desk's clock, so both agree on what today is.
    ExecutiveAnalyticsSchoolFigures() : RegisterCloudFixture(Timestamp::fromDateTime(schoolFiguresNow)) {}

    void SetUp() override {
        // A skip raised inside a helper ends only that helper, so IsSkipped() is asked before the
        // setup and the seeding go on.
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        RegisterCloudFixture::SetUp();
        seedSchool();
    }

    // Writes the documents in batches of at most 400; the 2,050 students take six, the last
    // holding 50. Ids run d-000000, d-000001 and so on, padded so that id order is index order. A
    // second call for the same path would overwrite documents instead of adding to them.
    void seed(const QString& path, int count, const std::function<DocumentMap(int)>& make) const {
        const DocumentDatabase platform = service();
        const CollectionReference collection = platform.collection(path);
        for (int first = 0; first < count; first += 400) {
            WriteBatch batch = platform.batch();
            for (int i = first; i < std::min(first + 400, count); ++i)
                batch.set(collection.doc(QStringLiteral("d-%1").arg(i, 6, 10, QLatin1Char('0'))), make(i));
            const auto committed = batch.commit();
            ASSERT_TRUE(committed) << committed.error().message().toStdString();
        }
    }

    // Indices from ofSchoolA on belong to the other school, so a seed that uses this ends with
    // records that no figure of school A may include.
    static QString schoolOf(int i, int ofSchoolA) { return i < ofSchoolA ? "school-a" : "school-b"; }

    void seedSchool() const {
        // Indices 0, 15, 30 and so on up to 1935 are archived, which leaves 1,870 students on
        // roll.
        seed(collections::students, schoolFiguresStudents + 50, [](int i) {
            return DocumentMap{{"schoolId", schoolOf(i, schoolFiguresStudents)},
                               {"archived", i % 15 == 0 && i < 15 * schoolFiguresArchived}};
        });
        // Every fourth ledger is pending: 150 of school A's 600, together 150 × 1999.5 = 299,925.
        // Ten of school B's are pending too and would show in the sum if the school were ignored.
        seed(collections::feeLedgers, schoolFiguresLedgers + 40, [](int i) {
            const bool pending = i % 4 == 0;
            return DocumentMap{{"schoolId", schoolOf(i, schoolFiguresLedgers)},
                               {"totalAmount", 12000},
                               {"paidAmount", pending ? 10000.5 : 12000.0},
                               {"pendingAmount", pending ? 1999.5 : 0.0}};
        });
        // Amounts repeat as 100 to 106, so school A's 700 payments are 100 rounds of 721, or
        // 72,100. The dates reach back 39 days, and the test expects all of these payments in the
        // collection figure.
        seed(collections::feePayments, 740, [](int i) {
            return DocumentMap{{"schoolId", schoolOf(i, 700)},
                               {"amount", 100 + i % 7},
                               {"paymentDate", Timestamp::fromDateTime(schoolFiguresNow.addDays(-(i % 40)))}};
        });
        constexpr int people = schoolFiguresMarkedStudents + schoolFiguresStaff;
        seed(collections::attendance, people * schoolFiguresDays, [](int i) {
            // The marks of one day lie together before those of the day before it: index 340 is
            // person 0 two days back. Staff are always absent, which would pull the rate down if
            // their marks slipped in.
            const int person = i % people;
            const int daysBack = i / people;
            const bool student = person < schoolFiguresMarkedStudents;
            // Nine is tried before seven, so index 63 is absent and not late. As 170 leaves a
            // remainder of 8 when divided by 9, the absences move on by one person a day and each
            // student misses one day in any nine in a row.
            const char* status = i % 9 == 0 ? "absent" : i % 7 == 0 ? "late" : "present";
            return DocumentMap{
                {"schoolId", "school-a"},
                {"targetType", student ? "student" : "staff"},
                {"targetId", QStringLiteral("p-%1").arg(person)},
                {"status", student ? status : "absent"},
                {"date", Timestamp::fromDateTime(QDateTime(schoolFiguresNow.date().addDays(-daysBack), QTime(8, 30)))}};
        });
        // Every fifth is inactive: 124 of school A's 620 employees, leaving 496 active.
        seed(collections::hrEmployees, 650, [](int i) {
            return DocumentMap{{"schoolId", schoolOf(i, 620)}, {"status", i % 5 == 0 ? "inactive" : "active"}};
        });
        // The school is in the path here, not in a field. Stock runs from 0 to 9 against a minimum
        // of 3, and an item at the minimum counts as low, so four in ten are low: 248 items.
        seed(collections::schools + "/school-a/" + collections::inventoryItems, 620, [](int i) {
            return DocumentMap{{"currentStock", i % 10}, {"minStock", 3}, {"status", "active"}};
        });
        seed(collections::schools + "/school-b/" + collections::inventoryItems, 30, [](int) {
            return DocumentMap{{"currentStock", 0}, {"minStock", 3}};
        });
        seedTermsExamsAndTimetable();
    }

    // The terms of both schools (school A's current one began 44 days ago, an archived one spanning today
    // is left out), two examinations of school A (one of passing marks 40 of 100, one of none, which
    // passes at 33 percent) with two subjects' marks of 260 students (some absent), and 620 timetable
    // periods of 25 teachers over six days, ten without a teacher.
    void seedTermsExamsAndTimetable() const {
        const QDate today = schoolFiguresNow.date();
        // The bounds are midnights counted in days from today; a negative endAhead puts the end of
        // the term in the past.
        const auto term = [&](const char* school, int startBack, int endAhead, bool archived) {
            DocumentMap map = termToDocument(Term{.id = "t",
                                                  .academicYearId = "y",
                                                  .name = "Term",
                                                  .startDate = QDateTime(today.addDays(-startBack), QTime(0, 0)),
                                                  .endDate = QDateTime(today.addDays(endAhead), QTime(0, 0)),
                                                  .archived = archived});
            // The school is added to the finished map, as the Term built above is given none.
            map.set("schoolId", QString::fromLatin1(school));
            return map;
        };
        // School A's earlier term ends 45 days back and its current one starts 44 days back, so
        // they do not overlap. The archived term also spans today but began only 5 days back, so
        // picking it by mistake would shrink the window and change the attendance counts.
        seed(collections::terms, 4, [&](int i) {
            switch (i) {
            case 0:
                return term("school-a", 120, -schoolFiguresTermDays, false); // the term before
            case 1:
                return term("school-a", schoolFiguresTermDays - 1, 30, false);
            case 2:
                return term("school-a", 5, 30, true);
            default:
                return term("school-b", 10, 30, false);
            }
        });
        const auto examination = [](const char* id, const char* school, qint64 passing) {
            return Examination{.id = id,
                               .schoolId = school,
                               .name = id,
                               .subjects = {"Maths", "Science"},
                               .startDate = schoolFiguresNow.addDays(-20),
                               .endDate = schoolFiguresNow.addDays(-18),
                               .maxMarks = 100,
                               .passingMarks = passing,
                               .createdAt = schoolFiguresNow.addDays(-30)};
        };
        const DocumentDatabase platform = service();
        for (const Examination& exam : {examination("exam-40", "school-a", 40), examination("exam-0", "school-a", 0),
                                        examination("exam-b", "school-b", 40)})
            ASSERT_TRUE(platform.collection(collections::examinations).doc(exam.id).set(examinationToDocument(exam)));
        // Each student has four marks: index modulo 4 picks exam-40 for 0 and 1 and exam-0 for 2
        // and 3, with Science and Maths in turn. Index 53 shows why absence matters beside the
        // number: it gives p-13 42 marks in exam-40, enough to pass, but marks the student absent.
        // School B's 40 marks reuse the ids p-0 to p-9.
        seed(collections::studentMarks, 4 * schoolFiguresMarkStudents + 40, [](int i) {
            const int student = (i / 4) % schoolFiguresMarkStudents;
            const bool schoolB = i >= 4 * schoolFiguresMarkStudents;
            return studentMarkToDocument(StudentMark{.schoolId = schoolB ? "school-b" : "school-a",
                                                     .examId = schoolB ? "exam-b" : (i % 4 < 2 ? "exam-40" : "exam-0"),
                                                     .studentId = QStringLiteral("p-%1").arg(student),
                                                     .subject = i % 2 ? "Maths" : "Science",
                                                     .marksObtained = double((i * 37) % 101),
                                                     .isAbsent = i % 53 == 0});
        });
        // Indices 61, 123 and so on, ten in all, have an empty teacher id, which leaves 610
        // periods shared by t-0 to t-24.
        seed(collections::timetablePeriods, schoolFiguresPeriods + 30, [](int i) {
            return DocumentMap{{"schoolId", i < schoolFiguresPeriods ? "school-a" : "school-b"},
                               {"teacherId", i % 62 == 61 ? QString() : QStringLiteral("t-%1").arg(i % 25)},
                               {"dayOfWeek", schoolFiguresWeekdays[i % 6]},
                               {"classId", "c"},
                               {"sectionId", "s"},
                               {"subjectId", "m"},
                               {"startTime", "09:00"},
                               {"endTime", "09:45"}};
        });
    }

    // Loads as whoever is signed in, which lets the last test reuse it for a user the rules
    // refuse.
    FailureOr<ExecutiveAnalyticsBundle> load() const {
        QFuture<FailureOr<ExecutiveAnalyticsBundle>> future =
            repository_->service.load(QStringLiteral("monthly"), QStringLiteral("school-a"));
        EXPECT_TRUE(testing::processEventsUntil([&future] { return future.isFinished(); }, 60000));
        return future.result();
    }

    // Records a failed query and gives -1, which no real count can be, so a failure is not
    // mistaken for a school without records.
    qint64 plainCount(const Query& query) const {
        const auto counted = query.count();
        EXPECT_TRUE(counted) << counted.error().message().toStdString();
        return counted ? *counted : -1;
    }
    Query ofSchoolA(const QString& collection) const {
        return service().collection(collection).whereEqualTo("schoolId", "school-a");
    }
    // The plain sum of a field over every document of school A, in one read.
    double plainSum(const QString& collection, const QString& field) const {
        const auto all = ofSchoolA(collection).get();
        EXPECT_TRUE(all);
        // Each amount becomes Money before it is added and only the total goes back to a double,
        // so the tests can compare sums for equality.
        Money sum;
        if (all)
            for (const DocumentSnapshot& document : *all)
                sum += Money::fromRupees(document.get(field).toNumber());
        return sum.rupees();
    }
    Query studentMarks() const { return ofSchoolA(collections::attendance).whereEqualTo("targetType", "student"); }
    // Covers the day from its midnight up to, but not including, the next one. The bounds are
    // Timestamps; marks dated as text need a range of their own, as the prediction test shows.
    qint64 studentMarksOn(const QDate& day) const {
        return plainCount(studentMarks()
                              .whereGreaterThanOrEqualTo("date", Timestamp::fromDateTime(QDateTime(day, QTime(0, 0))))
                              .whereLessThan("date", Timestamp::fromDateTime(QDateTime(day.addDays(1), QTime(0, 0)))));
    }
};

TEST_P(ExecutiveAnalyticsSchoolFigures, EveryFigureEqualsAPlainCountOfTheRecords) {
    const FailureOr<ExecutiveAnalyticsBundle> loaded = load();
    ASSERT_TRUE(loaded.hasValue()) << loaded.failure().message.toStdString();
    const ExecutiveAnalyticsBundle& bundle = *loaded;

    const qint64 onRoll = plainCount(ofSchoolA(collections::students).whereEqualTo("archived", false));
    // The plain counts are held against the seeds as well, so a plain query that missed records
    // could not quietly agree with a service that missed the same ones.
    EXPECT_EQ(onRoll, schoolFiguresStudents - schoolFiguresArchived);
    const double pending = plainSum(collections::feeLedgers, "pendingAmount");
    EXPECT_EQ(pending, 150 * 1999.5);
    const qint64 marks = plainCount(studentMarks());
    // Late counts as attended, so the two statuses are counted apart and added.
    const qint64 attended = plainCount(studentMarks().whereEqualTo("status", "present")) +
                            plainCount(studentMarks().whereEqualTo("status", "late"));
    EXPECT_EQ(marks, schoolFiguresMarkedStudents * schoolFiguresDays);
    const ExecutiveAnalyticsEngine engine;
    const double attendancePct = engine.pct(attended, marks);
    const double collected = plainSum(collections::feePayments, "amount");
    const qint64 employees = plainCount(ofSchoolA(collections::hrEmployees));
    // Active is taken as all employees but the inactive: 620 - 124 = 496.
    const qint64 active =
        employees - plainCount(ofSchoolA(collections::hrEmployees).whereEqualTo("status", "inactive"));
    const Query items =
        service().collection(collections::schools).doc("school-a").collection(collections::inventoryItems);
    // The query compares the stock with a fixed 3, not with the item's own minimum; this works
    // only while each of school A's items is seeded with a minStock of 3.
    const qint64 low = plainCount(Query(items).whereLessThanOrEqualTo("currentStock", 3));

    // actual refers into bundle, which lives until the end of the test, so only the expected
    // values are held by the table.
    const struct {
        const char* figure;
        const Json& actual;
        Json expected;
    } figures[] = {
        {"overview students", bundle.overview["students"], onRoll},
        {"overview fee outstanding", bundle.overview["fee_outstanding"], pending},
        {"financial outstanding", bundle.financial["outstanding"], pending},
        {"overview attendance", bundle.overview["attendance_pct"], attendancePct},
        {"academic attendance trend", bundle.academic["attendance_trend_pct"], attendancePct},
        {"overview fee collection", bundle.overview["fee_collection"], collected},
        {"hr employees", bundle.hr["employees"], employees},
        {"hr active employees", bundle.hr["active_employees"], active},
        {"inventory assets", bundle.inventory["assets"], plainCount(Query(items))},
        {"inventory low stock", bundle.inventory["low_stock"], low},
        {"today's student marks", bundle.daily["attendance_events"], studentMarksOn(schoolFiguresNow.date())},
    };
    for (const auto& f : figures)
        EXPECT_EQ(f.actual, f.expected) << f.figure << ": " << f.actual.dump() << " beside " << f.expected.dump();
    // With the staff's 1,200 marks the divisor would be 10,200 in place of 9,000. This check
    // proves that the seeds would reveal such a mix-up.
    EXPECT_NE(bundle.overview["attendance_pct"], engine.pct(attended, plainCount(ofSchoolA(collections::attendance))))
        << "staff marks are left out";

    const std::vector<AnalyticsTrendPoint> trend = bundle.trend("attendance");
    ASSERT_EQ(trend.size(), 14u);
    // The points run from the oldest day to today: index 0 is 13 days back and index 13 is today.
    // The index is cast first because an unsigned one minus 13 would wrap around.
    for (size_t i = 0; i < trend.size(); ++i) {
        const QDate day = schoolFiguresNow.date().addDays(qint64(i) - 13);
        EXPECT_EQ(trend[i], (AnalyticsTrendPoint{day.toString(Qt::ISODate), double(studentMarksOn(day))}));
    }
}

TEST_P(ExecutiveAnalyticsSchoolFigures, ThePassAndFailShareJudgesEachMarkByItsExamination) {
    const FailureOr<ExecutiveAnalyticsBundle> loaded = load();
    ASSERT_TRUE(loaded.hasValue()) << loaded.failure().message.toStdString();
    const Query marks = ofSchoolA(collections::studentMarks);
    const Query present = marks.whereEqualTo("isAbsent", false);
    // Passing marks of 0 are judged at 33 percent of the 100, hence the second limit. Absent marks
    // are left out of the passes but stay in the divisor of 1,040, so they count as fails.
    const qint64 passes =
        plainCount(present.whereEqualTo("examId", "exam-40").whereGreaterThanOrEqualTo("marksObtained", 40)) +
        plainCount(present.whereEqualTo("examId", "exam-0").whereGreaterThanOrEqualTo("marksObtained", 33));
    const qint64 all = plainCount(marks);
    ASSERT_EQ(all, 4 * schoolFiguresMarkStudents);
    const ExecutiveAnalyticsEngine engine;
    EXPECT_EQ(loaded->academic["pass_pct"], engine.pct(passes, all));
    EXPECT_EQ(loaded->academic["fail_pct"], engine.pct(all - passes, all));
    // These two bounds make sure that the seeds hold both passes and fails; with only one kind,
    // judging by the wrong limit could go unnoticed.
    EXPECT_GT(passes, 0);
    EXPECT_LT(passes, all);
}

// Every count the predictions stand on, beside plain counts of the same records.
TEST_P(ExecutiveAnalyticsSchoolFigures, EveryPredictionCountEqualsAPlainCountOfTheRecords) {
    const QDate today = schoolFiguresNow.date();
    // Marks of the term dated as ISO-8601 text count too: absences on 15 more days of the first ten students.
    const DocumentDatabase platform = service();
    // Index modulo 10 picks the student and the tens pick the day, 1 to 15 days back, all within
    // the term. The text- ids keep these marks from overwriting the seeded d- ones.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(platform.collection(collections::attendance)
                        .doc(QStringLiteral("text-%1").arg(i))
                        .set({{"schoolId", "school-a"},
                              {"targetType", "student"},
                              {"targetId", QStringLiteral("p-%1").arg(i % 10)},
                              {"status", "absent"},
                              {"date", today.addDays(-(1 + i / 10)).toString(Qt::ISODate) + "T09:00:00"}}));
    const SchoolRecordCounts counts(platform);

    // Attendance: each student's marks of the term (both date forms) and those present or late.
    const auto termMarks = [&](const Query& marks) {
        // The end is the midnight after the term's last day, which lies 30 days ahead, so that day
        // is still inside. ISO text sorts in date order, which lets the second pair of bounds work
        // on plain strings.
        const QDateTime start(today.addDays(-(schoolFiguresTermDays - 1)), QTime(0, 0));
        const QDateTime end(today.addDays(31), QTime(0, 0));
        return plainCount(marks.whereGreaterThanOrEqualTo("date", Timestamp::fromDateTime(start))
                              .whereLessThan("date", Timestamp::fromDateTime(end))) +
               plainCount(marks.whereGreaterThanOrEqualTo("date", start.date().toString(Qt::ISODate))
                              .whereLessThan("date", end.date().toString(Qt::ISODate)));
    };
    qint64 under = 0, marksOfTerm = 0;
    for (int person = 0; person < schoolFiguresMarkedStudents; ++person) {
        const Query own = studentMarks().whereEqualTo("targetId", QStringLiteral("p-%1").arg(person));
        const qint64 marks = termMarks(own);
        const qint64 attended =
            termMarks(own.whereEqualTo("status", "present")) + termMarks(own.whereEqualTo("status", "late"));
        marksOfTerm += marks;
        // Compared in whole numbers, so exactly 75 percent is not under. In the 45 days each
        // student has 5 absences and 40 attended days: 4000 against 75 × 45 = 3375 is enough. The
        // first ten have 15 more absences, and 4000 against 75 × 60 = 4500 puts them under, so
        // under ends at 10.
        if (attended * 100 < 75 * marks) ++under;
    }
    // That is 150 × 45 = 6,750 seeded marks and the 150 dated as text, 6,900 together.
    EXPECT_EQ(marksOfTerm, schoolFiguresMarkedStudents * schoolFiguresTermDays + 150);
    const auto attendance = counts.studentsUnderAttendance("school-a", today).all();
    ASSERT_TRUE(attendance) << attendance.error().message().toStdString();
    EXPECT_EQ(*attendance, (SchoolRecordCount{under, schoolFiguresMarkedStudents, marksOfTerm}));
    EXPECT_GT(under, 0) << "the text-dated absences put some students under";

    // Marks: the students with a present mark under its passing marks, or an absent one.
    QSet<QString> below;
    const Query marks = ofSchoolA(collections::studentMarks);
    // A student may fail several marks, and an absent mark may also be a low one, so the ids go
    // into a set and each student counts once.
    for (const Query& failing : {marks.whereEqualTo("isAbsent", true),
                                 marks.whereEqualTo("examId", "exam-40").whereLessThan("marksObtained", 40),
                                 marks.whereEqualTo("examId", "exam-0").whereLessThan("marksObtained", 33)}) {
        const auto found = failing.get();
        ASSERT_TRUE(found);
        for (const DocumentSnapshot& mark : *found)
            below.insert(mark.get("studentId").toText());
    }
    const auto weak = counts.studentsBelowPassMark("school-a").all();
    ASSERT_TRUE(weak) << weak.error().message().toStdString();
    EXPECT_EQ(*weak, (SchoolRecordCount{below.size(), schoolFiguresMarkStudents, plainCount(marks)}));

    // Periods: those with a teacher, the teachers holding one and the days they fall on.
    const Query periods = ofSchoolA(collections::timetablePeriods);
    qint64 teachers = 0, days = 0;
    // The range runs past t-24 to ids that hold no period and add 0; each comparison adds 1 at
    // most, so this counts teachers and not periods.
    for (int t = 0; t < 30; ++t)
        teachers += plainCount(periods.whereEqualTo("teacherId", QStringLiteral("t-%1").arg(t))) > 0;
    for (const QString& day : schoolFiguresWeekdays)
        days += plainCount(periods.whereEqualTo("dayOfWeek", day)) > 0;
    const auto load = counts.teacherPeriods("school-a").all();
    ASSERT_TRUE(load) << load.error().message().toStdString();
    EXPECT_EQ(*load, (TeacherPeriodLoad{plainCount(periods) - plainCount(periods.whereEqualTo("teacherId", "")),
                                        teachers, days}));
    EXPECT_EQ(load->periods, schoolFiguresPeriods - 10);

    // The counts made before.
    const Query ledgers = ofSchoolA(collections::feeLedgers);
    const auto pending = counts.pendingLedgers("school-a").all();
    ASSERT_TRUE(pending);
    EXPECT_EQ(*pending,
              (SchoolRecordCount{plainCount(ledgers.whereGreaterThan("pendingAmount", 0)), plainCount(ledgers)}));
    EXPECT_EQ(pending->count, 150);
    // Here of takes in the archived students too: 2,000, against the 1,870 on roll.
    EXPECT_EQ(counts.studentsOnRoll("school-a").all()->of, schoolFiguresStudents);
}

// Each count taken a read a step (a count query or a page each) equals the same count taken in one pass.
TEST_P(ExecutiveAnalyticsSchoolFigures, EachCountTakenAReadAStepEqualsItsCountInOnePass) {
    const SchoolRecordCounts counts(service());
    const QDate today = schoolFiguresNow.date();
    // Steps its own copy of the count until step() says it is over, and includes that last call: a
    // count that is over at its second call gives 2. The result may be a value or an error.
    const auto stepped = [](auto count, int* steps) {
        for (*steps = 1; !count.step(); ++*steps) {
        }
        return count.result();
    };
    int steps = 0;
    struct Paged {
        // Builds a new count at each call, since the one-pass run and the stepped run must each
        // start from the beginning.
        std::function<SteppedCount<SchoolRecordCount>()> make;
        int fewestSteps;
    };
    // The lowest numbers of steps are worked out from this. 620 items need 620 / 500 + 1 = 2
    // pages, and the 9,000 student marks need 18 pages, which with the 2 steps before them makes
    // 20.
    const qint64 pageSize = 500;
    const std::vector<Paged> paged{
        {[&] { return counts.studentsOnRoll("school-a"); }, 2},
        {[&] { return counts.pendingLedgers("school-a"); }, 2},
        {[&] { return counts.openLeads("school-a"); }, 3},
        {[&] { return counts.lowStockItems("school-a"); }, 620 / pageSize + 1},
        // The terms, the academic years left unread, then every student mark, a page a step.
        {[&] { return counts.studentsUnderAttendance("school-a", today); },
         2 + schoolFiguresMarkedStudents * schoolFiguresDays / pageSize},
        {[&] { return counts.studentsBelowPassMark("school-a"); }, 2},
    };
    for (size_t i = 0; i < paged.size(); ++i) {
        const auto onePass = paged[i].make().all();
        ASSERT_TRUE(onePass) << i << ": " << onePass.error().message().toStdString();
        const auto byStep = stepped(paged[i].make(), &steps);
        ASSERT_TRUE(byStep) << i << ": " << byStep.error().message().toStdString();
        EXPECT_EQ(*byStep, *onePass) << i;
        // Only a lower limit, so a count may take more steps, but one that did all its reads in a
        // single step would fail.
        EXPECT_GE(steps, paged[i].fewestSteps) << i << ": a read a step";
    }
    const auto periods = stepped(counts.teacherPeriods("school-a"), &steps);
    ASSERT_TRUE(periods);
    EXPECT_EQ(*periods, *counts.teacherPeriods("school-a").all());
    EXPECT_GE(steps, schoolFiguresPeriods / pageSize + 1);
    // A failing read ends the count with its error, at the step it fails.
    const auto unspanned = stepped(counts.studentsUnderAttendance("school-a", QDate(2030, 1, 1)), &steps);
    ASSERT_FALSE(unspanned);
    EXPECT_EQ(unspanned.error().message(), "not-found: no term or academic year of the school spans 2030-01-01");
    EXPECT_EQ(steps, 2) << "the terms, then the academic years";
}

// A count made in slices of a few days, a read a step, sums to the one count of the same marks.
TEST_P(ExecutiveAnalyticsSchoolFigures, ACountInSlicesEqualsTheOneCount) {
    const DocumentDatabase platform = service();
    const QDate today = schoolFiguresNow.date();
    // These marks lie three days apart and reach 267 days back, far beyond the 60 seeded days, so
    // the slices must also cross days without marks. Half of them are late and half present.
    for (int i = 0; i < 90; ++i)
        ASSERT_TRUE(platform.collection(collections::attendance)
                        .doc(QStringLiteral("text-%1").arg(i))
                        .set({{"schoolId", "school-a"},
                              {"targetType", "student"},
                              {"status", i % 2 ? "present" : "late"},
                              {"date", today.addDays(-3 * i).toString(Qt::ISODate) + "T09:00:00"}}));
    // Counts the reads up to and including the step that reports the end. A failed step must end
    // the loop as well, so the total so far is returned once the failure is recorded.
    const auto whole = [](DatedCountSlices slices, int* reads) {
        for (*reads = 1;; ++*reads) {
            const auto over = slices.step();
            EXPECT_TRUE(over) << over.error().message().toStdString();
            if (!over || *over) return slices.total();
        }
    };
    int reads = 0;
    for (const Query& marks : {studentMarks(), studentMarks().whereEqualTo("status", "late")}) {
        EXPECT_EQ(whole(DatedCountSlices::wholeHistory(marks, "date", 1), &reads), plainCount(marks));
        EXPECT_GT(reads, 4 + 2 * schoolFiguresDays) << "a slice a day where every day holds marks";
        // The length of a slice may change the number of reads but not the total, so the default
        // length must agree with slices of one day.
        EXPECT_EQ(whole(DatedCountSlices::wholeHistory(marks, "date"), &reads), plainCount(marks));
    }
    EXPECT_EQ(plainCount(studentMarks()), schoolFiguresMarkedStudents * schoolFiguresDays + 90);

    // The end falls at noon, so the Timestamp marks of that day, taken at 08:30, are inside, while
    // the text range stops where the day begins.
    const QDateTime start(today.addDays(-100), QTime(0, 0)), end(today.addDays(-20), QTime(12, 0));
    const Query marks = studentMarks();
    // The window holds 40 seeded days, 20 to 59 days back, of 150 marks each and 27 text-dated
    // marks, 21 to 99 days back: 6,027 in all.
    const qint64 between = plainCount(marks.whereGreaterThanOrEqualTo("date", Timestamp::fromDateTime(start))
                                          .whereLessThan("date", Timestamp::fromDateTime(end))) +
                           plainCount(marks.whereGreaterThanOrEqualTo("date", start.date().toString(Qt::ISODate))
                                          .whereLessThan("date", end.date().toString(Qt::ISODate)));
    EXPECT_EQ(whole(DatedCountSlices::between(marks, "date", start, end, 1), &reads), between);
    EXPECT_GT(reads, 2 * 40);
    EXPECT_EQ(whole(DatedCountSlices::between(marks, "date", start, end), &reads), between);
    // The students carry no date field, so there are no days to slice; the count must still come
    // to an end, with 0 and no error.
    EXPECT_EQ(whole(DatedCountSlices::wholeHistory(ofSchoolA(collections::students), "date"), &reads), 0)
        << "no dated record";
}

TEST_P(ExecutiveAnalyticsSchoolFigures, AttendanceWithoutATermSpanningTodayShowsWhy) {
    // The same failure as in the stepped count, here through all(), so both ways of running a
    // count must give the same message.
    const auto attendance = SchoolRecordCounts(service()).studentsUnderAttendance("school-a", QDate(2030, 1, 1)).all();
    ASSERT_FALSE(attendance);
    EXPECT_EQ(attendance.error().message(), "not-found: no term or academic year of the school spans 2030-01-01");
}

TEST_P(ExecutiveAnalyticsSchoolFigures, AReadTheRulesRefuseShowsItsErrorNotZero) {
    // SetUp has seeded the school before the parent signs in, so the load meets a refusal and not
    // a lack of records; zeros here would pass for real figures.
    signIn(testing::registerUser(UserRole::parent, "parent-1"));
    const FailureOr<ExecutiveAnalyticsBundle> loaded = load();
    ASSERT_FALSE(loaded.hasValue()) << "a refused read gave figures";
    EXPECT_TRUE(loaded.failure().message.contains("permission")) << loaded.failure().message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ExecutiveAnalyticsSchoolFigures, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
