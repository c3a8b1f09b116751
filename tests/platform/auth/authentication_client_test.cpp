/*
 * Drives the Authentication client against the service that SignInFixture supplies and checks
 * which user an instance reports, when userChanged fires and what stays in the token file. The
 * tests share one super administrator account, added before the test body runs. Where a restart
 * matters, clients come from startDefault, which puts a new client over the same service and token
 * file; the other clients have no token store. The asynchronous calls run from a table whose
 * lambdas reduce differing answers to a code, so one test body can compare the code and then look
 * at the client's user.
 */
#include "morvik/platform/authentication.h"

#include "auth/file_session_token_store.h"
#include "support/temporary_folder.h"

#include "sign_in_fixture.h"
#include "support/event_loop.h"
#include "support/platform_result_code.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

namespace codes = authErrorCodes;

const QString clientAdminEmail = QStringLiteral("admin@school.in");
const QString clientAdminPassword = QStringLiteral("front-office");
const QString clientProvisioner = QStringLiteral("MorvikTenantProvisioner");

class AuthenticationClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The empty last argument is the school, which a super administrator does without. The uid
        // is kept because later tests compare it with what the client reports.
        adminUid = fixture.addAccount(clientAdminEmail, clientAdminPassword, QStringLiteral("superadmin"), {});
    }

    // The file lies one folder down, in "cloud", so a test can make it unwritable by putting a
    // plain file under that folder's name.
    QString tokenFile() const { return folder.filePath(QStringLiteral("cloud/session-default.token")); }

    // The default instance as a fresh start of the program makes it.
    std::unique_ptr<Authentication> startDefault() {
        // Client and store are new at each call, so a session reaches the next client through the
        // token file and the service's own record of it, not through shared client state.
        return std::make_unique<Authentication>(QString::fromLatin1(AuthenticationPlugin::defaultAppName),
                                                fixture.service, std::make_unique<FileSessionTokenStore>(tokenFile()));
    }

    // The clients are locals of the test bodies and go before these members do, so the folder and
    // the service outlive them.
    testing::TemporaryFolder folder;
    testing::SignInFixture fixture;
    QString adminUid;
};

TEST_F(AuthenticationClientTest, DeliversTheUserAtEverySignInAndSignOut) {
    Authentication auth(QStringLiteral("default"), fixture.service);
    std::vector<std::optional<AuthUser>> changes;
    QObject::connect(&auth, &Authentication::userChanged,
                     [&](const std::optional<AuthUser>& user) { changes.push_back(user); });

    ASSERT_TRUE(auth.signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword));
    ASSERT_TRUE(auth.signOut());
    EXPECT_TRUE(auth.signOut()) << "signing out nobody succeeds and tells nobody";
    EXPECT_EQ(auth.signInWithEmailAndPassword(clientAdminEmail, QStringLiteral("wrong")).error().code(),
              codes::invalidCredential);

    // Four calls but two changes: the first sign-in and the first sign-out. The repeated sign-out
    // and the wrong password change no user, so they must not fire the signal.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (AuthUser{adminUid, clientAdminEmail, QString()}));
    EXPECT_EQ(changes[1], std::nullopt);
    EXPECT_FALSE(auth.currentUser());
}

TEST_F(AuthenticationClientTest, EachInstanceKeepsItsOwnUser) {
    auto primary = startDefault();
    // Both instances talk to the same service, but this one has no token store, so its session
    // cannot overwrite the file of the default instance.
    Authentication secondary(clientProvisioner, fixture.service);
    ASSERT_TRUE(primary->signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword));

    // Provisioning creates an account on the second instance and signs out of it there.
    auto created =
        secondary.createUserWithEmailAndPassword(QStringLiteral(" Head@School.in"), QStringLiteral("temporary-1"));
    ASSERT_TRUE(created);
    // Creating an account also signs it in, but on the instance that made the call; the
    // administrator on the other one must stay.
    EXPECT_EQ(secondary.currentUser()->uid, created->uid);
    EXPECT_EQ(primary->currentUser()->uid, adminUid);
    ASSERT_TRUE(secondary.signOut());
    EXPECT_EQ(primary->currentUser()->uid, adminUid);
    // Asking for a token goes beyond the remembered user: the service has to accept the session,
    // so this would fail if the other sign-out had ended it there.
    EXPECT_TRUE(primary->getIdToken()) << "the default session survived the other instance's sign-out";

    // The second instance's session is not kept for the next start; the default one is.
    EXPECT_EQ(startDefault()->currentUser()->uid, adminUid);
}

