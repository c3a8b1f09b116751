#pragma once

#include "app/core/session/app_permission.h"

#include "morvik/platform/tenant_access_rule_table.h"

#include <vector>

namespace morvik {

// The shapes of the rows of the document database's access rules, so that each part of the application
// states the rows of its collections in one line each.

// Every role of a school has exactly one of the dashboards; staff are those without the parent's and
// the student's.
extern const std::vector<AppPermission> staffMembers;
extern const std::vector<AppPermission> everyMember;

// The field by which a document names its school.
extern const QString accessRuleSchoolField;

// A school-scoped collection (by its "schoolId" field) that the holders of `read` read and the holders
// of `write` write.
TenantAccessRule schoolRow(const QString& collection, const std::vector<AppPermission>& read,
                           const std::vector<AppPermission>& write);

// A tenant administration record: read by the holders of `read` in its school, written by the platform
// alone (a school must not lift its own suspension or edit its branches and domains).
TenantAccessRule platformRow(const QString& collection, const std::vector<AppPermission>& read);

// A school's own record, named by the school id.
TenantAccessRule schoolRecordRow(const QString& collection, const std::vector<AppPermission>& read,
                                 const std::vector<AppPermission>& write);

// A collection kept under each school's document (schools/<school>/<collection>), the school being that
// document's id: its holders of `read` read it without a filter, its holders of `write` write it.
TenantAccessRule underSchoolRow(const QString& collection, const std::vector<AppPermission>& read,
                                const std::vector<AppPermission>& write);

// A register whose records are read school-wide by the holders of `read`, and each also by the user
// whose account carries the record's id as uid.
TenantAccessRule registerRow(const QString& collection, const std::vector<AppPermission>& read,
                             const std::vector<AppPermission>& write);

// Besides the row's readers, a student reads their own record and a parent those of the students linked
// to their parent record, each by id and never by a query.
TenantAccessRule studentRecordsRow(TenantAccessRule rule);

// A school-scoped collection of records of students, each naming its student in `personField`: besides
// the row's readers, a student reads their own records and a parent those of the students linked to
// their parent record.
TenantAccessRule ownPeopleRow(TenantAccessRule rule, const QString& personField);

// A form of storage path from its segments ("homework_submissions/{school}/{person}/*").
QString storagePathForm(const QStringList& segments);

// For each stored role text, the names of the permissions the role matrix gives the role.
QHash<QString, QSet<QString>> accessRolePermissions();

} // namespace morvik
