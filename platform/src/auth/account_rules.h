#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik::accountRules {

// The rules an account's fields follow, shared by the sign-in service and the cloud tool.

// The e-mail as accounts keep it: surrounding white space removed, lower case.
QString normalizedEmail(const QString& email);
// A normalised e-mail of the usual form: one "@", a local part, a domain with a dot, no white space.
bool isValidEmail(const QString& normalizedEmail);

inline constexpr int minimumPasswordLength = 8;
// Counted in characters (code points), not in bytes or UTF-16 units.
bool isWeakPassword(const QString& password);

// A chosen uid is also the id of the users/<uid> document: 1 to 128 characters, no "/", no
// control characters, not "." or "..".
bool isValidUid(const QString& uid);

// The stored role texts, in the order of the roles.
const QStringList& roleTexts();
inline const QString superAdminRole = QStringLiteral("superadmin");
inline const QString schoolAdminRole = QStringLiteral("schooladmin");
// The role text itself when it is one of the stored roles exactly as stored ("schooladmin"), or empty:
// no other spelling ("School_Admin", "\tsuperadmin") is written or read as a role.
QString storedRoleText(const QString& role);

} // namespace morvik::accountRules
