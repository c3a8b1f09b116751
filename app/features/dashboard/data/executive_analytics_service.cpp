#include "app/features/dashboard/data/executive_analytics_service.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/logging/app_log.h"
#include "app/core/reporting/report_value.h"
#include "app/core/utils/date_time_text.h"

#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/dashboard/data/dashboard_collections.h"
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
    if (schoolId.contains(QLatin1Char('/')))
        return PlatformError(QStringLiteral("invalid-argument"), QStringLiteral("a school id holds \"/\""));
    return Query(documents.collection(collections::schools).doc(schoolId).collection(collection));
}

void executiveWarn(const QString& message, const QString& collection, const QString& error) {
    AppLog::warn(message, Json{{"collection", toStd(collection)}, {"error", toStd(error)}}, executiveModule);
}

const Json& executiveFirstPresent(const Json& row, std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
        const Json& value = reportField(row, field);
        if (!value.is_null()) return value;
    }
    static const Json none;
    return none;
}

double executiveNumber(const Json& value) {
    return reportReal(value).value_or(0.0);
}

double executiveSum(const std::vector<Json>& rows, std::initializer_list<const char*> fields) {
    ReportSum sum;
    for (const Json& row : rows)
        for (const char* field : fields)
            sum.add(executiveNumber(reportField(row, field)));
    return sum.value();
}

bool executiveIsTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

// What one load has read so far, by collection.
struct ExecutiveReads {
    std::map<QString, qint64> counts;
    std::map<QString, std::vector<Json>> samples;

    qint64 countOf(const QString& name) const {
        const auto found = counts.find(name);
        return found == counts.end() ? 0 : found->second;
    }
    const std::vector<Json>& rowsOf(const QString& name) const {
        static const std::vector<Json> none;
        const auto found = samples.find(name);
        return found == samples.end() ? none : found->second;
    }
};

const QString executivePromotionRuns = collections::studentPromotionRuns;
// The counts made together at the start of a load; "staffs" of the overview is the landed staff register.
const QStringList executiveFirstCounts{collections::students,        collections::teachers,
                                       collections::staff,           collections::admissions,
                                       collections::hrEmployees,     collections::hrDepartments,
                                       collections::libraryBooks,    collections::transportVehicles,
                                       collections::transportRoutes, collections::transportAssignments,
                                       collections::inventoryItems,  collections::examinations,
                                       collections::notices};
const std::vector<std::pair<QString, qint64>> executiveSamples{
    {collections::feePayments, ExecutiveAnalyticsService::sampleLimit},
    {collections::feeLedgers, ExecutiveAnalyticsService::sampleLimit},
    {collections::attendance, ExecutiveAnalyticsService::largeSampleLimit},
    {collections::studentMarks, ExecutiveAnalyticsService::largeSampleLimit},
    {collections::hrLeaveRequests, ExecutiveAnalyticsService::sampleLimit},
    {collections::hrPayslips, ExecutiveAnalyticsService::sampleLimit},
    {collections::libraryTransactions, ExecutiveAnalyticsService::sampleLimit},
    {collections::inventoryTransactions, ExecutiveAnalyticsService::sampleLimit},
    {collections::purchaseEntries, ExecutiveAnalyticsService::sampleLimit},
    {collections::inventoryItems, ExecutiveAnalyticsService::sampleLimit},
    {collections::communicationLogs, ExecutiveAnalyticsService::sampleLimit},
    {collections::accountingTransactions, ExecutiveAnalyticsService::sampleLimit},
    {collections::finJournalEntries, ExecutiveAnalyticsService::sampleLimit},
    {collections::transportMaintenance, ExecutiveAnalyticsService::sampleLimit},
};

// The period strip of one window.
Json executiveStrip(const ExecutiveAnalyticsEngine& engine, const ExecutiveReads& reads,
                    const AnalyticsWindow& window) {
    ReportSum fees;
    for (const Json& row : reads.rowsOf(collections::feePayments))
        if (engine.inWindow(engine.parseDate(executiveFirstPresent(row, {"paymentDate", "date", "createdAt"})),
                            window.start, window.end))
            fees.add(executiveNumber(reportField(row, "amount")));
    const qint64 events = engine.countWhere(reads.rowsOf(collections::attendance), [&engine, &window](const Json& row) {
        return engine.inWindow(engine.parseDate(executiveFirstPresent(row, {"dateKey", "date", "createdAt"})),
                               window.start, window.end);
    });
    return Json{{"fee_collection", fees.value()}, {"attendance_events", events}};
}

