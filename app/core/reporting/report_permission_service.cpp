/*
 * Decides from a user's role texts which reports may run, whether sensitive columns are hidden and
 * which watermark is printed. A role is lower-cased, passed through a small alias table and looked
 * up in the role map; expand unites the key sets found, and both canAccess and hideSensitive test
 * that union. The service holds nothing but the map it was built with, so its methods can be
 * called in any order.
 */
#include "app/core/reporting/report_permission_service.h"

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_registry.h"

namespace morvik {
namespace {

const QString reportAllKeys = QStringLiteral("*");

// Stored role texts the map does not name, and the row each reads as.
QString reportRoleRow(const QString& role) {
    // An alias is swapped for its target before the lookup, so a custom role map with its own
    // "campusadmin" row would not have that row read.
    static const QHash<QString, QString> aliases{
        {QStringLiteral("superadmin"), QStringLiteral("schooladmin")},
        {QStringLiteral("campusadmin"), QStringLiteral("schooladmin")},
        {QStringLiteral("viceprincipal"), QStringLiteral("principal")},
        {QStringLiteral("hrmanager"), QStringLiteral("hr")},
    };
    const QString lower = role.toLower();
    // A role without an alias is its own row: "Teacher" reads "teacher", while "HRManager" reads
    // "hr".
    return aliases.value(lower, lower);
}

} // namespace

// Row names must be lower case, because expand looks them up by the lower-cased role.
ReportPermissionService::RoleMap ReportPermissionService::defaultRoleMap() {
    return {
        {QStringLiteral("admin"), {reportAllKeys}},
        {QStringLiteral("principal"),
         {"reports.students", "reports.teachers", "reports.attendance", "reports.fees", "reports.results",
          "reports.homework", "reports.admissions", "reports.system", "reports.hr", "reports.leave",
          "reports.payroll"}},
        {QStringLiteral("schooladmin"), {reportAllKeys}},
        {QStringLiteral("accountant"), {"reports.fees", "reports.students", "reports.payroll", "reports.hr"}},
        {QStringLiteral("teacher"),
         {"reports.students", "reports.attendance", "reports.results", "reports.homework", "reports.timetable",
          "reports.leave"}},
        {QStringLiteral("receptionist"),
         {"reports.students", "reports.admissions", "reports.attendance", "reports.hr"}},
        {QStringLiteral("hr"),
         {"reports.hr", "reports.leave", "reports.payroll", "reports.students", "reports.teachers"}},
    };
}

// A role without a row adds an empty set and so grants nothing. Teacher (6 keys) with accountant
// (4 keys) gives 9, since both hold "reports.students".
QSet<QString> ReportPermissionService::expand(const QStringList& roles) const {
    QSet<QString> keys;
    for (const QString& role : roles)
        keys.unite(roles_.value(reportRoleRow(role)));
    return keys;
}

bool ReportPermissionService::canAccess(const ReportDefinition& definition, const QStringList& roles) const {
    // An empty permission key opens the report to everyone, even to an empty role list.
    if (definition.permissionKey.isEmpty()) return true;
    const QSet<QString> keys = expand(roles);
    return keys.contains(reportAllKeys) || keys.contains(definition.permissionKey);
}

std::vector<ReportDefinition> ReportPermissionService::runnable(const std::vector<ReportDefinition>& definitions,
                                                                const QStringList& roles) const {
    std::vector<ReportDefinition> allowed;
    for (const ReportDefinition& definition : definitions)
        if (canAccess(definition, roles)) allowed.push_back(definition);
    return allowed;
}

// Holding the report's key is enough to run it but not to see its sensitive columns: under the
// default map a principal may run a report keyed "reports.payroll", yet its columns are hidden if
// it is sensitive, because the principal lacks "*".
bool ReportPermissionService::hideSensitive(const ReportDefinition& definition, const QStringList& roles) const {
    const QSet<QString> keys = expand(roles);
    if (keys.contains(reportAllKeys)) return false;
    // This compares the role text itself, not its alias row. Under the default map "admin" has
    // already returned above through "*", so the test only matters with another map.
    const bool someAdmin = std::any_of(roles.begin(), roles.end(),
                                       [](const QString& role) { return role.toLower() == QStringLiteral("admin"); });
    return definition.sensitive && (!keys.contains(definition.permissionKey) || !someAdmin);
}

QString ReportPermissionService::watermarkFor(const ReportDefinition& definition, const QString& requested) const {
    if (!requested.isEmpty()) return requested;
    return definition.sensitive ? QStringLiteral("CONFIDENTIAL") : QString();
}

std::vector<ReportDefinition> builtInReportsFor(const QStringList& roles) {
    return ReportPermissionService().runnable(builtInReportDefinitions(), roles);
}

} // namespace morvik