TEST_F(AuthenticationClientTest, TheDefaultUserSurvivesARestartThroughAnOwnerOnlyTokenFile) {
    {
        // The inner scope destroys the first client before the file is examined and the second
        // client starts.
        auto auth = startDefault();
        ASSERT_TRUE(auth->signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword));
    }
    const QFileInfo file(tokenFile());
    ASSERT_TRUE(file.exists());
    // The mask picks out the group, other and owner-execute bits, and none may be set. The next
    // check makes sure that the owner can still read and write, so together they ask for mode
    // 0600.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteOther | QFileDevice::ExeOwner),
              QFileDevice::Permissions());
    EXPECT_TRUE(file.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(folder.read(QStringLiteral("cloud/session-default.token")).contains(clientAdminPassword.toUtf8()));

    auto restarted = startDefault();
    ASSERT_TRUE(restarted->currentUser());
    EXPECT_EQ(restarted->currentUser()->uid, adminUid);

    // Signing out has to remove the file as well; otherwise the next start would find a token for
    // a session that is over.
    ASSERT_TRUE(restarted->signOut());
    EXPECT_FALSE(QFile::exists(tokenFile()));
    EXPECT_FALSE(startDefault()->currentUser());
}

TEST_F(AuthenticationClientTest, ARevokedSessionIsNotResumedAndItsFileGoes) {
    // The client is a temporary that is gone at the end of this statement, leaving its token file
    // behind.
    ASSERT_TRUE(startDefault()->signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword));
    // The reset ends the session at the service while the file still holds the old token, so the
    // next start has to find that out, come up without a user and delete the file.
    ASSERT_TRUE(fixture.service->setAccountPassword(clientAdminEmail, QStringLiteral("reset-by-operator")));

    EXPECT_FALSE(startDefault()->currentUser());
    EXPECT_FALSE(QFile::exists(tokenFile()));
}

TEST_F(AuthenticationClientTest, ASignedInUserWhoseAccountIsDisabledIsSignedOut) {
    Authentication auth(QStringLiteral("default"), fixture.service);
    ASSERT_TRUE(auth.signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword));
    int signOuts = 0;
    // Connected after the sign-in, and adding one only when the user is empty, so the count covers
    // sign-outs alone.
    QObject::connect(&auth, &Authentication::userChanged,
                     [&](const std::optional<AuthUser>& user) { signOuts += !user; });

    // The account is disabled at the service, not through the client. The failing getIdToken below
    // must report the ended session, drop the user and announce that once.
    ASSERT_TRUE(fixture.service->setAccountDisabled(clientAdminEmail, true));
    EXPECT_EQ(auth.getIdToken().error().code(), codes::userTokenExpired);
    EXPECT_FALSE(auth.currentUser());
    EXPECT_EQ(signOuts, 1);
}

TEST_F(AuthenticationClientTest, OperationsOnTheUserNeedOne) {
    Authentication auth(QStringLiteral("default"), fixture.service);
    EXPECT_EQ(auth.updatePassword(QStringLiteral("whatever-1")).error().code(), codes::noCurrentUser);
    EXPECT_EQ(auth.getIdToken().error().code(), codes::noCurrentUser);
    EXPECT_EQ(auth.reauthenticateWithPassword(clientAdminPassword).error().code(), codes::noCurrentUser);
    // The request is empty, yet the answer is about the missing user, so that check has to come
    // before the fields are looked at.
    EXPECT_EQ(auth.createAdministeredAccount({}).error().code(), codes::noCurrentUser);
}

TEST_F(AuthenticationClientTest, ASessionThatCannotBeKeptIsRefused) {
    // With a plain file named "cloud" in the way, no token file can be created below it.
    folder.write(QStringLiteral("cloud"), "a file where the cloud folder should be");
    auto auth = startDefault();
    // The credentials are right; the failure comes from storing the token. The client must then
    // refuse the sign-in as a whole rather than hold a user it would lose at the next start.
    auto signedIn = auth->signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword);
    ASSERT_FALSE(signedIn);
    EXPECT_EQ(signedIn.error().code(), codes::internalError);
    EXPECT_FALSE(auth->currentUser());
}

// The calls whose password work runs off the client's thread: their result, and whether
// the client still has its signed-in user afterwards.
struct ClientAsyncCase {
    const char* name;
    // Whether the administrator is signed in before the call is made.
    bool signedIn;
    // The call, its answer reduced to its code; `adminUid` is the signed-in administrator's.
    std::function<QFuture<QString>(Authentication&, testing::SignInFixture&, const QString& adminUid)> call;
    QString expectedCode;
    bool keepsTheUser;

