/*
 * Runs a table of users and schools through StudentSearchScope::forUser and compares the scope, or
 * the refusal, that comes back. The role decides whether the user may search at all, and the
 * school in effect then sets how far the search reaches.
 */
#include "app/features/search/domain/student_search_scope.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

using Reach = StudentSearchScope::Reach;

// A refusal and Reach::nobody are different outcomes: the first is a failure, the second a valid
// scope that finds no one. schoolId is filled in for oneSchool and left at its default otherwise.
struct StudentSearchScopeScopeCase {
    const char* name;
    std::optional<UserRole> role; // none: nobody signed in
    std::optional<QString> effectiveSchool;
    std::optional<Reach> reach; // none: refused
    QString schoolId{};

    friend void PrintTo(const StudentSearchScopeScopeCase& c, std::ostream* out) { *out << c.name; }
};

class StudentSearchScopeForUser : public ::testing::TestWithParam<StudentSearchScopeScopeCase> {};

TEST_P(StudentSearchScopeForUser, FollowsThePermissionAndTheSchoolInEffect) {
    const StudentSearchScopeScopeCase& c = GetParam();
    std::optional<AppUser> user;
    // The user is given no school of their own, so the id in a oneSchool scope can come only from
    // effectiveSchool.
    if (c.role) user = AppUser{.uid = QStringLiteral("u1"), .role = *c.role};
    const FailureOr<StudentSearchScope> scope = StudentSearchScope::forUser(user, c.effectiveSchool);
    // Handled first, because a refused result holds no scope to compare.
    if (!c.reach) {
        ASSERT_FALSE(scope);
        EXPECT_EQ(scope.failure(), ServerFailure(QStringLiteral("Permission denied: studentView")));
        return;
    }
    ASSERT_TRUE(scope) << scope.failure().message.toStdString();
    EXPECT_EQ(*scope, (StudentSearchScope{*c.reach, c.schoolId}));
}

const QString s1 = QStringLiteral("s1");

// Without a school the role makes the difference: superAdmin reaches every school and principal
// reaches nobody. A school in effect does not help a role that lacks the permission, as the
// teacher's case with s1 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, StudentSearchScopeForUser,
    ::testing::Values(StudentSearchScopeScopeCase{"operator without a school searches every school",
                                                  UserRole::superAdmin, std::nullopt, Reach::everySchool},
                      StudentSearchScopeScopeCase{"operator previewing a school searches that school",
                                                  UserRole::superAdmin, s1, Reach::oneSchool, s1},
                      StudentSearchScopeScopeCase{"administrator searches their school", UserRole::schoolAdmin, s1,
                                                  Reach::oneSchool, s1},
                      StudentSearchScopeScopeCase{"principal without a school reaches nobody", UserRole::principal,
                                                  std::nullopt, Reach::nobody},
                      StudentSearchScopeScopeCase{"teacher sees only their own students", UserRole::teacher, s1,
                                                  std::nullopt},
                      StudentSearchScopeScopeCase{"parent is refused", UserRole::parent, s1, std::nullopt},
                      StudentSearchScopeScopeCase{"student is refused", UserRole::student, s1, std::nullopt},
                      StudentSearchScopeScopeCase{"receptionist is refused", UserRole::receptionist, s1, std::nullopt},
                      StudentSearchScopeScopeCase{"nobody signed in is refused", std::nullopt, s1, std::nullopt}));

} // namespace
} // namespace morvik
