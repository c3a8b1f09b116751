/*
 * Builds the modules' palette commands from one constant table and hands out one wiring function
 * per table row. Running a wiring puts the row's commands into the palette and then, for HR and
 * accounting, one command per matching report definition. The registry is read at that moment, so
 * reports registered later get no command from that run. The stored actions do their work only
 * when a command is chosen: they record an activity, close the palette and, where a screen is
 * involved, navigate to it.
 */
#include "app/core/desktop/desktop_module_commands.h"

#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_command_palette.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_task_manager.h"
#include "app/core/reporting/report_engine.h"
#include "app/core/reporting/report_enums.h"
#include "app/core/reporting/report_registry.h"
#include "app/core/utils/console.h"

#include <initializer_list>

namespace morvik {

namespace {

// How one module's navigation commands record where they lead.
struct ModuleNavigation {
    // Palette category, used only for a command the palette does not hold yet; an existing one
    // keeps its own.
    const char* category;
    // Type of the activity that openRoute records, such as "hr.navigate"; the route itself becomes
    // the entity id.
    const char* activityType;
    const char* entityType;
};

// What choosing a command does: open records and navigates, payrollRequest records a request
// before doing the same, and bankExport tries the export first and navigates only if that was not
// done.
enum class ModuleAction { open, payrollRequest, bankExport };

struct ModuleCommand {
    const char* id;
    const char* route;
    ModuleAction action = ModuleAction::open;
};

// Which report definitions a module also turns into commands; a table row that leaves it out gets
// none.
enum class ModuleReports { none, hr, accounting };

struct ModuleTable {
    const char* routine;
    ModuleNavigation navigation;
    // An initializer_list does not own its elements. Their array lives as long as the table
    // because moduleTables is a namespace-scope constant initialized in place; a ModuleTable
    // assigned from a temporary one would be left with a dangling list.
    std::initializer_list<ModuleCommand> commands;
    ModuleReports reports = ModuleReports::none;
};

// clang-format off
const ModuleTable moduleTables[] = {
    {"wireHrDesktopCommands", {"HR", "hr.navigate", "hr"},
     {{"nav.hr", "/dashboard/hr"},
      {"nav.hr.employees", "/dashboard/hr/employees"},
      {"nav.hr.leave", "/dashboard/hr/leave"},
      {"nav.hr.masters", "/dashboard/hr/masters"},
      {"nav.hr.documents", "/dashboard/hr/documents"},
      {"nav.payroll", "/dashboard/hr/payroll"},
      {"action.hr.payroll_process", "/dashboard/hr/payroll", ModuleAction::payrollRequest},
      {"action.hr.bank_export", "/dashboard/hr/payroll", ModuleAction::bankExport}},
     ModuleReports::hr},
    {"wireAccountingDesktopCommands", {"Accounting", "accounting.navigate", "accounting"},
     {{"nav.accounting", "/dashboard/financials/accounting"},
      {"nav.accounting.coa", "/dashboard/financials/coa"},
      {"nav.accounting.journals", "/dashboard/financials/journals"},
      {"nav.accounting.trial", "/dashboard/financials/trial-balance"}},
     ModuleReports::accounting},
    {"wireStudentLifecycleDesktopCommands", {"Students", "students.navigate", "students"},
     {{"nav.students", "/dashboard/students"},
      {"nav.students.lifecycle", "/dashboard/students/lifecycle"}}},
    {"wireExaminationDesktopCommands", {"Examination", "examination.navigate", "examination"},
     {{"nav.results", "/dashboard/academics/examination/results"},
      {"nav.exam.engine", "/dashboard/academics/examination/result-engine"}}},
    {"wireCommunicationDesktopCommands", {"Communications", "communications.navigate", "communications"},
     {{"nav.messages", "/dashboard/chat"},
      {"nav.comm.inbox", "/dashboard/communications/inbox"},
      {"nav.comm.circulars", "/dashboard/communications/circulars"}}},
    {"wireFeeWorkflowDesktopCommands", {"Fees", "fees.navigate", "fees"},
     {{"nav.fees", "/dashboard/financials"},
      {"nav.fees.workflow", "/dashboard/financials/collection-workflow"}}},
    {"wireLibraryDesktopCommands", {"Library", "library.navigate", "library"},
     {{"nav.library", "/dashboard/library"},
      {"nav.library.workflow", "/dashboard/library/workflow"}}},
    {"wireTransportDesktopCommands", {"Transport", "transport.navigate", "transport"},
     {{"nav.transport", "/dashboard/facilities/transport"},
      {"nav.transport.workflow", "/dashboard/facilities/transport/workflow"}}},
    {"wireInventoryDesktopCommands", {"Inventory", "inventory.navigate", "inventory"},
     {{"nav.inventory", "/dashboard/inventory"},
      {"nav.inventory.workflow", "/dashboard/inventory/workflow"}}},
};
// clang-format on

// The activity center stores what it records; a failure to store is written and the command goes on.
void recordActivity(DesktopActivityCenter& activity, const QString& summary, const QString& type,
                    const QString& entityType, const QString& entityId = {}) {
    if (const auto recorded = activity.record(summary, type, entityType, entityId); !recorded)
        Console::writeLine(QStringLiteral("DesktopBootstrap: recording \"") + summary + QStringLiteral("\" failed: ") +
                           recorded.failure().message);
}

// The common last step of the navigating commands. For "nav.payroll" it records "Open
// /dashboard/hr/payroll" with type "hr.navigate", closes the palette and then navigates, so the
// activity exists even when no navigate function is set.
void openRoute(const DesktopModuleCommandServices& s, const ModuleNavigation& navigation, const QString& route) {
    recordActivity(s.activity, QStringLiteral("Open ") + route, QString::fromLatin1(navigation.activityType),
                   QString::fromLatin1(navigation.entityType), route);
    s.palette.close();
    if (s.navigate) s.navigate(route);
}

// Turns a table entry into the function the palette keeps. The lambdas hold copies of the services
// struct, the navigation data and the route, so none of the parameters has to outlive this call;
// the references inside the copied struct still point to the services themselves.
std::function<void()> moduleAction(const ModuleCommand& command, const ModuleNavigation& navigation,
                                   const DesktopModuleCommandServices& s) {
    const QString route = QString::fromLatin1(command.route);
    switch (command.action) {
    case ModuleAction::payrollRequest:
        // The run itself is the payroll desk's, with its period and its checks: the command opens it.
        return [s, navigation, route] {
            // This command leaves two activities: the request here, of type "hr.payroll.task", and
            // the navigation that openRoute records.
            recordActivity(s.activity, QStringLiteral("Payroll process requested from command palette"),
                           QStringLiteral("hr.payroll.task"), QStringLiteral("payroll"));
            openRoute(s, navigation, route);
        };
    case ModuleAction::bankExport:
        return [s, navigation, route] {
            recordActivity(s.activity, QStringLiteral("Bank export requested"), QStringLiteral("hr.payroll.export"),
                           QStringLiteral("payroll"));
            s.palette.close();
            // The order of the test matters: an empty function is never called and counts as not
            // exported, like an answer of false. Only an answer of true ends the command without
            // opening the payroll screen.
            if (!s.exportBankTransfer || !s.exportBankTransfer()) openRoute(s, navigation, route);
        };
    case ModuleAction::open:
        break;
    }
    return [s, navigation, route] { openRoute(s, navigation, route); };
}

// An id prefix or a category is enough on its own: a definition with id "payroll.summary" is an HR
// report whatever its category. A definition can match both modules, for example an "hr." id in
// the accounting category.
bool selectedBy(ModuleReports reports, const ReportDefinition& definition) {
    const ReportCategory category = definition.category;
    if (reports == ModuleReports::hr)
        return definition.id.startsWith(QLatin1String("hr.")) || definition.id.startsWith(QLatin1String("payroll.")) ||
               category == ReportCategory::hr || category == ReportCategory::leave ||
               category == ReportCategory::payroll || category == ReportCategory::department ||
               category == ReportCategory::designation;
    // Reached for any value other than hr, so callers must not pass none; wireModule checks that
    // before it asks for report commands.
    return category == ReportCategory::accounting || definition.id.startsWith(QLatin1String("accounting."));
}

// Queues the report as a PDF run by the signed-in user; with nobody signed in it only closes the palette.
std::function<void()> reportAction(ModuleReports reports, const ReportDefinition& definition,
                                   const DesktopModuleCommandServices& s) {
    const bool hr = reports == ModuleReports::hr;
    // The id and title are copied because the action runs long after the loop over the definitions
    // has ended.
    return [s, hr, id = definition.id, title = definition.title] {
        // The user is asked for when the command runs, not when it is wired, so signing in or
        // switching users later needs no new wiring. A missing source counts as nobody signed in.
        if (const auto user = s.user ? s.user() : std::nullopt) {
            s.engine.generateInBackground(reportRequestFor(id, ReportOutputFormat::pdf, *user));
            // Recorded as soon as the report has been handed to the engine; the entry says nothing
            // about how the run ends.
            recordActivity(s.activity, QStringLiteral("Queued ") + title,
                           hr ? QStringLiteral("hr.report") : QStringLiteral("accounting.report"),
                           QStringLiteral("report"), id);
            // The result can be dropped: without the immediate flag, enqueue returns a future that
            // is already finished.
            if (hr) (void)s.notifications.enqueue(QStringLiteral("HR report queued"), title, QStringLiteral("success"));
        }
        s.palette.close();
    };
}

// Goes through the whole registry and keeps the module's share. A definition with id "hr.staff"
// becomes the command "report.hr.staff", which keeps it apart from the "nav." and "action." ids of
// the table.
void putReportCommands(ModuleReports reports, const DesktopModuleCommandServices& s) {
    for (const ReportDefinition& definition : s.reports.all()) {
        if (!selectedBy(reports, definition)) continue;
        const bool hr = reports == ModuleReports::hr;
        s.palette.put(
            {QStringLiteral("report.") + definition.id,
             QStringLiteral("Generate ") + definition.title,
             hr ? QStringLiteral("HR Reports") : QStringLiteral("Accounting Reports"),
             {QStringLiteral("report"),
              hr ? reportCategoryNames().name(definition.category) : QStringLiteral("accounting"), definition.id},
             reportAction(reports, definition, s)});
    }
}

void wireModule(const ModuleTable& table, const DesktopModuleCommandServices& s) {
    for (const ModuleCommand& command : table.commands) {
        const QString id = QString::fromLatin1(command.id);
        auto action = moduleAction(command, table.navigation, s);
        // A command already in the palette keeps its title, category and keywords and only gets
        // the new action. An unknown one is added with its id as the title and no keywords. The
        // existing fields are copied into the new command before put runs, so the pointer is not
        // needed while the palette changes.
        if (const DesktopCommand* existing = s.palette.find(id))
            s.palette.put({id, existing->title, existing->category, existing->keywords, std::move(action)});
        else
            s.palette.put({id, id, QString::fromLatin1(table.navigation.category), {}, std::move(action)});
    }
    if (table.reports != ModuleReports::none) putReportCommands(table.reports, s);
}

} // namespace

// Searches the table itself, so it works before any wiring has run. The match is exact and
// case-sensitive. "action.hr.bank_export" also yields "/dashboard/hr/payroll", although that
// command goes there only when the export is not done.
QString desktopModuleCommandRoute(const QString& commandId) {
    for (const ModuleTable& table : moduleTables)
        for (const ModuleCommand& command : table.commands)
            if (commandId == QLatin1String(command.id)) return QString::fromLatin1(command.route);
    return {};
}

const std::vector<DesktopModuleCommandWiring>& desktopModuleCommandWirings() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. Capturing the table row by reference is enough because moduleTables has static
    // storage.
    static const std::vector<DesktopModuleCommandWiring> wirings = [] {
        std::vector<DesktopModuleCommandWiring> all;
        for (const ModuleTable& table : moduleTables)
            all.push_back({QString::fromLatin1(table.routine),
                           [&table](const DesktopModuleCommandServices& s) { wireModule(table, s); }});
        return all;
    }();
    return wirings;
}

} // namespace morvik
