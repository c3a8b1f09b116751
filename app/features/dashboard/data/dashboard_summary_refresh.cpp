/*
 * Recomputes the stored dashboard summaries of one school, of the platform, or of both, as far as
 * the user's permissions allow. The entry point fills a queue with small steps, the school's first
 * and then the platform's, and runs one per turn of the event loop. The steps share one run
 * object: reads leave counts, sums and page cursors in it, and write steps queued after them turn
 * these into documents. A step with another page to read puts itself back at the front, and a
 * failed step removes what is left of its own part only.
 */
#include "app/features/dashboard/data/dashboard_summary_refresh.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/logging/app_log.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/reporting/executive_analytics_engine.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money.h"

#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/dashboard/data/dashboard_collections.h"
#include "app/features/dashboard/data/school_record_counts.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "morvik/platform/collection_names.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QHash>

#include <deque>

namespace morvik {

namespace {

const QString refreshSchoolField = QStringLiteral("schoolId");
const QString refreshModule = QStringLiteral("dashboard");
constexpr qint64 refreshActivityColor = 0xff3f51b5;
constexpr qint64 refreshActivityBackground = 0xffe8eaf6;

enum class RefreshPart { school, platform };

// One refresh: its steps (each one read or write), what they have found so far and the first failure.
struct RefreshRun {
    DashboardRefreshSources sources;
    // Steps run from the front. Each carries its part, so that a failure can drop the waiting
    // steps of that part and leave the other's.
    std::deque<std::pair<RefreshPart, std::function<FailureOr<void>()>>> steps;
    std::optional<Failure> failure;
    // Set once before the steps are planned, so that the day, the month and the updatedAt fields
    // agree even when a refresh runs past midnight.
    QDateTime now;

    QString schoolId;
    QString schoolName;
    qint64 students = 0, teachers = 0, attendanceTotal = 0, attended = 0;
    Money feesDue, feesPaid;
    // The last ledger of the latest full page; while it is empty, the query starts at the first
    // ledger.
    std::optional<DocumentSnapshot> ledgerCursor;

    Json tenants = Json::object();
    qint64 users = 0, newSchools = 0;
    std::vector<QString> schoolIds;
    std::optional<DocumentSnapshot> schoolCursor;
    size_t nextSchool = 0;

