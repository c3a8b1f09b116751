/*
 * Tests who may run a report, when its sensitive columns are hidden and which watermark it gets,
 * using the definitions that ReportRegistry registers by default instead of handmade ones. The
 * access cases put a list of roles against one definition and compare two separate answers,
 * canAccess and hideSensitive. The last test pins the registry itself: the order of its reports,
 * some of their fields and columns, and what registering an existing id does. A change to a
 * default report can therefore fail the permission cases as well as the registry test.
 */
#include "app/core/reporting/report_permission_service.h"

#include "app/core/reporting/report_registry.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Fills a fresh registry on each call, so a case can't see changes made by another. An id that
// isn't registered makes value() throw instead of handing the case an empty definition.
ReportDefinition permissionReport(const char* id) {
    ReportRegistry registry;
    registry.registerDefaults();
    return registry.lookup(QString::fromLatin1(id)).value();
}

// Clears the permission key on a copy of fees.collection and leaves the rest as registered. That
// is why its case expects access without roles and yet expects the sensitive parts to stay hidden.
ReportDefinition openReport() {
    ReportDefinition definition = permissionReport("fees.collection");
    definition.permissionKey.clear();
    return definition;
}

struct ReportAccessCase {
    const char* name;
    QStringList roles;
    ReportDefinition definition;
    bool canAccess;
    // Independent of canAccess: a teacher on fees.collection gets false for access and true here,
    // while no roles on students.list give false for both.
    bool hideSensitive;
    QStringList visibleColumns; // of payroll.summary after hiding; empty for other reports
};

class ReportAccess : public ::testing::TestWithParam<ReportAccessCase> {};

TEST_P(ReportAccess, RolesAgainstReports) {
    const auto& c = GetParam();
    const ReportPermissionService service;
    EXPECT_EQ(service.canAccess(c.definition, c.roles), c.canAccess) << c.name;
    EXPECT_EQ(service.hideSensitive(c.definition, c.roles), c.hideSensitive) << c.name;
    if (!c.visibleColumns.isEmpty()) {
        QStringList labels;
        // The labels are filtered with the case's expected flag, so this comparison pins which
        // columns the definition marks as sensitive and in what order they stand.
        for (const ReportColumn& column : c.definition.columns)
            if (!c.hideSensitive || !column.sensitive) labels << column.label;
        EXPECT_EQ(labels, c.visibleColumns) << c.name;
    }
}

const QStringList payrollAll{"ID", "Employee", "Code", "Department", "Net Pay", "Gross", "Month", "Year", "Status"};
// Net Pay and Gross are the two labels missing here; the other seven keep their order, which the
// list comparison checks too.
const QStringList payrollHidden{"ID", "Employee", "Code", "Department", "Month", "Year", "Status"};

// The role names show that case doesn't matter and that some roles stand for others: PRINCIPAL
// works like principal, and superAdmin gets what admin gets. Access to a report doesn't bring its
// sensitive columns along: the accountant may run payroll.summary but sees seven of its nine
// columns, while admin sees all nine. An unknown role counts like having no role, and a report
// with an empty key is open to both of these answers only as far as access goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportAccess,
    ::testing::Values(
        ReportAccessCase{
            "principal in capitals runs fees", {"PRINCIPAL"}, permissionReport("fees.collection"), true, true, {}},
        ReportAccessCase{
            "principal lacks accounting", {"Principal"}, permissionReport("accounting.journals"), false, true, {}},
        ReportAccessCase{"principal sees payroll without pay",
                         {"principal"},
                         permissionReport("payroll.summary"),
                         true,
                         true,
                         payrollHidden},
        ReportAccessCase{"teacher may not run fees", {"teacher"}, permissionReport("fees.collection"), false, true, {}},
        ReportAccessCase{
            "teacher runs the timetable", {"teacher"}, permissionReport("timetable.list"), true, false, {}},
        ReportAccessCase{"accountant loses the pay columns",
                         {"accountant"},
                         permissionReport("payroll.summary"),
                         true,
                         true,
                         payrollHidden},
        ReportAccessCase{
            "admin keeps every column", {"admin"}, permissionReport("payroll.summary"), true, false, payrollAll},
        ReportAccessCase{"superadmin reads as school admin",
                         {"superAdmin"},
                         permissionReport("payroll.summary"),
                         true,
                         false,
                         payrollAll},
        ReportAccessCase{
            "campusadmin reads as school admin", {"campusadmin"}, permissionReport("audit.logs"), true, false, {}},
        ReportAccessCase{
            "viceprincipal reads as principal", {"vicePrincipal"}, permissionReport("students.list"), true, false, {}},
        ReportAccessCase{"hrmanager reads as hr", {"hrManager"}, permissionReport("hr.leave"), true, false, {}},
        ReportAccessCase{"no roles run nothing keyed", {}, permissionReport("students.list"), false, false, {}},
        ReportAccessCase{
            "an unknown role runs nothing keyed", {"parent"}, permissionReport("students.list"), false, false, {}},
        ReportAccessCase{"an empty key admits no roles", {}, openReport(), true, true, {}}));