    // GoogleTest finds this by argument-dependent lookup and shows the name instead of the bytes
    // of the struct.
    friend void PrintTo(const ClientAsyncCase& c, std::ostream* os) { *os << c.name; }
};

// The calls answer with different value types; mapping them to a code gives them one future type,
// so they fit in the same table.
template <class T> QFuture<QString> clientCodeOf(QFuture<PlatformResult<T>> answer) {
    return answer.then([](PlatformResult<T> result) { return testing::codeOf(result); });
}

class ClientAsyncCalls : public AuthenticationClientTest, public ::testing::WithParamInterface<ClientAsyncCase> {};

TEST_P(ClientAsyncCalls, AnswerAndWatchTheSession) {
    const ClientAsyncCase& c = GetParam();
    Authentication auth(QStringLiteral("default"), fixture.service);
    if (c.signedIn) ASSERT_TRUE(auth.signInWithEmailAndPassword(clientAdminEmail, clientAdminPassword));
    // The user is looked at after the answer has arrived, since a client may drop its user while
    // handling that answer.
    EXPECT_EQ(testing::finishedResult(c.call(auth, fixture, adminUid)), c.expectedCode);
    EXPECT_EQ(auth.currentUser().has_value(), c.keepsTheUser);
}

const QString clientNewPassword = QStringLiteral("new-front-office");

INSTANTIATE_TEST_SUITE_P(
    Calls, ClientAsyncCalls,
    ::testing::Values(
        ClientAsyncCase{"new account signs in", false,
                        [](Authentication& auth, testing::SignInFixture&, const QString&) {
                            // Starts with nobody signed in and ends with a user, because the new
                            // account is signed in on this client.
                            return clientCodeOf(auth.createUserWithEmailAndPasswordAsync(
                                QStringLiteral("new@school.in"), clientNewPassword));
                        },
                        QStringLiteral("ok"), true},
        ClientAsyncCase{
            "password update", true,
            [](Authentication& auth, testing::SignInFixture& fixture, const QString&) {
                // The extra step signs in at the service with the new password. If that fails the
                // code becomes an empty string, which differs from "ok", so a change that was
                // reported but not made fails the case.
                return clientCodeOf(auth.updatePasswordAsync(clientNewPassword)).then([&fixture](const QString& code) {
                    return fixture.service->signIn(clientAdminEmail, clientNewPassword) ? code : QString();
                });
            },
            QStringLiteral("ok"), true},
        ClientAsyncCase{"update without a user", false,
                        [](Authentication& auth, testing::SignInFixture&, const QString&) {
                            return clientCodeOf(auth.updatePasswordAsync(clientNewPassword));
                        },
                        codes::noCurrentUser, false},
        ClientAsyncCase{"re-authentication of a session ended elsewhere", true,
                        [](Authentication& auth, testing::SignInFixture& fixture, const QString& adminUid) {
                            (void)fixture.store->deleteSessionsOf(adminUid);
                            // The session was deleted in the store behind the client, which still
                            // holds its user. Even with the right password the answer is an
                            // expired session, and the client must let the user go.
                            return clientCodeOf(auth.reauthenticateWithPasswordAsync(clientAdminPassword));
                        },
                        codes::userTokenExpired, false},
        ClientAsyncCase{"administered account", true,
                        [](Authentication& auth, testing::SignInFixture&, const QString&) {
                            // Unlike creating a user for oneself, this must leave the
                            // administrator signed in and not switch to the new teacher.
                            return clientCodeOf(auth.createAdministeredAccountAsync({QStringLiteral("clerk-1"),
                                                                                     QStringLiteral("clerk@school.in"),
                                                                                     clientNewPassword,
                                                                                     QStringLiteral("teacher"),
                                                                                     QStringLiteral("s1"),
                                                                                     {},
                                                                                     {},
                                                                                     false}));
                        },
                        QStringLiteral("ok"), true},
        ClientAsyncCase{"reset of an unknown account keeps the administrator", true,
                        [](Authentication& auth, testing::SignInFixture&, const QString&) {
                            // This error concerns the target account, not the caller's session, so
                            // the client must not treat it as a sign-out.
                            return clientCodeOf(
                                auth.resetPasswordAsAdministratorAsync(QStringLiteral("nobody"), clientNewPassword));
                        },
                        codes::userNotFound, true}));

} // namespace
} // namespace morvik
