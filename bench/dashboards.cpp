// The executive analytics load of one school (2,000 students, 600 ledgers and a term of attendance) among
// 100,000 other documents of the embedded cloud, beside the same counts and whole reads issued directly; and the school
// summary refresh over 2,000 students, 40,000 attendance records and 2,000 ledgers, beside the plain counts and the
// ledger query it is made of; and decision support's load (those figures, then the predictions' counts a read a
// turn) beside the executive load and the same counts in one pass. Each is run as the school's administrator under the
// application's rules; the ratios and the longest turn of the event loop during each are printed.
#include "app/core/logging/audit_logger.h"
#include "app/core/session/app_user.h"
#include "app/features/ai/data/ai_decision_support_service.h"
#include "app/features/ai/data/ai_prediction_counts.h"
#include "app/features/dashboard/data/dashboard_summary_refresh.h"
#include "app/features/dashboard/data/executive_analytics_service.h"
#include "app/features/dashboard/data/school_record_counts.h"
#include "app/shell/tenant_access_rule_table.h"
#include "bench_main.h"
#include "document_database/sqlite_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace morvik {
namespace {

const QString dashBenchSchool = QStringLiteral("A");
constexpr int dashBenchDocuments = 100000;
constexpr int dashBenchSchools = 20;
constexpr int dashBenchStudents = 2000;
constexpr int dashBenchDays = 20;
constexpr int dashBenchRuns = 5;

constexpr int dashBenchTermDays = 60;
constexpr int dashBenchStaff = 100;
constexpr int dashBenchLedgers = 600;

// What the load counts whole, and what it reads whole for sums and the tests of fields.
const QStringList dashBenchCounted{"teachers",
                                   "staff",
                                   "admissions",
                                   "hr_employees",
                                   "hr_departments",
                                   "library_books",
                                   "transport_vehicles",
                                   "transport_routes",
                                   "transport_assignments",
                                   "examinations",
                                   "notices",
                                   "student_promotion_runs"};
const QStringList dashBenchReadWhole{
    "fee_payments",          "student_marks",      "hr_leave_requests",       "hr_payslips",
    "library_transactions",  "communication_logs", "accounting_transactions", "fin_journal_entries",
    "transport_maintenance", "hr_employees"};
const QStringList dashBenchUnderSchool{"inventory_items", "inventory_transactions", "purchase_entries"};

// One document in 20 is the measured school's.
QString dashBenchSchoolOf(int index) {
    return index % dashBenchSchools == 0 ? dashBenchSchool : QStringLiteral("S%1").arg(index % dashBenchSchools);
}

AppUser dashBenchAdmin() {
    return AppUser{.uid = QStringLiteral("admin-a"), .role = UserRole::schoolAdmin, .schoolId = dashBenchSchool};
}

// The embedded cloud: 100,000 documents over 20 schools and the 29 collections the analytics reads.
struct DashBenchCloud {
    DashBenchCloud() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) qFatal("%s", qPrintable(opened.error().message()));
        backend = std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened));
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        const AppUser admin = dashBenchAdmin();
        asAdmin = std::make_shared<DocumentDatabase>(
            backend, CallerIdentity{admin.uid, userRoleString(admin.role), *admin.schoolId});
    }

    DocumentDatabase service() const { return DocumentDatabase(backend, serviceCallerIdentity()); }

    void write(const std::function<DocumentReference(const DocumentDatabase&, int)>& target, int count,
               const std::function<DocumentMap(int)>& data) const {
        const DocumentDatabase db = service();
        for (int start = 0; start < count; start += 500) {
            WriteBatch batch = db.batch();
            for (int i = start; i < std::min(count, start + 500); ++i)
                batch.set(target(db, i), data(i));
            if (const auto committed = batch.commit(); !committed)
                qFatal("seeding failed: %s", qPrintable(committed.error().message()));
        }
    }

    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabaseBackend> backend;
    std::shared_ptr<DocumentDatabase> asAdmin;
};

// The longest gap between two firings of a zero-interval timer while `run` keeps the loop busy.
template <class Run> double dashBenchLongestTurnMs(Run run) {
    QTimer probe;
    probe.setInterval(0);
    QElapsedTimer sinceLast;
    qint64 longest = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (sinceLast.isValid()) longest = std::max(longest, sinceLast.nsecsElapsed());
        sinceLast.restart();
    });
    probe.start();
    run();
    probe.stop();
    return double(longest) / 1e6;
}

