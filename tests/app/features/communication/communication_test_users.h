#pragma once

#include "app/core/session/app_user.h"
#include "support/ruled_signed_in_container.h"

namespace morvik::testing {

// The users of two schools and the platform that the messaging tests act as.
inline AppUser messagingUser(const char* uid, UserRole role,
                             std::optional<QString> schoolId = QStringLiteral("school-a")) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(schoolId)};
}

inline const AppUser adminOfA = messagingUser("admin-a", UserRole::schoolAdmin);
inline const AppUser teacherOfA = messagingUser("teacher-a", UserRole::teacher);
inline const AppUser accountantOfA = messagingUser("accountant-a", UserRole::accountant);
inline const AppUser parentOfA = messagingUser("parent-a", UserRole::parent);
inline const AppUser adminOfB = messagingUser("admin-b", UserRole::schoolAdmin, QStringLiteral("school-b"));
inline const AppUser platformOperator = messagingUser("root", UserRole::superAdmin, std::nullopt);

// The database of one ruled store as another of its users.
inline DocumentDatabase databaseAs(const RuledDocuments& store, const AppUser& user) {
    DocumentDatabase database = store.service();
    database.setCaller(ruledCallerOf(user));
    return database;
}

} // namespace morvik::testing