    DocumentDatabase& db() const { return *sources.documents; }
    void then(RefreshPart part, std::function<FailureOr<void>()> step) { steps.emplace_back(part, std::move(step)); }
    // A step that runs again on the next turn (the next page), before the part's later steps.
    void again(RefreshPart part, std::function<FailureOr<void>()> step) { steps.emplace_front(part, std::move(step)); }
};

FailureOr<qint64> refreshCount(const Query& query) {
    return asFailureOr(query.count());
}

// An amount that is missing or not stored as a number counts as a default Money, so one odd ledger
// does not fail the whole sum.
Money refreshAmount(const DocumentSnapshot& document, const char* field) {
    const DocumentValue value = document.get(QString::fromLatin1(field));
    return value.isNumber() ? Money::fromRupees(value.toNumber()) : Money();
}

// Only an integer is taken: 12 gives 12, while 12.5, a text or an absent key gives 0.
qint64 refreshWhole(const Json& figures, const char* key) {
    const auto found = figures.find(key);
    return found != figures.end() && found->is_number_integer() ? found->get<qint64>() : 0;
}

// The newest audit entries as activities under their own ids, of one school or of the platform.
FailureOr<void> refreshActivities(const RefreshRun& run, const std::optional<QString>& schoolId,
                                  const QString& collection) {
    if (!run.sources.audit) return ServerFailure(QStringLiteral("The audit trail is not open"));
    auto entries = run.sources.audit->newestEntries(schoolId, DashboardSummaryRefresh::activityCount);
    if (!entries) return entries.failure();
    if (entries->empty()) return {};
    // One batch means a single commit for all entries. The school id is taken from each entry and
    // not from the filter, which keeps it on the platform's activities too.
    WriteBatch batch = run.db().batch();
    for (const AuditEntry& entry : *entries)
        batch.set(run.db().collection(collection).doc(entry.id),
                  {{refreshSchoolField, entry.log.schoolId},
                   {"iconCodePoint", activityIconForModule(entry.log.module)},
                   {"colorValue", refreshActivityColor},
                   {"bgColorValue", refreshActivityBackground},
                   {"title", entry.log.action},
                   {"description", entry.log.details},
                   {"module", entry.log.module},
                   {"timestamp", Timestamp::fromDateTime(entry.log.timestamp)}});
    return asFailureOr(batch.commit());
}

// Queues the school's steps. The school id and the time must be set before this call, as the day's
// bounds are worked out here. The figures are written after every read they use, and the
// activities come last, so a failing audit trail still leaves the figures written.
void planSchoolPart(const std::shared_ptr<RefreshRun>& run) {
    RefreshRun& r = *run;
    r.then(RefreshPart::school, [run]() -> FailureOr<void> {
        const auto counted = SchoolRecordCounts(run->db()).studentsOnRoll(run->schoolId).all();
        if (!counted) return failureOf(counted.error());
        run->students = counted->count;
        return {};
    });
    r.then(RefreshPart::school, [run]() -> FailureOr<void> {
        auto counted =
            refreshCount(run->db().collection(collections::teachers).whereEqualTo(refreshSchoolField, run->schoolId));
        if (!counted) return counted.failure();
        run->teachers = *counted;
        return {};
    });
    r.then(RefreshPart::school, [run]() -> FailureOr<void> {
        auto document = run->db().collection(collections::schools).doc(run->schoolId).get();
        if (!document) return failureOf(document.error());
        const DocumentValue name = document->get(QStringLiteral("name"));
        const DocumentValue registered = document->get(QStringLiteral("schoolName"));
        run->schoolName = name.isText() ? name.toText() : registered.isText() ? registered.toText() : QString();
        return {};
    });
    // Today's marks of students (staff marks are a rate of their own), stored with a timestamp or as
    // ISO-8601 text: all of them, and those present or late.
    const QDateTime dayStart(r.now.date(), QTime(0, 0));
    const QString dayText = calendarDateText(dayStart);
    // Captures by value because the steps call it after this function has returned. A stored date
    // has one form, so a mark falls under one of the two queries and adding their counts counts it
    // once.
    const auto dayQueries = [run, dayStart, dayText] {
        const Query base = run->db()
                               .collection(collections::attendance)
                               .whereEqualTo(refreshSchoolField, run->schoolId)
                               .whereEqualTo(QStringLiteral("targetType"), attendanceStudentTarget);
        // The timestamp range excludes the next midnight. The text range matches by prefix: U+F8FF
        // sorts after the characters of ISO-8601 text, so for a day text of 2024-05-03 the value
        // 2024-05-03T09:15 lies inside and 2024-05-04 outside.
        return std::vector<Query>{
            base.whereGreaterThanOrEqualTo(QStringLiteral("date"), Timestamp::fromDateTime(dayStart))
                .whereLessThan(QStringLiteral("date"), Timestamp::fromDateTime(dayStart.addDays(1))),
            base.whereGreaterThanOrEqualTo(QStringLiteral("date"), dayText)
                .whereLessThanOrEqualTo(QStringLiteral("date"), dayText + QChar(0xF8FF))};
    };
    // Every step adds onto shared totals: 20 present as timestamps, 5 present as text and 3 late
    // as text make 28 attended.
    for (size_t form = 0; form < 2; ++form) {
        for (const char* status : {"", "present", "late"}) {
            // The status pointer may be kept for later because string literals live as long as the
            // program.
            r.then(RefreshPart::school, [run, dayQueries, form, status]() -> FailureOr<void> {
                Query query = dayQueries()[form];
                if (*status) query = query.whereEqualTo(QStringLiteral("status"), QString::fromLatin1(status));
                auto counted = refreshCount(query);
                if (!counted) return counted.failure();
                (*status ? run->attended : run->attendanceTotal) += *counted;
                return {};
            });
        }
    }
    // The page step lives in a shared function so that it can queue itself again. It holds itself
    // only weakly, as a strong pointer inside its own closure would be a cycle that never frees it
    // or the run. The queued step holds the strong pointer, so the lock succeeds while the step
    // runs.
    auto page = std::make_shared<std::function<FailureOr<void>()>>();
    *page = [run, weak = std::weak_ptr<std::function<FailureOr<void>()>>(page)]() -> FailureOr<void> {
        // Ordering by document id gives the pages a fixed order, which the cursor needs to go on
        // where the last page ended.
        Query query = run->db()
                          .collection(collections::feeLedgers)
                          .whereEqualTo(refreshSchoolField, run->schoolId)
                          .orderByDocumentId()
                          .limit(DashboardSummaryRefresh::pageSize);
        if (run->ledgerCursor) query = query.startAfter(*run->ledgerCursor);
        auto ledgers = query.get();
        if (!ledgers) return failureOf(ledgers.error());
        for (const DocumentSnapshot& ledger : *ledgers) {
            run->feesDue += refreshAmount(ledger, "totalAmount");
            run->feesPaid += refreshAmount(ledger, "paidAmount");
        }
        // A full page may have more behind it; a shorter one is the last. With 1200 ledgers the
        // pages hold 500, 500 and 200; with exactly 1000 a third, empty page ends the reading.
        if (ledgers->size() == DashboardSummaryRefresh::pageSize) {
            run->ledgerCursor = ledgers->documents().back();
            // Goes to the front so that the figures step waits until the last ledger has been
            // added.
            if (auto next = weak.lock()) run->again(RefreshPart::school, [next] { return (*next)(); });
        }
        return {};
    };
    r.then(RefreshPart::school, [page] { return (*page)(); });
    r.then(RefreshPart::school, [run]() -> FailureOr<void> {
        const ExecutiveAnalyticsEngine engine;
        // Both fee sums are given in paise, so the unit drops out of the rate. The merge leaves
        // alone the fields of the summary that are not named here.
        const DocumentMap figures{{"schoolName", run->schoolName},
                                  {"totalStudents", run->students},
                                  {"totalTeachers", run->teachers},
                                  {"todayAttendanceRate", engine.pct(run->attended, run->attendanceTotal)},
                                  {"feeCollectionRate", engine.pct(run->feesPaid.paise(), run->feesDue.paise())},
                                  {"updatedAt", Timestamp::fromDateTime(run->now)}};
        return asFailureOr(
            run->db().collection(collections::schoolStats).doc(run->schoolId).set(figures, SetOptions::merged()));
    });
    r.then(RefreshPart::school, [run] { return refreshActivities(*run, run->schoolId, collections::activities); });
}

// Queues the platform's steps. The summary document is written before the schools are listed and
// counted, so a failure among the schools leaves it in place.
void planPlatformPart(const std::shared_ptr<RefreshRun>& run) {
    RefreshRun& r = *run;
    r.then(RefreshPart::platform, [run]() -> FailureOr<void> {
        // An empty function would throw when called, so its absence is answered as a failure of
        // this part.
        if (!run->sources.platformAnalytics) return ServerFailure(QStringLiteral("The tenants cannot be read"));
        auto figures = run->sources.platformAnalytics();
        if (!figures) return figures.failure();
        run->tenants = *figures;
        return {};
    });
    r.then(RefreshPart::platform, [run]() -> FailureOr<void> {
        auto counted = refreshCount(run->db().collection(collections::users));
        if (!counted) return counted.failure();
        run->users = *counted;
        return {};
    });
    r.then(RefreshPart::platform, [run]() -> FailureOr<void> {
        // The month begins at local midnight of its first day: a run on 17 May counts the tenants
        // created since 1 May 00:00.
        const QDate today = run->now.date();
        const QDateTime monthStart(QDate(today.year(), today.month(), 1), QTime(0, 0));
        auto counted = refreshCount(
            run->db()
                .collection(collections::saasTenants)
                .whereGreaterThanOrEqualTo(QStringLiteral("createdAt"), Timestamp::fromDateTime(monthStart)));
        if (!counted) return counted.failure();
        run->newSchools = *counted;
        return {};
    });
    r.then(RefreshPart::platform, [run]() -> FailureOr<void> {
        // Deleted tenants are taken off the total: 40 with 3 deleted gives 37. A figure that is
        // absent counts as 0.
        const qint64 total = refreshWhole(run->tenants, "totalTenants") - refreshWhole(run->tenants, "deletedTenants");
        // Tenants have no trial state; revenue and growth have no source and are not written.
        const DocumentMap summary{{"totalSchools", total},
                                  {"activeSchools", refreshWhole(run->tenants, "activeTenants")},
                                  {"suspendedSchools", refreshWhole(run->tenants, "suspendedTenants")},
                                  {"trialSchools", 0},
                                  {"totalUsers", run->users},
                                  {"newSchoolsThisMonth", run->newSchools},
                                  {"updatedAt", Timestamp::fromDateTime(run->now)}};
        return asFailureOr(run->db()
                               .collection(collections::platformStats)
                               .doc(QStringLiteral("summary"))
                               .set(summary, SetOptions::merged()));
    });
    auto schools = std::make_shared<std::function<FailureOr<void>()>>();
    *schools = [run, weak = std::weak_ptr<std::function<FailureOr<void>()>>(schools)]() -> FailureOr<void> {
        Query query =
            run->db().collection(collections::schools).orderByDocumentId().limit(DashboardSummaryRefresh::pageSize);
        if (run->schoolCursor) query = query.startAfter(*run->schoolCursor);
        auto page = query.get();
        if (!page) return failureOf(page.error());
        for (const DocumentSnapshot& school : *page)
            run->schoolIds.push_back(school.id());
        if (page->size() == DashboardSummaryRefresh::pageSize) {
            run->schoolCursor = page->documents().back();
            if (auto next = weak.lock()) run->again(RefreshPart::platform, [next] { return (*next)(); });
        }
        return {};
    };
    r.then(RefreshPart::platform, [schools] { return (*schools)(); });
    // Each school's counts, one school a turn, merged into its summary.
    auto counts = std::make_shared<std::function<FailureOr<void>()>>();
    *counts = [run, weak = std::weak_ptr<std::function<FailureOr<void>()>>(counts)]() -> FailureOr<void> {
        // The step is queued even when no school was found, so the index is checked before it is
        // used.
        if (run->nextSchool >= run->schoolIds.size()) return {};
        // The index moves on before the reads. With three schools it goes 1, 2, 3, and at 3 the
        // step no longer queues itself.
        const QString school = run->schoolIds[run->nextSchool++];
        const auto students = SchoolRecordCounts(run->db()).studentsOnRoll(school).all();
        if (!students) return failureOf(students.error());
        auto teachers =
            refreshCount(run->db().collection(collections::teachers).whereEqualTo(refreshSchoolField, school));
        if (!teachers) return teachers.failure();
        // Writes just the two counts. Merging is what keeps the rates and the name that the school
        // part stores in the same document.
        auto written =
            run->db()
                .collection(collections::schoolStats)
                .doc(school)
                .set({{"totalStudents", students->count}, {"totalTeachers", *teachers}}, SetOptions::merged());
        if (!written) return failureOf(written.error());
        if (run->nextSchool < run->schoolIds.size())
            if (auto next = weak.lock()) run->again(RefreshPart::platform, [next] { return (*next)(); });
        return {};
    };
    r.then(RefreshPart::platform, [counts] { return (*counts)(); });
    r.then(RefreshPart::platform,
           [run] { return refreshActivities(*run, std::nullopt, collections::platformActivities); });
}

} // namespace

qint64 activityIconForModule(const QString& module) {
    // Built once, on the first call. Keys must be written in lower case, since the lookup lowers
    // the module name first: Fees finds fees, but a key with a capital would never be found.
    static const QHash<QString, qint64> icons{
        {QStringLiteral("students"), 0xF7C8},    {QStringLiteral("admissions"), 0xF006A},
        {QStringLiteral("admission"), 0xF006A},  {QStringLiteral("attendance"), 0xF732},
        {QStringLiteral("fees"), 0xF00E1},       {QStringLiteral("payments"), 0xE481},
        {QStringLiteral("accounting"), 0xF02FA}, {QStringLiteral("examination"), 0xF03C0},
        {QStringLiteral("exams"), 0xF03C0},      {QStringLiteral("results"), 0xF03C0},
        {QStringLiteral("users"), 0xF540},       {QStringLiteral("auth"), 0xF540},
        {QStringLiteral("settings"), 0xF540},    {QStringLiteral("saas"), 0xF5F8},
        {QStringLiteral("tenants"), 0xF5F8},     {QStringLiteral("communication"), 0xE22A},
        {QStringLiteral("notices"), 0xE22A},     {QStringLiteral("events"), 0xE23E},
        {QStringLiteral("calendar"), 0xE23E},    {QStringLiteral("timetable"), 0xF719},
        {QStringLiteral("homework"), 0xE0A5},    {QStringLiteral("library"), 0xE0EF},
        {QStringLiteral("teachers"), 0xE491},    {QStringLiteral("staff"), 0xE491},
        {QStringLiteral("hr"), 0xE491},          {QStringLiteral("school_structure"), 0xE559},
        {QStringLiteral("inventory"), 0xE318},
    };
    return icons.value(module.toLower(), 0xE000);
}

// Plans the parts the user may run and steps through them. A part without its permission is left
// out without a failure, so a user with neither gets a successful result and nothing is written.
QFuture<FailureOr<void>> DashboardSummaryRefresh::run(DashboardRefreshSources sources, AppUser user,
                                                      std::optional<QString> schoolId) {
    auto run = std::make_shared<RefreshRun>();
    run->sources = std::move(sources);
    run->now = run->sources.clock ? run->sources.clock->now() : QDateTime::currentDateTime();
    if (run->sources.documents) {
        if (schoolId && !schoolId->isEmpty() && requirePermission(user, AppPermission::dashboardAdminView)) {
            run->schoolId = *schoolId;
            planSchoolPart(run);
        }
        if (requirePermission(user, AppPermission::platformManage)) planPlatformPart(run);
    }
    return stepPerTurnFuture<void>(
        [run] {
            // Nothing was planned, and front() on an empty queue would be undefined.
            if (run->steps.empty()) return true;
            // The step is moved out and removed before it runs, because it may push its next page
            // to the front; removing the front afterwards would drop that page instead.
            auto [part, step] = std::move(run->steps.front());
            run->steps.pop_front();
            if (FailureOr<void> done = step(); !done) {
                AppLog::warn(QStringLiteral("summary refresh failed"),
                             Json{{"part", part == RefreshPart::school ? "school" : "platform"},
                                  {"error", toStd(done.failure().message)}},
                             refreshModule);
                // Later failures are logged but do not replace the first, which is the one
                // answered.
                if (!run->failure) run->failure = done.failure();
                // The rest of this part is dropped, as its writes could rest on figures that were
                // not read. Steps of the other part stay queued.
                std::erase_if(run->steps, [part = part](const auto& pending) { return pending.first == part; });
            }
            return run->steps.empty();
        },
        [run]() -> FailureOr<void> {
            if (run->failure) return *run->failure;
            return {};
        });
}

} // namespace morvik
