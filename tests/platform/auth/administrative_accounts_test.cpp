#include "auth/authentication_service.h"

#include "sign_in_fixture.h"
#include "support/platform_result_code.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::codeOf;
using testing::SignInFixture;
namespace codes = authErrorCodes;

const QString adminEmail = QStringLiteral("admin@alpha.school");
const QString adminPassword = QStringLiteral("temporary-one");
const QString newPassword = QStringLiteral("Fresh-Start-2026");

// The operator's administration of other accounts: a password reset that asks for no old password, and deletion.
class AdministrativeAccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        adminUid = fixture.addAccount(adminEmail, adminPassword, QStringLiteral("schooladmin"), "s1");
        ASSERT_FALSE(adminUid.isEmpty());
    }

    // A signed-in caller with the given role and school.
    AuthSession caller(const QString& role, const QString& schoolId) {
        const QString email = role + QStringLiteral("@caller.in");
        EXPECT_FALSE(fixture.addAccount(email, QStringLiteral("caller-password"), role, schoolId).isEmpty());
        auto session = fixture.service->signIn(email, QStringLiteral("caller-password"));
        EXPECT_TRUE(session);
        return session ? *session : AuthSession{};
    }

    SignInFixture fixture;
    QString adminUid;
};

struct ResetCallerCase {
    const char* name;
    QString role;
    QString schoolId;
    QString expectedCode;

    friend void PrintTo(const ResetCallerCase& c, std::ostream* os) { *os << c.name; }
};

class ResetCallers : public AdministrativeAccountsTest, public ::testing::WithParamInterface<ResetCallerCase> {};

TEST_P(ResetCallers, OnlyASuperAdministratorMayReset) {
    const ResetCallerCase& c = GetParam();
    const AuthSession session = caller(c.role, c.schoolId);
    EXPECT_EQ(codeOf(fixture.service->resetPasswordAsAdministrator(session.token, adminUid, newPassword)),
              c.expectedCode);
    // A refused reset leaves the old password working.
    const bool reset = c.expectedCode == QStringLiteral("ok");
    EXPECT_EQ(bool(fixture.service->signIn(adminEmail, newPassword)), reset);
    EXPECT_EQ(bool(fixture.service->signIn(adminEmail, adminPassword)), !reset);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ResetCallers,
    ::testing::Values(ResetCallerCase{"super administrator", "superadmin", "", "ok"},
                      ResetCallerCase{"administrator of the same school", "schooladmin", "s1",
                                      errorCodes::permissionDenied},
                      ResetCallerCase{"principal of the same school", "principal", "s1", errorCodes::permissionDenied}),
    [](const ::testing::TestParamInfo<ResetCallerCase>& info) { return std::to_string(info.index); });

TEST_F(AdministrativeAccountsTest, EndsTheAccountsSessionsAndLiftsItsLockOut) {
    const AuthSession operatorSession = caller(QStringLiteral("superadmin"), QString());
    auto adminSession = fixture.service->signIn(adminEmail, adminPassword);
    ASSERT_TRUE(adminSession);
    for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns; ++attempt)
        (void)fixture.service->signIn(adminEmail, QStringLiteral("a wrong guess"));
    ASSERT_EQ(codeOf(fixture.service->signIn(adminEmail, adminPassword)), codes::tooManyRequests);

    ASSERT_TRUE(fixture.service->resetPasswordAsAdministrator(operatorSession.token, adminUid, newPassword));
    EXPECT_EQ(codeOf(fixture.service->resumeSession(adminSession->token)), codes::userTokenExpired);
    EXPECT_TRUE(fixture.service->signIn(adminEmail, newPassword));
    // The operator stays signed in.
    EXPECT_TRUE(fixture.service->resumeSession(operatorSession.token));
}

TEST_F(AdministrativeAccountsTest, RefusesWhatAPasswordChangeWouldRefuse) {
    const AuthSession operatorSession = caller(QStringLiteral("superadmin"), QString());
    EXPECT_EQ(codeOf(fixture.service->resetPasswordAsAdministrator(operatorSession.token, adminUid, "short")),
              codes::weakPassword);
    EXPECT_EQ(codeOf(fixture.service->resetPasswordAsAdministrator(operatorSession.token, "no-such-uid", newPassword)),
              codes::userNotFound);
    EXPECT_EQ(codeOf(fixture.service->resetPasswordAsAdministrator(QStringLiteral("ended"), adminUid, newPassword)),
              codes::userTokenExpired);
    // A super administrator whose profile was disabled administers nothing.
    for (auto& [uid, profile] : fixture.directory->profiles)
        if (profile.role == QStringLiteral("superadmin")) profile.isActive = false;
    EXPECT_EQ(codeOf(fixture.service->resetPasswordAsAdministrator(operatorSession.token, adminUid, newPassword)),
              errorCodes::permissionDenied);
}

