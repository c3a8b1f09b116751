/*
 * Builds the executive analytics of one school from its records in many modules. Loading turns
 * each count, each paged collection and each sliced attendance count into a step that fills one
 * shared set of reads, with one step call per turn of the event loop. When every step is done, the
 * reads are turned into the dashboards, the period strips and the trends without further database
 * reads. The order matters in two places: the attended marks use the span found by the count of
 * all marks, and marks are judged against examinations read before them. The first failed read
 * ends the load without a bundle.
 */
#include "app/features/dashboard/data/executive_analytics_service.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/registers/document_pages.h"
#include "app/core/logging/app_log.h"
#include "app/core/reporting/report_value.h"
#include "app/core/utils/date_time_text.h"

#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/attendance/domain/attendance_record.h"
#include "app/features/dashboard/data/dashboard_collections.h"
#include "app/features/dashboard/data/dated_count_slices.h"
#include "app/features/dashboard/data/exam_mark_judge.h"
#include "app/features/dashboard/data/school_record_counts.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/hr/data/hr_collections.h"
#include "app/features/inventory/data/inventory_collections.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "app/features/transport/data/transport_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QStringList>

#include <deque>
#include <initializer_list>
#include <map>

namespace morvik {

namespace {

const QString executiveModule = QStringLiteral("executive_analytics");
const QString executiveSchoolField = QStringLiteral("schoolId");

// The inventory keeps its records under the school's document, not filtered by a field.
bool executiveUnderSchool(const QString& collection) {
    return collection == collections::inventoryItems || collection == collections::inventoryTransactions ||
           collection == collections::purchaseEntries;
}

// The school's documents of a collection, or the reason there are none to ask for.
PlatformResult<Query> executiveSchoolQuery(const DocumentDatabase& documents, const QString& collection,
                                           const QString& schoolId) {
    if (!executiveUnderSchool(collection))
        return documents.collection(collection).whereEqualTo(executiveSchoolField, schoolId);
    // The id becomes a segment of a document path here, where a slash would separate segments, so
    // such an id is answered as an error before a path is built.
    if (schoolId.contains(QLatin1Char('/')))
        return PlatformError(QStringLiteral("invalid-argument"), QStringLiteral("a school id holds \"/\""));
    // Converted to a plain Query so that both ways of keeping records answer the same type.
    return Query(documents.collection(collections::schools).doc(schoolId).collection(collection));
}

// Gives the first of the fields that is not null, in the order listed. A stored zero counts as
// present: with pendingAmount 0 and balance 50 the answer is 0. The result refers into the row, so
// it must not be kept longer than the row lives.
const Json& executiveFirstPresent(const Json& row, std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
        const Json& value = reportField(row, field);
        if (!value.is_null()) return value;
    }
    static const Json none;
    return none;
}

// A value that does not read as a number adds 0 to a sum.
double executiveNumber(const Json& value) {
    return reportReal(value).value_or(0.0);
}

// Adds every listed field of every row, unlike executiveFirstPresent, which picks one: a row with
// fine 10 and fineAmount 5 adds 15.
double executiveSum(const std::vector<Json>& rows, std::initializer_list<const char*> fields) {
    ReportSum sum;
    for (const Json& row : rows)
        for (const char* field : fields)
            sum.add(executiveNumber(reportField(row, field)));
    return sum.value();
}

// Only a stored boolean true passes; the number 1 and the text "true" do not.
bool executiveIsTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

// What one load has read so far: counts by collection, every document of the collections whose figures are
// sums or tests of fields, the school's students and stock, and the counts of students' attendance marks.
struct ExecutiveReads {
    std::map<QString, qint64> counts;
    std::map<QString, std::vector<Json>> rows;
    // For the stock, `of` becomes the number of assets and `count` the number low in stock.
    SchoolRecordCount students, lowStock;
    qint64 studentMarks = 0, attendedMarks = 0;
    std::map<QString, qint64> marksInWindow;                  // by window name
    std::optional<std::pair<QDateTime, QDateTime>> marksSpan; // the days the students' marks are dated on
    std::vector<AnalyticsTrendPoint> attendanceTrend;
    // Holds the examinations once their step is over; the marks step that follows looks them up
    // here.
    ExamMarkJudge examinations;
    std::vector<AnalyticsJudgedMark> judgedMarks;