// The eight maps, the strips and the trends of what a load has read.
ExecutiveAnalyticsBundle executiveBundleOf(const ExecutiveAnalyticsEngine& engine, const ExecutiveReads& reads,
                                           const QDateTime& generatedAt, const QString& period, const Json& kpiValues) {
    namespace c = collections;
    const auto statusIs = [](const Json& row, const char* field, std::initializer_list<const char*> texts) {
        const QString status = reportStatusText(reportField(row, field));
        for (const char* text : texts)
            if (status == QLatin1String(text)) return true;
        return false;
    };

    const std::vector<Json>& payments = reads.rowsOf(c::feePayments);
    const double feesCollected = executiveSum(payments, {"amount"});
    ReportSum outstanding;
    for (const Json& row : reads.rowsOf(c::feeLedgers))
        outstanding.add(executiveNumber(executiveFirstPresent(row, {"balance", "outstanding", "amountDue"})));
    const std::vector<Json>& attendance = reads.rowsOf(c::attendance);
    const double attendancePct = engine.pct(engine.countWhere(attendance,
                                                              [&](const Json& row) {
                                                                  return statusIs(row, "status", {"present", "p"});
                                                              }),
                                            qint64(attendance.size()));

    ReportSum expenses;
    ReportSum otherIncome;
    for (const Json& row : reads.rowsOf(c::accountingTransactions)) {
        const QString type = reportStatusText(reportField(row, "type"));
        const double amount = executiveNumber(reportField(row, "amount"));
        if (type.contains(QLatin1String("expense")) || type == QLatin1String("debit"))
            expenses.add(amount);
        else if (type.contains(QLatin1String("income")) || type == QLatin1String("credit"))
            otherIncome.add(amount);
    }
    for (const Json& row : reads.rowsOf(c::finJournalEntries)) {
        expenses.add(executiveNumber(reportField(row, "expenseTotal")));
        otherIncome.add(executiveNumber(reportField(row, "incomeTotal")));
    }
    ReportSum revenueSum;
    revenueSum.add(feesCollected);
    revenueSum.add(otherIncome.value());
    const double revenue = revenueSum.value();

    const AnalyticsExamOutcomes exams = engine.examOutcomes(reads.rowsOf(c::studentMarks));
    const qint64 students = reads.countOf(c::students);
    const qint64 promotionRuns = reads.countOf(executivePromotionRuns);
    const double promotionPct = engine.pct(promotionRuns, students > 0 ? students : promotionRuns);

    const std::vector<Json>& leaves = reads.rowsOf(c::hrLeaveRequests);
    const qint64 pendingLeaves =
        engine.countWhere(leaves, [&](const Json& row) { return statusIs(row, "status", {"pending"}); });
    const qint64 approvedLeaves =
        engine.countWhere(leaves, [&](const Json& row) { return statusIs(row, "status", {"approved"}); });
    const qint64 employees = reads.countOf(c::hrEmployees);
    qint64 activeEmployees = engine.countWhere(reads.rowsOf(c::hrEmployees), [](const Json& row) {
        const Json& status = reportField(row, "status");
        const QString text = status.is_null() ? QStringLiteral("active") : reportStatusText(status);
        return text != QLatin1String("inactive") && text != QLatin1String("terminated");
    });
    if (activeEmployees == 0) activeEmployees = employees;

    qint64 issues = 0, returns = 0, overdue = 0;
    for (const Json& row : reads.rowsOf(c::libraryTransactions)) {
        const Json& status = reportField(row, "status");
        const QString text = reportStatusText(status.is_null() ? reportField(row, "type") : status);
        if (text.contains(QLatin1String("issue")) || text == QLatin1String("out")) ++issues;
        if (text.contains(QLatin1String("return"))) ++returns;
        if (reportStatusText(status) == QLatin1String("overdue") || executiveIsTrue(reportField(row, "isOverdue")))
            ++overdue;
    }
    const double fines = executiveSum(reads.rowsOf(c::libraryTransactions), {"fine", "fineAmount"});

    const qint64 vehicles = reads.countOf(c::transportVehicles);
    const qint64 assignments = reads.countOf(c::transportAssignments);
    const qint64 capacity = vehicles > 0 ? vehicles * 40 : assignments;
    const qint64 maintenanceDue = engine.countWhere(reads.rowsOf(c::transportMaintenance), [&](const Json& row) {
        return statusIs(row, "status", {"due", "scheduled", "pending"});
    });

    const std::vector<Json>& items = reads.rowsOf(c::inventoryItems);
    const qint64 lowStock = engine.countWhere(items, [](const Json& row) {
        const double quantity = executiveNumber(executiveFirstPresent(row, {"quantity", "stock", "currentStock"}));
        const double minimum = executiveNumber(executiveFirstPresent(row, {"minStock", "reorderLevel"}));
        return quantity <= (minimum > 0 ? minimum : 0);
    });
    const qint64 warrantyExpiring = engine.countWhere(items, [&](const Json& row) {
        const auto ends = engine.parseDate(executiveFirstPresent(row, {"warrantyExpiry", "warrantyEnd"}));
        if (!ends) return false;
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
    const qint64 readLogs = engine.countWhere(logs, [&](const Json& row) {
        return executiveIsTrue(reportField(row, "read")) || statusIs(row, "status", {"read"});
    });

    ExecutiveAnalyticsBundle bundle;
    bundle.generatedAt = generatedAt;
    bundle.period = period;
    bundle.overview = engine.schoolOverview({.admissions = reads.countOf(c::admissions),
                                             .staff = reads.countOf(c::staff),
                                             .students = students,
                                             .teachers = reads.countOf(c::teachers),
                                             .attendancePct = attendancePct,
                                             .expenses = expenses.value(),
                                             .feeCollection = feesCollected,
                                             .feeOutstanding = outstanding.value(),
                                             .revenue = revenue});
    bundle.academic = engine.academicDashboard({.examCount = reads.countOf(c::examinations),
                                                .attendanceTrendPct = attendancePct,
                                                .classPerformance = exams.average,
                                                .failPct = exams.failPct,
                                                .passPct = exams.passPct,
                                                .promotionPct = promotionPct,
                                                .subjectPerformance = exams.average});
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
    bundle.inventory = engine.inventoryDashboard({.assets = reads.countOf(c::inventoryItems),
                                                  .lowStock = lowStock,
                                                  .maintenanceItems = maintenanceItems,
                                                  .warrantyExpiring = warrantyExpiring,
                                                  .purchaseTotal = purchaseTotal});
    const qint64 notices = reads.countOf(c::notices);
    bundle.communication = engine.communicationDashboard({.broadcasts = qint64(logs.size()),
                                                          .delivered = delivered,
                                                          .failed = failed,
                                                          .notices = notices,
                                                          .reads = readLogs,
                                                          .unread = notices});
    if (kpiValues.is_object() && kpiValues.contains("local_db_students"))
        bundle.overview["local_db_students"] = kpiValues["local_db_students"];

    bundle.daily = executiveStrip(engine, reads, engine.periodWindow(QStringLiteral("daily"), generatedAt));
    bundle.weekly = executiveStrip(engine, reads, engine.periodWindow(QStringLiteral("weekly"), generatedAt));
    bundle.monthly = executiveStrip(engine, reads, engine.periodWindow(QStringLiteral("monthly"), generatedAt));
    bundle.trends[QStringLiteral("fees")] = engine.trendSeries(payments, QStringLiteral("paymentDate"));
    std::vector<Json> attendanceEvents;
    attendanceEvents.reserve(attendance.size());
    for (Json row : attendance) {
        row["amount"] = 1;
        attendanceEvents.push_back(std::move(row));
    }
    bundle.trends[QStringLiteral("attendance")] = engine.trendSeries(attendanceEvents, QStringLiteral("dateKey"));
    return bundle;
}

} // namespace

ExecutiveAnalyticsService::ExecutiveAnalyticsService(std::shared_ptr<const DocumentDatabase> documents,
                                                     const Clock& clock, ExecutiveKpiSnapshotSource kpiSnapshot)
    : documents_(std::move(documents)), clock_(clock), kpiSnapshot_(std::move(kpiSnapshot)) {}

namespace {

qint64 executiveCount(const DocumentDatabase* documents, const QString& collection, const QString& schoolId) {
    if (!documents) {
        executiveWarn(QStringLiteral("count failed, fallback 0"), collection, QStringLiteral("no document database"));
        return 0;
    }
    const PlatformResult<Query> query = executiveSchoolQuery(*documents, collection, schoolId);
    const PlatformResult<qint64> counted = query ? query->count() : PlatformResult<qint64>(query.error());
    if (!counted) {
        executiveWarn(QStringLiteral("count failed, fallback 0"), collection, counted.error().message());
        return 0;
    }
    return *counted;
}

std::vector<Json> executiveSample(const DocumentDatabase* documents, const QString& collection, const QString& schoolId,
                                  qint64 limit) {
    if (!documents) {
        executiveWarn(QStringLiteral("sample failed"), collection, QStringLiteral("no document database"));
        return {};
    }
    const PlatformResult<Query> query = executiveSchoolQuery(*documents, collection, schoolId);
    const PlatformResult<QuerySnapshot> snapshot =
        query ? query->limit(limit).get() : PlatformResult<QuerySnapshot>(query.error());
    if (!snapshot) {
        executiveWarn(QStringLiteral("sample failed"), collection, snapshot.error().message());
        return {};
    }
    const auto isoText = [](const Timestamp& time) {
        return Json(toStd(isoDateTimeText(time.toDateTime(), time.extraMicroseconds())));
    };
    std::vector<Json> rows;
    rows.reserve(size_t(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        Json row = documentMapToJson(document.data(), isoText);
        row["id"] = toStd(document.id());
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

qint64 ExecutiveAnalyticsService::count(const QString& collection, const QString& schoolId) const {
    return executiveCount(documents_.get(), collection, schoolId);
}

std::vector<Json> ExecutiveAnalyticsService::sample(const QString& collection, const QString& schoolId,
                                                    qint64 limit) const {
    return executiveSample(documents_.get(), collection, schoolId, limit);
}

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
    if (schoolId.isEmpty()) return QtFuture::makeReadyFuture(FailureOr<ExecutiveAnalyticsBundle>(zeroBundle(period)));
    // One read per turn: the counts, the samples, the promotion runs and the employees, then the figures.
    // The steps hold the database themselves: a load outlives no reader, but may outlive the service.
    std::shared_ptr<const DocumentDatabase> documents = documents_;
    std::vector<std::function<void(ExecutiveReads&)>> steps;
    for (const QString& name : executiveFirstCounts)
        steps.push_back([documents, name, schoolId](ExecutiveReads& reads) {
            reads.counts[name] = executiveCount(documents.get(), name, schoolId);
        });
    for (const auto& [name, limit] : executiveSamples)
        steps.push_back([documents, name = name, limit = limit, schoolId](ExecutiveReads& reads) {
            reads.samples[name] = executiveSample(documents.get(), name, schoolId, limit);
        });
    steps.push_back([documents, schoolId](ExecutiveReads& reads) {
        reads.counts[executivePromotionRuns] = executiveCount(documents.get(), executivePromotionRuns, schoolId);
    });
    steps.push_back([documents, schoolId](ExecutiveReads& reads) {
        reads.samples[collections::hrEmployees] =
            executiveSample(documents.get(), collections::hrEmployees, schoolId, sampleLimit);
    });
    struct Load {
        ExecutiveReads reads;
        std::vector<std::function<void(ExecutiveReads&)>> steps;
        size_t next = 0;
        QDateTime generatedAt;
    };
    auto state = std::make_shared<Load>();
    state->steps = std::move(steps);
    state->generatedAt = clock_.now();
    return stepPerTurnFuture<ExecutiveAnalyticsBundle>(
        [state] {
            state->steps[state->next++](state->reads);
            return state->next == state->steps.size();
        },
        [state, period, schoolId, kpiSnapshot = kpiSnapshot_]() -> FailureOr<ExecutiveAnalyticsBundle> {
            Json kpis = Json::object();
            try {
                if (kpiSnapshot) kpis = kpiSnapshot(schoolId);
            } catch (...) {
                kpis = Json::object(); // the snapshot is optional: none when it cannot be had
            }
            return executiveBundleOf(ExecutiveAnalyticsEngine(), state->reads, state->generatedAt, period, kpis);
        });
}

} // namespace morvik
