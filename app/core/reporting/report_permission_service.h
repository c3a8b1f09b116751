#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace morvik {

struct ReportDefinition;

// Which roles may run a report, whether its sensitive columns are hidden, and its watermark.
class ReportPermissionService {
public:
    using RoleMap = QHash<QString, QSet<QString>>;

    // The role map the application runs with, by lower-case role name ("*" is every report).
    static RoleMap defaultRoleMap();

    explicit ReportPermissionService(RoleMap roles = defaultRoleMap()) : roles_(std::move(roles)) {}

    bool canAccess(const ReportDefinition& definition, const QStringList& roles) const;
    // The definitions the roles may run, in the order given.
    std::vector<ReportDefinition> runnable(const std::vector<ReportDefinition>& definitions,
                                           const QStringList& roles) const;
    bool hideSensitive(const ReportDefinition& definition, const QStringList& roles) const;
    // The requested text when it is not empty, else "CONFIDENTIAL" on a sensitive report, else empty.
    QString watermarkFor(const ReportDefinition& definition, const QString& requested = {}) const;
    // The union of the permission keys of the roles; a stored role text the map lacks reads as the
    // role it plainly means ("superadmin" as "schooladmin", "viceprincipal" as "principal", ...).
    QSet<QString> expand(const QStringList& roles) const;

private:
    RoleMap roles_;
};

// The built-in reports the roles may run under the application's role map, in registry order.
std::vector<ReportDefinition> builtInReportsFor(const QStringList& roles);

} // namespace morvik
