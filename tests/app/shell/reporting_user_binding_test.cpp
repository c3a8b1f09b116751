/*
 * Starts the shell's providers for a teacher, a super admin and no user at all, and checks which
 * user the report commands would run as. The source is read once per container and called again
 * after signing out, so it has to follow the session rather than keep its first answer.
 */
#include "app/core/reporting/reporting_user.h"
#include "app/shell/app_router_provider.h"

#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The shell's providers over a scripted sign-in.
class ShellReportingContainer : public testing::SignedInContainer {
public:
    explicit ShellReportingContainer(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {
        start(shellProviderOverrides());
    }
};

TEST(ShellReportingUserBinding, TheReportCommandsRunAsTheSignedInUserWithTheSchoolInEffect) {
    struct Case {
        std::optional<AppUser> user;
        // No value means nobody is signed in; a user without a school, like the super admin, still
        // gives a ReportingUser.
        std::optional<ReportingUser> expected;
    };
    for (const Case& c :
         {Case{AppUser{.uid = "t1", .role = UserRole::teacher, .schoolId = QStringLiteral("s1")},
               ReportingUser{"t1", "teacher", QStringLiteral("s1")}},
          Case{AppUser{.uid = "sa", .role = UserRole::superAdmin}, ReportingUser{"sa", "superadmin", std::nullopt}},
          Case{std::nullopt, std::nullopt}}) {
        ShellReportingContainer shell(c.user);
        const ReportingUserSource source = shell.container().read(reportingUserSourceProvider);
        EXPECT_EQ(source(), c.expected) << (c.user ? c.user->uid.toStdString() : "signed out");
        if (c.user) {
            shell.auth().signOut();
            EXPECT_EQ(source(), std::nullopt) << "read when a command runs";
        }
    }
}

} // namespace
} // namespace morvik