TEST_F(AdministrativeAccountsTest, OnlyASuperAdministratorDeletesAnotherAccount) {
    auto adminSession = fixture.service->signIn(adminEmail, adminPassword);
    ASSERT_TRUE(adminSession);
    const AuthSession principal = caller(QStringLiteral("principal"), QStringLiteral("s1"));
    EXPECT_EQ(codeOf(fixture.service->deleteAccountAsAdministrator(principal.token, adminUid)),
              errorCodes::permissionDenied);

    const AuthSession operatorSession = caller(QStringLiteral("superadmin"), QString());
    const QString operatorUid = fixture.store->accountByEmail("superadmin@caller.in")->value().uid;
    EXPECT_EQ(codeOf(fixture.service->deleteAccountAsAdministrator(operatorSession.token, operatorUid)),
              errorCodes::permissionDenied);
    ASSERT_TRUE(fixture.service->deleteAccountAsAdministrator(operatorSession.token, adminUid));
    EXPECT_EQ(codeOf(fixture.service->resumeSession(adminSession->token)), codes::userTokenExpired);
    EXPECT_EQ(codeOf(fixture.service->signIn(adminEmail, adminPassword)), codes::invalidCredential);
    EXPECT_EQ(codeOf(fixture.service->deleteAccountAsAdministrator(operatorSession.token, adminUid)),
              codes::userNotFound);
}

TEST(AdministrativeAccountsClientTest, NeedsASignedInCallerAndABackendThatOffersIt) {
    SignInFixture fixture;
    const QString adminUid = fixture.addAccount(adminEmail, adminPassword, QStringLiteral("schooladmin"), "s1");
    ASSERT_FALSE(fixture.addAccount("root@platform.in", "root-password", QStringLiteral("superadmin"), "").isEmpty());
    Authentication client(QStringLiteral("[DEFAULT]"), fixture.service);
    EXPECT_EQ(codeOf(client.resetPasswordAsAdministrator(adminUid, newPassword)), codes::noCurrentUser);
    ASSERT_TRUE(client.signInWithEmailAndPassword("root@platform.in", "root-password"));
    EXPECT_TRUE(client.resetPasswordAsAdministrator(adminUid, newPassword));
    EXPECT_TRUE(fixture.service->signIn(adminEmail, newPassword));
    // An unknown account is the target's problem: the operator stays signed in.
    EXPECT_EQ(codeOf(client.resetPasswordAsAdministrator("no-such-uid", newPassword)), codes::userNotFound);
    EXPECT_EQ(codeOf(client.deleteAccountAsAdministrator("no-such-uid")), codes::userNotFound);
    EXPECT_TRUE(client.currentUser());

    // A backend without administration refuses by default.
    class PlainBackend final : public AuthenticationBackend {
    public:
        PlatformResult<AuthSession> signIn(const QString&, const QString&) override { return unused(); }
        PlatformResult<AuthSession> createAccount(const QString&, const QString&) override { return unused(); }
        PlatformResult<AuthUser> resumeSession(const QString&) override { return unused(); }
        PlatformResult<void> endSession(const QString&) override { return {}; }
        PlatformResult<void> reauthenticate(const QString&, const QString&) override { return unused(); }
        PlatformResult<void> updatePassword(const QString&, const QString&) override { return unused(); }
        PlatformResult<void> sendPasswordResetEmail(const QString&) override { return unused(); }
        PlatformResult<IdentityToken> issueIdentityToken(const QString&) override { return unused(); }
        PlatformResult<QString> createAdministeredAccount(const QString&, const AdministeredAccount&) override {
            return unused();
        }

    private:
        static PlatformError unused() { return PlatformError(codes::internalError, QString()); }
    } plain;
    EXPECT_EQ(codeOf(plain.resetPasswordAsAdministrator(QStringLiteral("token"), QStringLiteral("uid"), newPassword)),
              codes::operationNotAllowed);
    EXPECT_EQ(codeOf(plain.deleteAccountAsAdministrator(QStringLiteral("token"), QStringLiteral("uid"))),
              codes::operationNotAllowed);
}

} // namespace
} // namespace morvik
