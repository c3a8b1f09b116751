/*
 * Checks the values a user derives from its fields: display name, initials, administrative access,
 * permissions, equality, hash and text form. Tables of cases drive most tests, with a trace naming
 * the current row so that a failure inside a loop can be located. Names fall back from the first
 * and last name to the email, and absent optional fields are told apart from present ones.
 */
#include "app/core/session/app_user.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

AppUser userNamed(const QString& firstName, const QString& lastName, const QString& email) {
    return AppUser{
        .uid = "u1", .email = email, .firstName = firstName, .lastName = lastName, .role = UserRole::teacher};
}

struct NameCase {
    const char* firstName;
    const char* lastName;
    const char* email;
    const char* fullName;
    const char* initials;
};

TEST(AppUser, FullNameAndInitialsFallBackToTheEmail) {
    const std::vector<NameCase> cases = {
        {"asha", "rao", "asha@school.in", "asha rao", "AR"},
        {"", "rao", "asha@school.in", "rao", "R"},
        {"Asha", "", "asha@school.in", "Asha", "A"},
        {"", "", "asha.rao@school.in", "asha.rao", "A"},
        {"", "", "first@second@school.in", "first", "F"},
        {"", "", "no-at-sign", "no-at-sign", "N"},
        {"", "", "@school.in", "", "@"},
        {"", "", "", "", "U"},
        // A character outside the basic plane stays whole.
        {"\xF0\x9D\x92\x9C"
         "sha",
         "rao", "",
         "\xF0\x9D\x92\x9C"
         "sha rao",
         "\xF0\x9D\x92\x9C"
         "R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.firstName) + "|" + c.lastName + "|" + c.email);
        // Decoding as UTF-8 turns the four-byte character of the last row into two UTF-16 units,
        // so taking just one unit for the initial would split it.
        const auto user =
            userNamed(QString::fromUtf8(c.firstName), QString::fromUtf8(c.lastName), QString::fromUtf8(c.email));
        EXPECT_EQ(user.fullName(), QString::fromUtf8(c.fullName));
        EXPECT_EQ(user.initials(), QString::fromUtf8(c.initials));
    }
}

TEST(AppUser, AdminAccessBelongsToTheFiveAdministrativeRoles) {
    const std::vector<UserRole> administrative = {UserRole::superAdmin, UserRole::schoolAdmin, UserRole::campusAdmin,
                                                  UserRole::principal, UserRole::vicePrincipal};
    // Walking every role means that a newly added one is expected to have no administrative access
    // until it is put in the list above.
    for (auto role : allUserRoles()) {
        SCOPED_TRACE(userRoleName(role).toStdString());
        const AppUser user{.uid = "u1", .role = role};
        EXPECT_EQ(user.hasAdminAccess(),
                  std::find(administrative.begin(), administrative.end(), role) != administrative.end());
    }
}

TEST(AppUser, OnlyTheSuperAdministratorManagesThePlatform) {
    EXPECT_TRUE((AppUser{.uid = "u1", .role = UserRole::superAdmin}).hasPermission(AppPermission::platformManage));
    EXPECT_FALSE((AppUser{.uid = "u1", .role = UserRole::schoolAdmin}).hasPermission(AppPermission::platformManage));
}

AppUser fullUser() {
    // Both optional fields are filled so that resetting either one is a real change in the
    // equality test.
    return AppUser{.uid = "u1",
                   .email = "asha@school.in",
                   .firstName = "Asha",
                   .lastName = "Rao",
                   .role = UserRole::principal,
                   .schoolId = QStringLiteral("s1"),
                   .profileImageUrl = QStringLiteral("https://img/asha.png")};
}

TEST(AppUser, EveryFieldTakesPartInEqualityAndHash) {
    // Each change touches one field of a fresh copy, so a field left out of the comparison or the
    // hash fails under its own name. The school id is tried both absent and empty, and each must
    // differ from "s1".
    const std::vector<std::pair<const char*, std::function<void(AppUser&)>>> changes = {
        {"uid", [](AppUser& u) { u.uid = "u2"; }},
        {"email", [](AppUser& u) { u.email = "rao@school.in"; }},
        {"firstName", [](AppUser& u) { u.firstName = "Asma"; }},
        {"lastName", [](AppUser& u) { u.lastName = "Roy"; }},
        {"role", [](AppUser& u) { u.role = UserRole::vicePrincipal; }},
        {"schoolId absent", [](AppUser& u) { u.schoolId.reset(); }},
        {"schoolId empty", [](AppUser& u) { u.schoolId = QString(); }},
        {"profileImageUrl", [](AppUser& u) { u.profileImageUrl = QStringLiteral("https://img/other.png"); }},
        {"profileImageUrl absent", [](AppUser& u) { u.profileImageUrl.reset(); }},
    };
    const AppUser original = fullUser();
    EXPECT_EQ(original, fullUser());
    // Equal users must hash alike, or lookups in hashed containers would miss them.
    EXPECT_EQ(qHash(original), qHash(fullUser()));
    for (const auto& [field, change] : changes) {
        SCOPED_TRACE(field);
        AppUser changed = original;
        change(changed);
        EXPECT_NE(changed, original);
        // Different values may share a hash in general, so this holds for these particular values
        // and is not a promise about all users.
        EXPECT_NE(qHash(changed), qHash(original));
    }
}

TEST(AppUser, TextFormNamesTheRoleAndPrintsAbsentFieldsAsNull) {
    EXPECT_EQ(fullUser().toString(),
              "AppUser(uid: u1, email: asha@school.in, firstName: Asha, lastName: Rao, role: UserRole.principal, "
              "schoolId: s1, profileImageUrl: https://img/asha.png)");

    // Texts that look like placeholders are printed as they are.
    const AppUser operatorUser{.uid = "%1", .email = "", .firstName = "%2", .role = UserRole::superAdmin};
    // Filling a template with chained QString::arg calls could replace a "%1" that came from the
    // uid itself, so such text must survive unchanged. The empty email prints as nothing, while
    // the absent optional fields print as null.
    EXPECT_EQ(operatorUser.toString(), "AppUser(uid: %1, email: , firstName: %2, lastName: , "
                                       "role: UserRole.superAdmin, schoolId: null, profileImageUrl: null)");
}

} // namespace
} // namespace morvik