    qint64 countOf(const QString& name) const {
        const auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    // Answers a reference to a shared empty list when nothing was kept for the name, as for a
    // collection without documents, so the loops below need no check of their own.
    const std::vector<Json>& rowsOf(const QString& name) const {
        static const std::vector<Json> none;
        const auto found = rows.find(name);
        return found == rows.end() ? none : found->second;
    }
};

// Must stay above the list that uses it, as objects in one file are initialised from top to
// bottom.
const QString executivePromotionRuns = collections::studentPromotionRuns;
// The collections counted whole; "staffs" of the overview is the landed staff register.
const QStringList executiveCounted{
    collections::teachers,          collections::staff,           collections::admissions,
    collections::hrEmployees,       collections::hrDepartments,   collections::libraryBooks,
    collections::transportVehicles, collections::transportRoutes, collections::transportAssignments,
    collections::examinations,      collections::notices,         executivePromotionRuns};
// The collections read whole, a page a turn, for their sums and the tests of their fields.
const QStringList executiveRead{collections::feePayments,         collections::feeLedgers,
                                collections::hrLeaveRequests,     collections::hrPayslips,
                                collections::libraryTransactions, collections::inventoryTransactions,
                                collections::purchaseEntries,     collections::inventoryItems,
                                collections::communicationLogs,   collections::accountingTransactions,
                                collections::finJournalEntries,   collections::transportMaintenance,
                                collections::hrEmployees};
constexpr int executiveTrendDays = 14;

// The period strip of one window.
Json executiveStrip(const ExecutiveAnalyticsEngine& engine, const ExecutiveReads& reads, const QString& name,
                    const QDateTime& generatedAt) {
    // The window comes from the same name and time as in the attendance steps, so fees and marks
    // of a strip cover the same period.
    const AnalyticsWindow window = engine.periodWindow(name, generatedAt);
    ReportSum fees;
    for (const Json& row : reads.rowsOf(collections::feePayments))
        if (engine.inWindow(engine.parseDate(executiveFirstPresent(row, {"paymentDate", "date", "createdAt"})),
                            window.start, window.end))
            fees.add(executiveNumber(reportField(row, "amount")));
    const auto events = reads.marksInWindow.find(name);
    return Json{{"fee_collection", fees.value()},
                {"attendance_events", events == reads.marksInWindow.end() ? 0 : events->second}};
}

// The eight maps, the strips and the trends of what a load has read.
ExecutiveAnalyticsBundle executiveBundleOf(const ExecutiveAnalyticsEngine& engine, const ExecutiveReads& reads,
                                           const QDateTime& generatedAt, const QString& period, const Json& kpiValues) {
    namespace c = collections;
    // The whole status must equal one of the texts, unlike the tests by part of a text used for
    // accounts and the library.
    const auto statusIs = [](const Json& row, const char* field, std::initializer_list<const char*> texts) {
        const QString status = reportStatusText(reportField(row, field));
        for (const char* text : texts)
            if (status == QLatin1String(text)) return true;
        return false;
    };

    const std::vector<Json>& payments = reads.rowsOf(c::feePayments);
    const double feesCollected = executiveSum(payments, {"amount"});
    // One figure per ledger: the first field present is taken, so a ledger holding both
    // pendingAmount and balance is not added twice.
    ReportSum outstanding;
    for (const Json& row : reads.rowsOf(c::feeLedgers))
        outstanding.add(
            executiveNumber(executiveFirstPresent(row, {"pendingAmount", "balance", "outstanding", "amountDue"})));
    const double attendancePct = engine.pct(reads.attendedMarks, reads.studentMarks);

    ReportSum expenses;
    ReportSum otherIncome;
    for (const Json& row : reads.rowsOf(c::accountingTransactions)) {
        const QString type = reportStatusText(reportField(row, "type"));
        const double amount = executiveNumber(reportField(row, "amount"));
        // The expense test comes first and a row adds to one sum at most. A type that matches
        // neither, such as transfer, is passed over.
        if (type.contains(QLatin1String("expense")) || type == QLatin1String("debit"))
            expenses.add(amount);
        else if (type.contains(QLatin1String("income")) || type == QLatin1String("credit"))
            otherIncome.add(amount);
    }
    // Journal entries carry both totals, so one entry can add to both sums, on top of the plain
    // transactions.
    for (const Json& row : reads.rowsOf(c::finJournalEntries)) {
        expenses.add(executiveNumber(reportField(row, "expenseTotal")));
        otherIncome.add(executiveNumber(reportField(row, "incomeTotal")));
    }
    // Revenue is fees plus other income: 50000 in fees and 8000 in other income make 58000.
    ReportSum revenueSum;
    revenueSum.add(feesCollected);
    revenueSum.add(otherIncome.value());
    const double revenue = revenueSum.value();

    const AnalyticsExamOutcomes exams = engine.examOutcomes(reads.judgedMarks);
    const qint64 students = reads.students.count;
    const qint64 promotionRuns = reads.countOf(executivePromotionRuns);
    // Without students the runs are measured against themselves, so 3 runs are passed as 3 of 3;
    // with 120 students they are passed as 3 of 120.
    const double promotionPct = engine.pct(promotionRuns, students > 0 ? students : promotionRuns);

    const std::vector<Json>& leaves = reads.rowsOf(c::hrLeaveRequests);
    const qint64 pendingLeaves =
        engine.countWhere(leaves, [&](const Json& row) { return statusIs(row, "status", {"pending"}); });
    const qint64 approvedLeaves =
        engine.countWhere(leaves, [&](const Json& row) { return statusIs(row, "status", {"approved"}); });
    const qint64 employees = reads.countOf(c::hrEmployees);
    const qint64 activeEmployees = engine.countWhere(reads.rowsOf(c::hrEmployees), [](const Json& row) {
        // An employee without a status counts as active, and so does one with any status other
        // than the two excluded below.
        const Json& status = reportField(row, "status");
        const QString text = status.is_null() ? QStringLiteral("active") : reportStatusText(status);
        return text != QLatin1String("inactive") && text != QLatin1String("terminated");
    });

    qint64 issues = 0, returns = 0, overdue = 0;
    for (const Json& row : reads.rowsOf(c::libraryTransactions)) {
        const Json& status = reportField(row, "status");
        // The type stands in only when there is no status, so a row of type issue with status
        // returned counts as a return and not as an issue.
        const QString text = reportStatusText(status.is_null() ? reportField(row, "type") : status);
        if (text.contains(QLatin1String("issue")) || text == QLatin1String("out")) ++issues;
        if (text.contains(QLatin1String("return"))) ++returns;
        // Overdue looks at the status itself, never the type, and a row with both the status and
        // the flag adds one.
        if (reportStatusText(status) == QLatin1String("overdue") || executiveIsTrue(reportField(row, "isOverdue")))
            ++overdue;
    }
    const double fines = executiveSum(reads.rowsOf(c::libraryTransactions), {"fine", "fineAmount"});

    const qint64 vehicles = reads.countOf(c::transportVehicles);
    const qint64 assignments = reads.countOf(c::transportAssignments);
    // Each vehicle counts for 40 places: 3 vehicles and 30 assignments give an occupancy of 30 out
    // of 120. Without vehicles the assignments are their own capacity, so the share is taken of
    // the same number.
    const qint64 capacity = vehicles > 0 ? vehicles * 40 : assignments;
    const qint64 maintenanceDue = engine.countWhere(reads.rowsOf(c::transportMaintenance), [&](const Json& row) {
        return statusIs(row, "status", {"due", "scheduled", "pending"});
    });

    const std::vector<Json>& items = reads.rowsOf(c::inventoryItems);
    const qint64 warrantyExpiring = engine.countWhere(items, [&](const Json& row) {
        const auto ends = engine.parseDate(executiveFirstPresent(row, {"warrantyExpiry", "warrantyEnd"}));
        if (!ends) return false;
        // Both limits are included. Truncation turns a warranty that ended an hour ago into 0
        // days, still inside, and one that ends in 90 days and 23 hours into 90 days, also inside.
        const qint64 days = generatedAt.secsTo(*ends) / 86400; // whole days, truncated toward zero
        return days >= 0 && days <= 90;
    });
    const qint64 maintenanceItems = engine.countWhere(reads.rowsOf(c::inventoryTransactions), [](const Json& row) {
        return reportStatusText(reportField(row, "type")).contains(QLatin1String("maintain"));
    });
    const double purchaseTotal = executiveSum(reads.rowsOf(c::purchaseEntries), {"total", "amount"});

    const std::vector<Json>& logs = reads.rowsOf(c::communicationLogs);
    const qint64 delivered = engine.countWhere(logs, [&](const Json& row) {
        return statusIs(row, "status", {"delivered", "sent", "success"});
    });
    const qint64 failed = engine.countWhere(logs, [&](const Json& row) {
        return statusIs(row, "status", {"failed", "error"});
    });
    // The flag or the status is enough. A log that is sent and has its flag set counts both as
    // delivered and as read.
    const qint64 readLogs = engine.countWhere(logs, [&](const Json& row) {
        return executiveIsTrue(reportField(row, "read")) || statusIs(row, "status", {"read"});
    });

    ExecutiveAnalyticsBundle bundle;
    bundle.generatedAt = generatedAt;
    bundle.period = period;
    // Designated initialisers must follow the order in which the fields are declared, here and in
    // the calls below.
    bundle.overview = engine.schoolOverview({.admissions = reads.countOf(c::admissions),
                                             .staff = reads.countOf(c::staff),
                                             .students = students,
                                             .teachers = reads.countOf(c::teachers),
                                             .attendancePct = attendancePct,
                                             .expenses = expenses.value(),
                                             .feeCollection = feesCollected,
                                             .feeOutstanding = outstanding.value(),
                                             .revenue = revenue});
    // Both performance figures take the average of the judged marks, and the attendance trend
    // takes the same percentage as the overview.
    bundle.academic = engine.academicDashboard({.examCount = reads.countOf(c::examinations),
                                                .attendanceTrendPct = attendancePct,
                                                .classPerformance = exams.average,
                                                .failPct = exams.failPct,
                                                .passPct = exams.passPct,
                                                .promotionPct = promotionPct,
                                                .subjectPerformance = exams.average});
    // Cash in holds the fees alone, while income also includes the other income of the accounts;
    // cash out and expenses are the same sum.
    bundle.financial = engine.financialDashboard({.cashIn = feesCollected,
                                                  .cashOut = expenses.value(),
                                                  .expenses = expenses.value(),
                                                  .feeCollection = feesCollected,
                                                  .income = revenue,
                                                  .outstanding = outstanding.value()});
    bundle.hr = engine.hrDashboard({.activeEmployees = activeEmployees,
                                    .approvedLeaves = approvedLeaves,
                                    .departments = reads.countOf(c::hrDepartments),
                                    .employees = employees,
                                    .pendingLeaves = pendingLeaves,
                                    .payrollTotal = executiveSum(reads.rowsOf(c::hrPayslips), {"netPay"})});
    bundle.library = engine.libraryDashboard({.books = reads.countOf(c::libraryBooks),
                                              .issues = issues,
                                              .overdue = overdue,
                                              .returns = returns,
                                              .fines = fines});
    bundle.transport = engine.transportDashboard({.activeRoutes = reads.countOf(c::transportRoutes),
                                                  .assignments = assignments,
                                                  .maintenanceDue = maintenanceDue,
                                                  .vehicles = vehicles,
                                                  .occupancyPct = engine.pct(assignments, capacity)});
    bundle.inventory = engine.inventoryDashboard({.assets = reads.lowStock.of,
                                                  .lowStock = reads.lowStock.count,
                                                  .maintenanceItems = maintenanceItems,
                                                  .warrantyExpiring = warrantyExpiring,
                                                  .purchaseTotal = purchaseTotal});
    const qint64 notices = reads.countOf(c::notices);
    // Every communication log counts as a broadcast, whatever its status.
    bundle.communication = engine.communicationDashboard({.broadcasts = qint64(logs.size()),
                                                          .delivered = delivered,
                                                          .failed = failed,
                                                          .notices = notices,
                                                          .reads = readLogs,
                                                          .unread = notices});
    // Of the snapshot only this one figure is used; without it the overview keeps what the engine
    // gave.
    if (kpiValues.is_object() && kpiValues.contains("local_db_students"))
        bundle.overview["local_db_students"] = kpiValues["local_db_students"];

    bundle.daily = executiveStrip(engine, reads, QStringLiteral("daily"), generatedAt);
    bundle.weekly = executiveStrip(engine, reads, QStringLiteral("weekly"), generatedAt);
    bundle.monthly = executiveStrip(engine, reads, QStringLiteral("monthly"), generatedAt);
    // The fee trend is built from the rows already read, whereas the attendance trend was counted
    // day by day in steps of its own.
    bundle.trends[QStringLiteral("fees")] = engine.trendSeries(payments, QStringLiteral("paymentDate"));
    bundle.trends[QStringLiteral("attendance")] = reads.attendanceTrend;
    return bundle;
}

} // namespace

ExecutiveAnalyticsService::ExecutiveAnalyticsService(std::shared_ptr<const DocumentDatabase> documents,
                                                     const Clock& clock, ExecutiveKpiSnapshotSource kpiSnapshot)
    : documents_(std::move(documents)), clock_(clock), kpiSnapshot_(std::move(kpiSnapshot)) {}

namespace {

// One read of a load: true once it is over, false when it has more to read on a later turn.
using ExecutiveStep = std::function<PlatformResult<bool>(ExecutiveReads&)>;

Json executiveRowOf(const DocumentSnapshot& document) {
    // Timestamps become ISO-8601 text with their microseconds, so dates stored in either form
    // reach the figures as text.
    const auto isoText = [](const Timestamp& time) {
        return Json(toStd(isoDateTimeText(time.toDateTime(), time.extraMicroseconds())));
    };
    Json row = documentMapToJson(document.data(), isoText);
    // Set last so that the document's own id replaces any stored field called id.
    row["id"] = toStd(document.id());
    return row;
}

ExecutiveStep executiveCountStep(std::shared_ptr<const DocumentDatabase> documents, QString collection,
                                 QString schoolId) {
    // Everything is captured by value, since the step runs on a later turn, after the caller has
    // returned. One call ends it, so it answers true at once.
    return [documents, collection, schoolId](ExecutiveReads& reads) -> PlatformResult<bool> {
        const PlatformResult<Query> query = executiveSchoolQuery(*documents, collection, schoolId);
        if (!query) return query.error();
        const PlatformResult<qint64> counted = query->count();
        if (!counted) return counted.error();
        reads.counts[collection] = *counted;
        return true;
    };
}

// Every document of the school in `collection`, a page a turn in document id order, handed to `take`.
ExecutiveStep executiveEachStep(std::shared_ptr<const DocumentDatabase> documents, QString collection, QString schoolId,
                                std::function<void(ExecutiveReads&, const DocumentSnapshot&)> take) {
    // The pager must survive between turns. It sits behind a shared pointer, as copies of a
    // std::function copy the closure and would otherwise each have a pager of their own.
    auto pages = std::make_shared<std::optional<DocumentPages>>();
    return [documents, collection, schoolId, pages, take](ExecutiveReads& reads) -> PlatformResult<bool> {
        // Made on the first turn, so a query that cannot be built shows up as a failed read like
        // any other.
        if (!*pages) {
            const PlatformResult<Query> query = executiveSchoolQuery(*documents, collection, schoolId);
            if (!query) return query.error();
            pages->emplace(*query);
        }
        const PlatformResult<QuerySnapshot> page = (*pages)->next();
        if (!page) return page.error();
        for (const DocumentSnapshot& document : *page)
            take(reads, document);
        // False keeps this step current, and the next turn reads the next page.
        return (*pages)->finished();
    };
}

// Every document of the school in `collection`, a page a turn, kept as its row.
ExecutiveStep executivePagesStep(std::shared_ptr<const DocumentDatabase> documents, QString collection,
                                 QString schoolId) {
    // The collection is copied, not moved: the lambda beside it needs the name too, and the order
    // in which arguments are evaluated is not fixed.
    return executiveEachStep(std::move(documents), collection, std::move(schoolId),
                             [collection](ExecutiveReads& reads, const DocumentSnapshot& document) {
                                 reads.rows[collection].push_back(executiveRowOf(document));
                             });
}

// The school's students' attendance marks (staff marks are left out).
Query executiveStudentMarks(const DocumentDatabase& documents, const QString& schoolId) {
    return documents.collection(collections::attendance)
        .whereEqualTo(executiveSchoolField, schoolId)
        .whereEqualTo(QStringLiteral("targetType"), attendanceStudentTarget);
}

// A count made in slices, one read a turn, handed to `take` once whole; `make` gives the slices from what
// the steps before have read.
ExecutiveStep executiveSlicedStep(std::function<DatedCountSlices(const ExecutiveReads&)> make,
                                  std::function<void(ExecutiveReads&, const DatedCountSlices&)> take) {
    auto state = std::make_shared<std::optional<DatedCountSlices>>();
    return [state, make, take](ExecutiveReads& reads) -> PlatformResult<bool> {
        // The slices are made on the step's first turn and not when the steps are planned, because
        // `make` may need what earlier steps have found.
        if (!*state) state->emplace(make(reads));
        const PlatformResult<bool> over = (*state)->step();
        if (!over) return over.error();
        // Called once, after the last slice; until then nothing of a half-made count reaches the
        // reads.
        if (*over) take(reads, **state);
        return *over;
    };
}

// For slices whose span is known at planning time and of which only the total is needed.
ExecutiveStep executiveSlicedStep(DatedCountSlices slices, std::function<void(ExecutiveReads&, qint64)> take) {
    return executiveSlicedStep(
        [slices](const ExecutiveReads&) { return slices; },
        [take](ExecutiveReads& reads, const DatedCountSlices& done) { take(reads, done.total()); });
}

// The attendance reads: every student mark (the span of their dates found first), those present or late
// over that span and each period window, each in slices of a few days; then each of the trend's days
// ending today (the days without marks left out).
void executiveAttendanceSteps(std::vector<ExecutiveStep>& steps,
                              const std::shared_ptr<const DocumentDatabase>& documents, const QString& schoolId,
                              const QDateTime& generatedAt) {
    const Query marks = executiveStudentMarks(*documents, schoolId);
    const QString date = QStringLiteral("date");
    // Has to come before the two steps below, which take their span from it.
    steps.push_back(executiveSlicedStep(
        [marks, date](const ExecutiveReads&) { return DatedCountSlices::wholeHistory(marks, date); },
        [](ExecutiveReads& reads, const DatedCountSlices& all) {
            reads.studentMarks = all.total();
            reads.marksSpan = all.span();
        }));
    // Present and late are counted one after the other into the same sum: 180 present and 12 late
    // make 192 attended.
    for (const AttendanceStatus status : {AttendanceStatus::present, AttendanceStatus::late})
        steps.push_back(executiveSlicedStep(
            [of = marks.whereEqualTo(QStringLiteral("status"), attendanceStatusNames().name(status)),
             date](const ExecutiveReads& reads) {
                // With no dated mark there is no span. The two null times that replace it compare
                // as equal, so the count ends at once with 0.
                const auto span = reads.marksSpan.value_or(std::pair<QDateTime, QDateTime>{});
                return DatedCountSlices::between(of, date, span.first, span.second);
            },
            [](ExecutiveReads& reads, const DatedCountSlices& counted) { reads.attendedMarks += counted.total(); }));
    const ExecutiveAnalyticsEngine engine;
    // The names are also the keys under which executiveStrip looks up its counts; one that differs
    // would show 0 events there.
    for (const char* period : {"daily", "weekly", "monthly"}) {
        const AnalyticsWindow window = engine.periodWindow(QString::fromLatin1(period), generatedAt);
        steps.push_back(
            executiveSlicedStep(DatedCountSlices::between(marks, date, window.start, window.end),
                                [name = QString::fromLatin1(period)](ExecutiveReads& reads, qint64 counted) {
                                    reads.marksInWindow[name] = counted;
                                }));
    }
    const QDate today = generatedAt.date();
    // Goes from the oldest day to today: on 14 May from 1 May, 13 days back, to 14 May itself. The
    // points are appended in this order, so the trend needs no sorting.
    for (int back = executiveTrendDays - 1; back >= 0; --back) {
        // Each day runs from local midnight to the next, which the count excludes, so no mark
        // falls into two days.
        const QDateTime day(today.addDays(-back), QTime(0, 0));
        steps.push_back(executiveSlicedStep(
            DatedCountSlices::between(marks, date, day, day.addDays(1)), [day](ExecutiveReads& reads, qint64 counted) {
                if (counted > 0) reads.attendanceTrend.push_back({calendarDateText(day), double(counted)});
            }));
    }
}

} // namespace

// A bundle with the time and the period set and each dashboard computed from default inputs. The
// strips and the trends are left as a new bundle has them.
ExecutiveAnalyticsBundle ExecutiveAnalyticsService::zeroBundle(const QString& period) const {
    ExecutiveAnalyticsBundle bundle;
    bundle.generatedAt = clock_.now();
    bundle.period = period;
    bundle.overview = engine_.schoolOverview({});
    bundle.academic = engine_.academicDashboard({});
    bundle.financial = engine_.financialDashboard({});
    bundle.hr = engine_.hrDashboard({});
    bundle.library = engine_.libraryDashboard({});
    bundle.transport = engine_.transportDashboard({});
    bundle.inventory = engine_.inventoryDashboard({});
    bundle.communication = engine_.communicationDashboard({});
    return bundle;
}

QFuture<FailureOr<ExecutiveAnalyticsBundle>> ExecutiveAnalyticsService::load(const QString& period,
                                                                             const QString& schoolId) const {
    // Checked before the database, so without a school the zero figures are answered even when no
    // records are open.
    if (schoolId.isEmpty()) return QtFuture::makeReadyFuture(FailureOr<ExecutiveAnalyticsBundle>(zeroBundle(period)));
    if (!documents_)
        return QtFuture::makeReadyFuture(
            FailureOr<ExecutiveAnalyticsBundle>(ServerFailure(QStringLiteral("The school's records are not open"))));
    // One read per turn: the counts, the students and the stock, the attendance counts, then every page of
    // the collections read whole; the figures once all are in. The steps hold the database themselves: a
    // load outlives no reader, but may outlive the service.
    std::shared_ptr<const DocumentDatabase> documents = documents_;
    // Read once: the windows, the trend's days and the warranty test then share one moment,
    // however many turns the load takes.
    const QDateTime generatedAt = clock_.now();
    std::vector<ExecutiveStep> steps;
    for (const QString& name : executiveCounted)
        steps.push_back(executiveCountStep(documents, name, schoolId));
    // Uses the same on-roll count as the summary refresh, so both show students by one rule.
    steps.push_back([documents, schoolId](ExecutiveReads& reads) -> PlatformResult<bool> {
        const auto students = SchoolRecordCounts(*documents).studentsOnRoll(schoolId).all();
        if (!students) return students.error();
        reads.students = *students;
        return true;
    });
    steps.push_back([documents, schoolId](ExecutiveReads& reads) -> PlatformResult<bool> {
        const auto low = SchoolRecordCounts(*documents).lowStockItems(schoolId).all();
        if (!low) return low.error();
        reads.lowStock = *low;
        return true;
    });
    executiveAttendanceSteps(steps, documents, schoolId, generatedAt);
    // These rows stay in memory until the bundle is built. A large collection takes as many turns
    // as it has pages.
    for (const QString& name : executiveRead)
        steps.push_back(executivePagesStep(documents, name, schoolId));
    // The examinations, then each subject mark judged against its examination.
    steps.push_back(executiveEachStep(documents, collections::examinations, schoolId,
                                      [](ExecutiveReads& reads, const DocumentSnapshot& examination) {
                                          reads.examinations.addExamination(examination);
                                      }));
    // Must follow the examinations, as a mark whose examination is not known yet is left out. Only
    // the judgement is kept, not the mark's row.
    steps.push_back(executiveEachStep(documents, collections::studentMarks, schoolId,
                                      [](ExecutiveReads& reads, const DocumentSnapshot& mark) {
                                          if (const auto judged = reads.examinations.judge(mark))
                                              reads.judgedMarks.push_back(judged->judged);
                                      }));
    // Shared by the stepping function and the one that makes the result, and kept alive by them
    // after this function has returned.
    struct Load {
        ExecutiveReads reads;
        std::vector<ExecutiveStep> steps;
        // Index of the step to call; it never passes the end, as the stepping stops once it equals
        // the number of steps.
        size_t next = 0;
        std::optional<PlatformError> error;
    };
    auto state = std::make_shared<Load>();
    state->steps = std::move(steps);
    return stepPerTurnFuture<ExecutiveAnalyticsBundle>(
        [state] {
            const PlatformResult<bool> over = state->steps[state->next](state->reads);
            if (!over) {
                // Answering true ends the stepping with the remaining steps not run; the stored
                // error makes the result function answer a failure.
                state->error = over.error();
                return true;
            }
            // A step that has more to read keeps its place and is called again on the next turn.
            if (*over) ++state->next;
            return state->next == state->steps.size();
        },
        [state, period, schoolId, generatedAt, kpiSnapshot = kpiSnapshot_]() -> FailureOr<ExecutiveAnalyticsBundle> {
            if (state->error) {
                AppLog::warn(QStringLiteral("read failed"), Json{{"error", toStd(state->error->message())}},
                             executiveModule);
                return failureOf(*state->error);
            }
            Json kpis = Json::object();
            // Everything thrown by the snapshot source is caught, so it can cost the load one
            // figure but not the bundle.
            try {
                if (kpiSnapshot) kpis = kpiSnapshot(schoolId);
            } catch (...) {
                kpis = Json::object(); // the snapshot is optional: none when it cannot be had
            }
            return executiveBundleOf(ExecutiveAnalyticsEngine(), state->reads, generatedAt, period, kpis);
        });
}

} // namespace morvik
