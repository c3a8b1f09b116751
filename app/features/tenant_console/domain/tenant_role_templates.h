#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// A role as a new school starts with it: the permission names it holds, or "*" for all of them.
struct TenantRoleTemplate {
    QString roleId;
    QString label;
    QStringList permissions;
    QString description;

    bool operator==(const TenantRoleTemplate&) const = default;
};

// The thirteen roles seeded for every school, in their fixed order.
const std::vector<TenantRoleTemplate>& tenantRoleTemplates();

} // namespace morvik