template <class T> void dashBenchWait(const QFuture<T>& future) {
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The median time of `runs` runs, in milliseconds.
double dashBenchMedianMs(const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < dashBenchRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A ratio alone, for work the program does a page a turn but the bench times in one call.
void dashBenchPrintRatio(const char* what, double measuredMs, double baseMs) {
    const double ratio = measuredMs / baseMs;
    std::printf("%s: %.1f ms beside %.1f ms, %.2fx (within 2x: %s)\n", what, measuredMs, baseMs, ratio,
                ratio <= 2 ? "yes" : "NO");
}

void dashBenchPrint(const char* what, double measuredMs, double baseMs, double longestMs) {
    const double ratio = measuredMs / baseMs;
    std::printf("%s: %.1f ms beside %.1f ms, %.2fx (within 2x: %s); longest turn %.1f ms (under 50 ms: %s)\n", what,
                measuredMs, baseMs, ratio, ratio <= 2 ? "yes" : "NO", longestMs, longestMs < 50 ? "yes" : "NO");
}

void benchExecutiveLoad() {
    DashBenchCloud cloud;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList collections = dashBenchCounted;
    for (const QString& name : dashBenchReadWhole)
        if (!collections.contains(name)) collections << name;
    // Every school holds an equal share of each collection; the inventory lies under each school's document.
    const int perCollection = dashBenchDocuments / int(collections.size() + dashBenchUnderSchool.size());
    for (const QString& name : collections)
        cloud.write(
            [&](const DocumentDatabase& db, int i) { return db.collection(name).doc(QStringLiteral("d%1").arg(i)); },
            perCollection,
            [&](int i) {
                return DocumentMap{{"schoolId", dashBenchSchoolOf(i)},
                                   {"status", i % 3 ? "present" : "pending"},
                                   {"amount", 100 + i % 50},
                                   {"paymentDate", Timestamp::fromDateTime(now.addDays(-(i % 30)))}};
            });
    for (const QString& name : dashBenchUnderSchool)
        cloud.write(
            [&](const DocumentDatabase& db, int i) {
                return db.collection("schools")
                    .doc(dashBenchSchoolOf(i))
                    .collection(name)
                    .doc(QStringLiteral("d%1").arg(i));
            },
            perCollection,
            [](int i) {
                return DocumentMap{{"currentStock", i % 9}, {"minStock", 4}, {"total", 50}};
            });
    // The measured school: 2,000 students (one in 16 archived), 600 ledgers (150 pending) and a term of
    // attendance of its students with its staff's marks mixed in.
    cloud.write(
        [&](const DocumentDatabase& db, int i) { return db.collection("students").doc(QStringLiteral("st%1").arg(i)); },
        dashBenchStudents,
        [](int i) {
            return DocumentMap{{"schoolId", dashBenchSchool}, {"archived", i % 16 == 0}};
        });
    cloud.write([&](const DocumentDatabase& db,
                    int i) { return db.collection("fee_ledgers").doc(QStringLiteral("l%1").arg(i)); },
                dashBenchLedgers,
                [](int i) {
                    return DocumentMap{{"schoolId", dashBenchSchool},
                                       {"totalAmount", 12000},
                                       {"pendingAmount", i % 4 == 0 ? 2950.0 : 0.0}};
                });
    const int people = dashBenchStudents + dashBenchStaff;
    const QDateTime morning(now.date(), QTime(8, 0));
    cloud.write([&](const DocumentDatabase& db,
                    int i) { return db.collection("attendance").doc(QStringLiteral("at%1").arg(i)); },
                people * dashBenchTermDays,
                [&](int i) {
                    return DocumentMap{{"schoolId", dashBenchSchool},
                                       {"targetType", i % people < dashBenchStudents ? "student" : "staff"},
                                       {"status", i % 10 ? "present" : "absent"},
                                       {"date", Timestamp::fromDateTime(morning.addDays(-(i / people)))}};
                });

    // The plain counts and reads of the same records, issued directly: each count, the students and the
    // archived ones, the students' marks (all, present, late, each one count; three windows and 14 days in
    // both date forms), the stock and every document of each collection read whole in one query (the
    // examinations too, which the marks are judged by).
    const auto direct = [&] {
        const DocumentDatabase& db = *cloud.asAdmin;
        const auto ofSchool = [&](const QString& name) {
            return db.collection(name).whereEqualTo("schoolId", dashBenchSchool);
        };
        for (const QString& name : dashBenchCounted)
            (void)ofSchool(name).count();
        (void)ofSchool("students").count();
        (void)ofSchool("students").whereEqualTo("archived", true).count();
        const Query marks = ofSchool("attendance").whereEqualTo("targetType", "student");
        (void)marks.count();
        for (const char* status : {"present", "late"})
            (void)marks.whereEqualTo("status", status).count();
        const QDateTime today(now.date(), QTime(0, 0));
        for (int day = 0; day < 14 + 3; ++day) {
            const QDateTime start = today.addDays(-day);
            (void)marks.whereGreaterThanOrEqualTo("date", Timestamp::fromDateTime(start))
                .whereLessThan("date", Timestamp::fromDateTime(start.addDays(1)))
                .count();
            (void)marks.whereGreaterThanOrEqualTo("date", start.date().toString(Qt::ISODate))
                .whereLessThan("date", start.date().addDays(1).toString(Qt::ISODate))
                .count();
        }
        for (const QString& name : dashBenchReadWhole)
            (void)ofSchool(name).get();
        (void)ofSchool("fee_ledgers").get();
        (void)ofSchool("examinations").get();
        for (const QString& name : dashBenchUnderSchool)
            (void)db.collection("schools").doc(dashBenchSchool).collection(name).get();
        (void)db.collection("schools").doc(dashBenchSchool).collection("inventory_items").get();
    };
    direct(); // the store declares the index of a field on its first query
    const ExecutiveAnalyticsService service(cloud.asAdmin, Clock::system(),
                                            [](const QString&) { return Json::object(); });
    const auto load = [&] {
        const auto loaded = service.load(QStringLiteral("monthly"), dashBenchSchool);
        dashBenchWait(loaded);
        if (!loaded.result()) qFatal("the load failed: %s", qPrintable(loaded.result().failure().toString()));
    };
    load();
    const double baseMs = dashBenchMedianMs(direct);
    const double loadMs = dashBenchMedianMs(load);
    dashBenchPrint("executive load (every record of the school) / plain counts and reads", loadMs, baseMs,
                   dashBenchLongestTurnMs(load));

    // The students under the attendance threshold this term, read in one call (the predictions read it so),
    // beside the plain read of the term's student marks.
    cloud.write([&](const DocumentDatabase& db, int) { return db.collection("terms").doc("term"); }, 1,
                [&](int) {
                    return DocumentMap{
                        {"schoolId", dashBenchSchool},
                        {"startDate", Timestamp::fromDateTime(QDateTime(now.date().addDays(-90), QTime(0, 0)))},
                        {"endDate", Timestamp::fromDateTime(QDateTime(now.date().addDays(30), QTime(0, 0)))}};
                });
    const SchoolRecordCounts counts(*cloud.asAdmin);
    const auto under = [&] {
        if (const auto counted = counts.studentsUnderAttendance(dashBenchSchool, now.date()).all(); !counted)
            qFatal("the count failed: %s", qPrintable(counted.error().message()));
    };
    const auto termMarks = [&] {
        (void)cloud.asAdmin->collection("attendance")
            .whereEqualTo("schoolId", dashBenchSchool)
            .whereEqualTo("targetType", "student")
            .get();
    };
    under();
    dashBenchPrintRatio("students under the attendance threshold (one call) / plain read of the marks",
                        dashBenchMedianMs(under), dashBenchMedianMs(termMarks));

    // Decision support's load: the month's figures, then the predictions' counts a read a turn, beside the
    // executive load and the one-pass counts the predictions stand on.
    const AiDecisionSupportService decisions(
        [&service](const QString& period, const QString& schoolId) { return service.load(period, schoolId); },
        [&cloud](const QString& schoolId) {
            return AiPredictionCounts(*cloud.asAdmin, Clock::system()).load(schoolId);
        },
        std::make_shared<AiAnalyticsService>());
    const auto decide = [&] {
        const auto loaded = decisions.load(dashBenchSchool);
        dashBenchWait(loaded);
        if (!loaded.result()) qFatal("the load failed: %s", qPrintable(loaded.result().failure().toString()));
    };
    const auto onePass = [&] {
        load();
        const QDate today = now.date();
        (void)counts.pendingLedgers(dashBenchSchool).all();
        (void)counts.studentsUnderAttendance(dashBenchSchool, today).all();
        (void)counts.studentsBelowPassMark(dashBenchSchool).all();
        (void)counts.teacherPeriods(dashBenchSchool).all();
        (void)counts.lowStockItems(dashBenchSchool).all();
        (void)counts.openLeads(dashBenchSchool).all();
    };
    decide();
    dashBenchPrint("decision support load (counts a read a turn) / executive load and one-pass counts",
                   dashBenchMedianMs(decide), dashBenchMedianMs(onePass), dashBenchLongestTurnMs(decide));
}

void benchSchoolRefresh() {
    DashBenchCloud cloud;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime morning(now.date(), QTime(8, 0));
    cloud.write(
        [&](const DocumentDatabase& db, int i) { return db.collection("students").doc(QStringLiteral("st%1").arg(i)); },
        dashBenchStudents,
        [](int) {
            return DocumentMap{{"schoolId", dashBenchSchool}};
        });
    cloud.write([&](const DocumentDatabase& db,
                    int i) { return db.collection("attendance").doc(QStringLiteral("at%1").arg(i)); },
                dashBenchStudents * dashBenchDays,
                [&](int i) {
                    return DocumentMap{{"schoolId", dashBenchSchool},
                                       {"status", i % 10 ? "present" : "absent"},
                                       {"date", Timestamp::fromDateTime(morning.addDays(-(i / dashBenchStudents)))}};
                });
    cloud.write([&](const DocumentDatabase& db,
                    int i) { return db.collection("fee_ledgers").doc(QStringLiteral("l%1").arg(i)); },
                dashBenchStudents,
                [](int i) {
                    return DocumentMap{
                        {"schoolId", dashBenchSchool}, {"totalAmount", 12000.5}, {"paidAmount", 500.25 * (i % 20)}};
                });
    const AuditLogger audit(*cloud.asAdmin);
    for (int i = 0; i < 20; ++i)
        (void)audit.log("student.created", QStringLiteral("Student %1").arg(i), "students", "schooladmin",
                        dashBenchSchool, "admin-a");

    // The same reads and writes issued directly: the counts, today's attendance in both date forms, every
    // ledger in one query, the summary and the newest audit entries.
    const auto plain = [&] {
        const DocumentDatabase& db = *cloud.asAdmin;
        (void)db.collection("students").whereEqualTo("schoolId", dashBenchSchool).count();
        (void)db.collection("teachers").whereEqualTo("schoolId", dashBenchSchool).count();
        (void)db.collection("schools").doc(dashBenchSchool).get();
        const QDateTime start(now.date(), QTime(0, 0));
        const Query school = db.collection("attendance").whereEqualTo("schoolId", dashBenchSchool);
        const QString day = start.date().toString(Qt::ISODate);
        for (const Query& today :
             {school.whereGreaterThanOrEqualTo("date", Timestamp::fromDateTime(start))
                  .whereLessThan("date", Timestamp::fromDateTime(start.addDays(1))),
              school.whereGreaterThanOrEqualTo("date", day).whereLessThanOrEqualTo("date", day + QChar(0xF8FF))})
            for (const char* status : {"", "present", "late"})
                (void)(*status ? today.whereEqualTo("status", QString::fromLatin1(status)) : today).count();
        const auto ledgers = db.collection("fee_ledgers").whereEqualTo("schoolId", dashBenchSchool).get();
        double paid = 0;
        for (const DocumentSnapshot& ledger : *ledgers)
            paid += ledger.get("paidAmount").toNumber();
        (void)db.collection("school_stats").doc(dashBenchSchool).set({{"paid", paid}}, SetOptions::merged());
        const auto entries = AuditLogger(db).newestEntries(dashBenchSchool, DashboardSummaryRefresh::activityCount);
        WriteBatch batch = db.batch();
        for (const AuditEntry& entry : *entries)
            batch.set(db.collection("activities").doc(entry.id),
                      {{"schoolId", dashBenchSchool}, {"title", entry.log.action}});
        (void)batch.commit();
    };
    plain();
    const DashboardRefreshSources sources{.documents = cloud.asAdmin,
                                          .clock = &Clock::system(),
                                          .platformAnalytics = {},
                                          .audit = std::make_shared<AuditLogger>(*cloud.asAdmin)};
    const auto refresh = [&] {
        dashBenchWait(DashboardSummaryRefresh::run(sources, dashBenchAdmin(), dashBenchSchool));
    };
    refresh();
    const double baseMs = dashBenchMedianMs(plain);
    const double refreshMs = dashBenchMedianMs(refresh);
    dashBenchPrint("school summary refresh / plain counts and ledger query", refreshMs, baseMs,
                   dashBenchLongestTurnMs(refresh));
}

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    morvik::pinLocalTimeZone();
    QCoreApplication application(argc, argv);
    morvik::benchExecutiveLoad();
    morvik::benchSchoolRefresh();
    return 0;
}
