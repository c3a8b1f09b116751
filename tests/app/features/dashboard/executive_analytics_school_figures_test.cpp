#include "app/features/dashboard/data/executive_analytics_service.h"

#include "app/core/session/core_collections.h"
#include "app/core/utils/money.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/students/data/student_collections.h"

#include "support/event_loop.h"
#include "support/register_cloud_fixture.h"

#include "morvik/platform/clock.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QDateTime schoolFiguresNow(QDate(2026, 3, 18), QTime(15, 0)); // a Wednesday
constexpr int schoolFiguresStudents = 2000;
constexpr int schoolFiguresArchived = 130;
constexpr int schoolFiguresLedgers = 600;
constexpr int schoolFiguresMarkedStudents = 150;
constexpr int schoolFiguresStaff = 20;
constexpr int schoolFiguresDays = 60; // a term of school days, today the last

struct SchoolFiguresDesk {
    SchoolFiguresDesk(DocumentDatabase documents, RegisterAccessSources)
        : service(std::make_shared<DocumentDatabase>(std::move(documents)), clock, {}) {}
    ManualClock clock{schoolFiguresNow};
    ExecutiveAnalyticsService service;
};

// One school of 2,000 students (130 archived), 600 fee ledgers (150 with a pending amount), a term of
// attendance of 150 students with 20 staff members' marks mixed in, 700 payments and 620 employees and
// inventory items (more than a page of each), beside another school's records; read by its administrator
// under the application's rules.
class ExecutiveAnalyticsSchoolFigures : public testing::RegisterCloudFixture<SchoolFiguresDesk> {
protected:
    ExecutiveAnalyticsSchoolFigures() : RegisterCloudFixture(Timestamp::fromDateTime(schoolFiguresNow)) {}

    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        if (IsSkipped()) return;
        RegisterCloudFixture::SetUp();
        seedSchool();
    }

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

    static QString schoolOf(int i, int ofSchoolA) { return i < ofSchoolA ? "school-a" : "school-b"; }

    void seedSchool() const {
        seed(collections::students, schoolFiguresStudents + 50, [](int i) {
            return DocumentMap{{"schoolId", schoolOf(i, schoolFiguresStudents)},
                               {"archived", i % 15 == 0 && i < 15 * schoolFiguresArchived}};
        });
        seed(collections::feeLedgers, schoolFiguresLedgers + 40, [](int i) {
            const bool pending = i % 4 == 0;
            return DocumentMap{{"schoolId", schoolOf(i, schoolFiguresLedgers)},
                               {"totalAmount", 12000},
                               {"paidAmount", pending ? 10000.5 : 12000.0},
                               {"pendingAmount", pending ? 1999.5 : 0.0}};
        });
        seed(collections::feePayments, 740, [](int i) {
            return DocumentMap{{"schoolId", schoolOf(i, 700)},
                               {"amount", 100 + i % 7},
                               {"paymentDate", Timestamp::fromDateTime(schoolFiguresNow.addDays(-(i % 40)))}};
        });
        constexpr int people = schoolFiguresMarkedStudents + schoolFiguresStaff;
        seed(collections::attendance, people * schoolFiguresDays, [](int i) {
            const int person = i % people;
            const int daysBack = i / people;
            const bool student = person < schoolFiguresMarkedStudents;
            const char* status = i % 9 == 0 ? "absent" : i % 7 == 0 ? "late" : "present";
            return DocumentMap{
                {"schoolId", "school-a"},
                {"targetType", student ? "student" : "staff"},
                {"targetId", QStringLiteral("p-%1").arg(person)},
                {"status", student ? status : "absent"},
                {"date", Timestamp::fromDateTime(QDateTime(schoolFiguresNow.date().addDays(-daysBack), QTime(8, 30)))}};
        });
        seed(collections::hrEmployees, 650, [](int i) {
            return DocumentMap{{"schoolId", schoolOf(i, 620)}, {"status", i % 5 == 0 ? "inactive" : "active"}};
        });
        seed(collections::schools + "/school-a/" + collections::inventoryItems, 620, [](int i) {
            return DocumentMap{{"currentStock", i % 10}, {"minStock", 3}, {"status", "active"}};
        });
        seed(collections::schools + "/school-b/" + collections::inventoryItems, 30, [](int) {
            return DocumentMap{{"currentStock", 0}, {"minStock", 3}};
        });
    }

    FailureOr<ExecutiveAnalyticsBundle> load() const {
        QFuture<FailureOr<ExecutiveAnalyticsBundle>> future =
            repository_->service.load(QStringLiteral("monthly"), QStringLiteral("school-a"));
        EXPECT_TRUE(testing::processEventsUntil([&future] { return future.isFinished(); }, 60000));
        return future.result();
    }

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
        Money sum;
        if (all)
            for (const DocumentSnapshot& document : *all)
                sum += Money::fromRupees(document.get(field).toNumber());
        return sum.rupees();
    }
    Query studentMarks() const { return ofSchoolA(collections::attendance).whereEqualTo("targetType", "student"); }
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
    EXPECT_EQ(onRoll, schoolFiguresStudents - schoolFiguresArchived);
    const double pending = plainSum(collections::feeLedgers, "pendingAmount");
    EXPECT_EQ(pending, 150 * 1999.5);
    const qint64 marks = plainCount(studentMarks());
    const qint64 attended = plainCount(studentMarks().whereEqualTo("status", "present")) +
                            plainCount(studentMarks().whereEqualTo("status", "late"));
    EXPECT_EQ(marks, schoolFiguresMarkedStudents * schoolFiguresDays);
    const ExecutiveAnalyticsEngine engine;
    const double attendancePct = engine.pct(attended, marks);
    const double collected = plainSum(collections::feePayments, "amount");
    const qint64 employees = plainCount(ofSchoolA(collections::hrEmployees));
    const qint64 active =
        employees - plainCount(ofSchoolA(collections::hrEmployees).whereEqualTo("status", "inactive"));
    const Query items =
        service().collection(collections::schools).doc("school-a").collection(collections::inventoryItems);
    const qint64 low = plainCount(Query(items).whereLessThanOrEqualTo("currentStock", 3));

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
    EXPECT_NE(bundle.overview["attendance_pct"], engine.pct(attended, plainCount(ofSchoolA(collections::attendance))))
        << "staff marks are left out";

    const std::vector<AnalyticsTrendPoint> trend = bundle.trend("attendance");
    ASSERT_EQ(trend.size(), 14u);
    for (size_t i = 0; i < trend.size(); ++i) {
        const QDate day = schoolFiguresNow.date().addDays(qint64(i) - 13);
        EXPECT_EQ(trend[i], (AnalyticsTrendPoint{day.toString(Qt::ISODate), double(studentMarksOn(day))}));
    }
}

TEST_P(ExecutiveAnalyticsSchoolFigures, AReadTheRulesRefuseShowsItsErrorNotZero) {
    signIn(testing::registerUser(UserRole::parent, "parent-1"));
    const FailureOr<ExecutiveAnalyticsBundle> loaded = load();
    ASSERT_FALSE(loaded.hasValue()) << "a refused read gave figures";
    EXPECT_TRUE(loaded.failure().message.contains("permission")) << loaded.failure().message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, ExecutiveAnalyticsSchoolFigures, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
