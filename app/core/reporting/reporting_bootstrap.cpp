/*
 * Builds the reporting services in dependency order and connects them to the desktop's command
 * palette. Construction only names the empty set-once fields; ensureInitialized fills them, and
 * later services receive earlier ones through the accessors, which throw while a field is unset.
 * The scheduler and the palette commands both reach the report engine through this object at the
 * time they run. Each command asks the user source anew, so a sign-in or sign-out takes effect
 * without registering the commands again. The ready flag is raised after the last building step.
 */
#include "app/core/reporting/reporting_bootstrap.h"

#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/reporting/analytics_engine.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/report_builder.h"
#include "app/core/reporting/report_cache.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_designer.h"
#include "app/core/reporting/report_engine.h"
#include "app/core/reporting/report_history.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/reporting/report_registry.h"
#include "app/core/reporting/report_scheduler.h"
#include "app/core/utils/console.h"
#include "morvik/platform/clock.h"

#include <QtCore/QTimer>

#include <stdexcept>

namespace morvik {
namespace {

// Gives a set-once field its qualified name: "cache" becomes "ReportingBootstrap.cache".
QString reportingField(const char* name) {
    return QStringLiteral("ReportingBootstrap.") + QLatin1String(name);
}

struct ReportPaletteEntry {
    const char* id;
    const char* title;
    const char* category;
    QStringList keywords;
    // The report the command queues; none for the KPI and bulk commands.
    const char* definitionId;
};

// Built at the first call and kept for the rest of the program, so references to the entries stay
// valid. The number of entries has to agree with paletteCommandCount. An entry without a
// definition must have its own branch in registerPaletteCommands, or it starts the bulk report.
const std::vector<ReportPaletteEntry>& reportPaletteEntries() {
    static const std::vector<ReportPaletteEntry> entries{
        {"report.students", "Generate Student Report", "Reports", {"report", "student", "list"}, "students.list"},
        {"report.attendance", "Generate Attendance Report", "Reports", {"report", "attendance"}, "attendance.daily"},
        {"report.fees",
         "Generate Fee Collection Report",
         "Reports",
         {"report", "fees", "collection"},
         "fees.collection"},
        {"report.pending_fees",
         "Generate Pending Fees Report",
         "Reports",
         {"report", "pending", "fees"},
         "fees.pending"},
        {"report.results", "Generate Exam Results Report", "Reports", {"report", "exam", "results"}, "exams.results"},
        {"report.analytics_kpis", "Compute Analytics KPIs", "Reports", {"kpi", "analytics", "dashboard"}, nullptr},
        {"report.bulk_students", "Bulk: All Students Report", "Reports", {"bulk", "students"}, nullptr},
        {"report.hr.employees",
         "Generate HR Employee Report",
         "HR Reports",
         {"hr", "employee", "report"},
         "hr.employees"},
        {"report.hr.leave", "Generate Leave Report", "HR Reports", {"leave", "report"}, "hr.leave"},
        {"report.payroll.summary",
         "Generate Payroll Summary Report",
         "HR Reports",
         {"payroll", "salary", "report"},
         "payroll.summary"},
        {"report.hr.departments",
         "Generate Departments Report",
         "HR Reports",
         {"department", "report"},
         "hr.departments"},
        {"report.hr.designations",
         "Generate Designations Report",
         "HR Reports",
         {"designation", "report"},
         "hr.designations"},
    };
    return entries;
}

} // namespace

// Stores what the later build needs and creates no service yet. An empty user source is replaced
// by one that names nobody, because calling an empty std::function throws; the commands can thus
// call user_() without a check. The clock is held by reference and must outlive this object.
ReportingBootstrap::ReportingBootstrap(std::shared_ptr<const DocumentDatabase> cloud,
                                       std::shared_ptr<const CollectionSpecs> collections, ReportingUserSource user,
                                       const Clock& clock)
    : cloud_(std::move(cloud)), collections_(std::move(collections)),
      user_(user ? std::move(user) : [] { return std::optional<ReportingUser>(); }), clock_(clock),
      registry_(reportingField("registry")), dataSource_(reportingField("dataSource")),
      builder_(reportingField("builder")), pdf_(reportingField("pdf")), excel_(reportingField("excel")),
      permissions_(reportingField("permissions")), cache_(reportingField("cache")), history_(reportingField("history")),
      designer_(reportingField("designer")), executor_(reportingField("executor")),
      analytics_(reportingField("analytics")), bulk_(reportingField("bulk")),
      printEngine_(reportingField("printEngine")), scheduler_(reportingField("scheduler")),
      engine_(reportingField("engine")), context_(std::make_unique<QObject>()) {}

// Defined here because the header only forward-declares the services, and a unique_ptr needs the
// complete type to delete one. The context object is destroyed first, which drops a KPI step still
// waiting in the event loop.
ReportingBootstrap::~ReportingBootstrap() = default;

// Moves the service into its field and returns a reference, so that a caller can chain
// registerDefaults or initialize. A field that is already set makes this throw std::logic_error
// with the failure's message.
template <class T> T& ReportingBootstrap::build(SetOnce<std::unique_ptr<T>>& field, std::unique_ptr<T> value) {
    if (const auto set = field.set(std::move(value)); !set) throw std::logic_error(set.failure().message.toStdString());
    return *field.value();
}

// Runs entirely within the call: the returned future is already finished, and an exception from a
// step leaves the call directly instead of travelling in the future. Once ready, a further call
// returns at once and ignores the services it is given.
QFuture<void> ReportingBootstrap::ensureInitialized(const ReportingDesktopServices& services) {
    if (ready_) return QtFuture::makeReadyFuture();
    activity_ = &services.activity;
    build(registry_, std::make_unique<ReportRegistry>()).registerDefaults();
    build(dataSource_, std::make_unique<ReportDataSource>(services.database, cloud_, collections_));
    build(builder_, std::make_unique<ReportBuilder>());
    build(pdf_, std::make_unique<PdfReportEngine>(clock_));
    build(excel_, std::make_unique<ExcelReportEngine>());
    build(permissions_, std::make_unique<ReportPermissionService>());
    build(cache_, std::make_unique<ReportCache>(clock_));
    build(history_, std::make_unique<ReportHistory>(services.storage, clock_)).initialize();
    build(designer_, std::make_unique<ReportDesigner>(services.storage)).initialize();
    // The accessors used here throw until their fields are set, so the registry, data source,
    // builder, both file engines, permissions and cache have to be built above. The designated
    // initializers must also keep the order in which the struct declares its members.
    build(executor_, std::make_unique<ReportExecutor>(ReportExecutorServices{.registry = registry(),
                                                                             .dataSource = dataSource(),
                                                                             .builder = builder(),
                                                                             .pdf = pdf(),
                                                                             .excel = excel(),
                                                                             .permissions = permissions(),
                                                                             .cache = cache(),
                                                                             .fileIo = services.fileIo,
                                                                             .paths = services.paths,
                                                                             .files = services.files,
                                                                             .clock = clock_}));
    // Needs the data source from above, as the bulk service on the next line needs the executor.
    build(analytics_, std::make_unique<AnalyticsEngine>(services.database, dataSource(), clock_));
    build(bulk_, std::make_unique<BulkReportService>(executor()));
    build(printEngine_, std::make_unique<PrintReportEngine>());
    // The runner reaches the engine built next; the first tick comes after the start below.
    build(scheduler_, std::make_unique<ReportScheduler>(
                          [this](const ReportSchedule& schedule) { return engine().runScheduled(schedule); },
                          services.storage, clock_))
        .initialize();
    // The scheduler is not among these services: the link runs one way, from the scheduler's
    // runner to the engine.
    build(engine_, std::make_unique<ReportEngine>(ReportEngineServices{.activity = services.activity,
                                                                       .analytics = analytics(),
                                                                       .bulk = bulk(),
                                                                       .cache = cache(),
                                                                       .designer = designer(),
                                                                       .executor = executor(),
                                                                       .history = history(),
                                                                       .notifications = services.notifications,
                                                                       .tasks = services.taskManager,
                                                                       .clock = clock_}));
    scheduler().start();
    // Comes after the engine is set, since the report, bulk and KPI commands all call engine().
    registerPaletteCommands(services.palette);
    // Set after the steps that build and register, so a throw in one of them leaves ready() false.
    ready_ = true;
    Console::writeLine(QStringLiteral("ReportingBootstrap ready (definitions=%1, templates=%2)")
                           .arg(registry().all().size())
                           .arg(designer().templates().size()));
    return QtFuture::makeReadyFuture();
}

// Chooses one of three actions per entry. "report.fees" carries the definition "fees.collection"
// and queues that report; "report.analytics_kpis" has none and is recognised by its id; the
// remaining one, "report.bulk_students", falls through to the bulk run.
void ReportingBootstrap::registerPaletteCommands(DesktopCommandPalette& palette) {
    for (const ReportPaletteEntry& entry : reportPaletteEntries()) {
        std::function<void()> action;
        const QString id = QString::fromLatin1(entry.id);
        if (entry.definitionId) {
            action = [this, definitionId = QString::fromLatin1(entry.definitionId)] { runInBackground(definitionId); };
        } else if (id == QStringLiteral("report.analytics_kpis")) {
            // Puts the computation off to a later turn of the event loop, so the command itself
            // returns first. With context_ as the receiver, Qt drops the call if that object is
            // gone by then.
            action = [this] { QTimer::singleShot(0, context_.get(), [this] { recordKpis(); }); };
        } else {
            // Starts from within the command, without the detour through the event loop; signed
            // out it does nothing.
            action = [this] {
                if (const auto user = user_()) engine().generateBulk(*user);
            };
        }
        palette.put(DesktopCommand{id, QString::fromUtf8(entry.title), QString::fromLatin1(entry.category),
                                   entry.keywords, std::move(action)});
    }
}

// The user is read when the command runs, not when it was registered, and the request carries that
// user's id, role and school.
void ReportingBootstrap::runInBackground(const QString& definitionId) {
    const auto user = user_();
    if (!user) return;
    engine().generateInBackground(reportRequestFor(definitionId, ReportOutputFormat::pdf, *user));
}

// Computes the figures for the user's school and records them as one line of activity. It relies
// on activity_, which ensureInitialized sets before it registers the command that leads here.
void ReportingBootstrap::recordKpis() {
    const auto user = user_();
    if (!user) return;
    // No school in effect is passed on as empty text.
    const AnalyticsKpiSnapshot snapshot = engine().kpis(user->schoolId.value_or(QString()));
    // With 120 students and fees of 4500 the line reads "KPIs: students=120 fees=4500".
    const QString summary = QStringLiteral("KPIs: students=") +
                            jsonValueText(snapshot[QStringLiteral("students_total")]) + QStringLiteral(" fees=") +
                            jsonValueText(snapshot[QStringLiteral("fee_collection")]);
    // A failed record is written to the console and goes no further, as this runs from a timer
    // with no caller to tell.
    if (const auto recorded = activity_->record(summary, QStringLiteral("analytics.kpis")); !recorded)
        Console::writeLine(QStringLiteral("ReportingBootstrap: recording the KPIs failed: ") +
                           recorded.failure().message);
}

} // namespace morvik