// A requested text wins even on a sensitive report, so fees.pending with DRAFT gives DRAFT and
// without it CONFIDENTIAL. For students.list nothing is requested and the result is empty; QString
// compares a null and an empty text as equal, so either one passes.
TEST(ReportWatermark, RequestedTextElseConfidentialOnSensitiveReports) {
    const ReportPermissionService service;
    EXPECT_EQ(service.watermarkFor(permissionReport("fees.pending")), QStringLiteral("CONFIDENTIAL"));
    EXPECT_EQ(service.watermarkFor(permissionReport("fees.pending"), QStringLiteral("DRAFT")), QStringLiteral("DRAFT"));
    EXPECT_EQ(service.watermarkFor(permissionReport("students.list")), QString());
}

TEST(ReportRegistryDefaults, ThirtyFiveReportsInOrderAndReplacementKeepsItsPlace) {
    ReportRegistry registry;
    registry.registerDefaults();
    QStringList ids;
    for (const ReportDefinition& definition : registry.all())
        ids << definition.id;
    // Compares the full sequence, so a report that is added, removed or moved fails here, and this
    // list has to change with the registry's defaults.
    EXPECT_EQ(ids, (QStringList{"students.list",
                                "students.lifecycle",
                                "teachers.list",
                                "attendance.daily",
                                "fees.collection",
                                "fees.receipts",
                                "fees.pending",
                                "exams.results",
                                "exams.class_results",
                                "homework.list",
                                "transport.list",
                                "transport.occupancy",
                                "transport.fees",
                                "library.usage",
                                "library.overdue",
                                "library.fines",
                                "inventory.stock",
                                "inventory.low_stock",
                                "inventory.assets",
                                "payroll.summary",
                                "hr.employees",
                                "hr.leave",
                                "hr.departments",
                                "hr.designations",
                                "accounting.chart",
                                "accounting.journals",
                                "accounting.trial_balance",
                                "admissions.list",
                                "timetable.list",
                                "communications.notices",
                                "communications.delivery",
                                "messages.log",
                                "audit.logs",
                                "system.health",
                                "executive.kpis"}));
    const auto students = registry.lookup(QStringLiteral("students.list"));
    // Stops the test before the lines below dereference an empty optional.
    ASSERT_TRUE(students);
    EXPECT_EQ(students->title, QStringLiteral("Student List"));
    EXPECT_EQ(students->description, QStringLiteral("All students with class and status"));
    EXPECT_EQ(students->defaultSortKey, QStringLiteral("name"));
    // Columns are compared whole, so a changed flag or alignment fails as much as a changed label.
    EXPECT_EQ(students->columns.back(), (ReportColumn{"gender", "Gender", false, false, true, "left"}));
    EXPECT_EQ(registry.lookup(QStringLiteral("accounting.journals"))->columns[4],
              (ReportColumn{"totalDebit", "Debit", false, true, false, "right"}));
    EXPECT_FALSE(registry.lookup(QStringLiteral("nope.report")));

    // The title is changed on a copy; the registry takes it over when registerDefinition is
    // called. As the id is already known, the entry is replaced where it stands: fees.pending is
    // the seventh report, so index 6 has the new title and the count stays at 35.
    ReportDefinition replacement = registry.lookup(QStringLiteral("fees.pending")).value();
    replacement.title = QStringLiteral("Dues");
    registry.registerDefinition(replacement);
    EXPECT_EQ(registry.all().size(), 35u);
    EXPECT_EQ(registry.all()[6].title, QStringLiteral("Dues"));
}

} // namespace
} // namespace morvik
