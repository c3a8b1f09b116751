/*
 * Checks the rules of the authentication service directly, from sign-in and lock-out through
 * sessions, password changes and administered accounts to the SQLite store on disk. Tests built on
 * the shared fixture class start with one teacher account and a service of their own. Time comes
 * from the fixture's clock, which moves when a test advances it, so limits can be tested to the
 * second. The fixture also exposes the store and the profile directory, which tests read to see
 * what was really kept and, through failWrites, make fail. codeOf turns a result into "ok" or its
 * error code, which lets tables and plain tests compare outcomes alike.
 */
#include "auth/authentication_service.h"

#include "auth/secrets.h"
#include "support/held_thread_pool.h"
#include "support/temporary_folder.h"

#include "sign_in_fixture.h"
#include "support/event_loop.h"
#include "support/platform_result_code.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace morvik {
namespace {

using testing::codeOf;
using testing::SignInFixture;
namespace codes = authErrorCodes;

const QString teacherEmail = QStringLiteral("asha@school.in");
const QString teacherPassword = QStringLiteral("chalk-and-talk");

class AuthenticationServiceTest : public ::testing::Test {
protected:
    void SetUp() override { uid = fixture.addAccount(teacherEmail, teacherPassword); }

    // Signs in where success is a precondition of the test. A failure is recorded with its message
    // and an empty session is returned, so the failed result is not dereferenced, but the test
    // goes on with an empty token.
    AuthSession signIn(const QString& email = teacherEmail, const QString& password = teacherPassword) {
        auto session = fixture.service->signIn(email, password);
        EXPECT_TRUE(session) << session.error().message().toStdString();
        return session ? *session : AuthSession{};
    }

    // GoogleTest builds a new object for each test, so failures counted against the teacher's
    // e-mail in one test cannot lock out another.
    SignInFixture fixture;
    QString uid;
};

// One row serves two tests, the direct sign-in and the asynchronous one.
struct SignInCase {
    const char* name;
    QString email;
    QString password;
    QString expectedCode;

    // Lets a failing case show its readable name, as the test's own name carries just the index.
    friend void PrintTo(const SignInCase& c, std::ostream* os) { *os << c.name; }
};

class SignInCases : public AuthenticationServiceTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(SignInCases, AnswersWithTheExpectedCode) {
    const SignInCase& c = GetParam();
    EXPECT_EQ(codeOf(fixture.service->signIn(c.email, c.password)), c.expectedCode);
}

// Runs the same rows through signInAsync, so the two ways of signing in cannot come to differ in
// their codes unnoticed.
TEST_P(SignInCases, AnswersAlikeWhenThePasswordIsCheckedOffTheCallingThread) {
    const SignInCase& c = GetParam();
    // The answer is delivered on the thread this object lives in, which here is the test's own. It
    // has to stay alive until the result is in.
    QObject context;
    EXPECT_EQ(codeOf(testing::finishedResult(fixture.service->signInAsync(c.email, c.password, &context))),
              c.expectedCode);
}

// The tests are named by index because GoogleTest accepts only letters, digits and underscores
// there, and the case names contain blanks.
INSTANTIATE_TEST_SUITE_P(
    Codes, SignInCases,
    ::testing::Values(
        SignInCase{"right password", teacherEmail, teacherPassword, QStringLiteral("ok")},
        SignInCase{"e-mail trimmed and lower-cased", QStringLiteral("  Asha@School.IN "), teacherPassword,
                   QStringLiteral("ok")},
        SignInCase{"wrong password", teacherEmail, QStringLiteral("chalk-and-cheese"), codes::invalidCredential},
        // An unknown e-mail answers exactly as a wrong password does, so nobody learns who has an account.
        SignInCase{"unknown e-mail", QStringLiteral("nobody@school.in"), teacherPassword, codes::invalidCredential},
        SignInCase{"password is never trimmed", teacherEmail, teacherPassword + QLatin1Char(' '),
                   codes::invalidCredential},
        SignInCase{"empty password", teacherEmail, QString(), codes::invalidCredential},
        SignInCase{"malformed e-mail", QStringLiteral("asha.school.in"), teacherPassword, codes::invalidEmail},
        SignInCase{"e-mail with a blank inside", QStringLiteral("asha rao@school.in"), teacherPassword,
                   codes::invalidEmail}),
    [](const ::testing::TestParamInfo<SignInCase>& info) { return std::to_string(info.index); });

// The password is judged before the disabled flag, so a caller with a wrong password gets the
// ordinary refusal and does not learn that the account is disabled.
TEST_F(AuthenticationServiceTest, AnswersUserDisabledOnlyToTheRightPassword) {
    ASSERT_TRUE(fixture.service->setAccountDisabled(teacherEmail, true));
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, QStringLiteral("wrong-password"))),
              codes::invalidCredential);
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, teacherPassword)), codes::userDisabled);
    // Enabling the account again is enough; the old password works without a reset.
    ASSERT_TRUE(fixture.service->setAccountDisabled(teacherEmail, false));
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, teacherPassword));
}

TEST_F(AuthenticationServiceTest, DisablingEndsTheSessionsAndMarksTheProfileInactive) {
    const AuthSession session = signIn();
    ASSERT_TRUE(fixture.service->setAccountDisabled(teacherEmail, true));
    // The token was good a moment ago. Disabling must end existing sessions and not merely block
    // new sign-ins.
    EXPECT_EQ(codeOf(fixture.service->resumeSession(session.token)), codes::userTokenExpired);
    // The account and its profile are kept in different places, the store and the directory, so
    // disabling has to reach both.
    EXPECT_FALSE(fixture.directory->profiles.at(uid).isActive);
}

TEST_F(AuthenticationServiceTest, LocksOutAfterFiveFailuresForFifteenMinutes) {
    for (int attempt = 1; attempt <= AuthenticationService::maxFailedSignIns; ++attempt) {
        // Spreads the failures out. With five attempts they fall 60, 120, 180, 240 and 300 seconds
        // after the start, and they still count together. The clock does not move after the last
        // one, so the lock-out is measured from that moment.
        fixture.clock.advanceSeconds(60);
        EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, QStringLiteral("guess-%1").arg(attempt))),
                  codes::invalidCredential)
            << attempt;
    }
    // Locked: even the right password is refused, and so are the trimmed and lower-cased spellings.
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, teacherPassword)), codes::tooManyRequests);
    // The lock must be kept under the normalised e-mail, or another spelling of the address would
    // get round it.
    EXPECT_EQ(codeOf(fixture.service->signIn(QStringLiteral(" ASHA@school.in"), teacherPassword)),
              codes::tooManyRequests);
    // An address without an account, so the expected answer is the plain refusal. The point is
    // that it is not tooManyRequests.
    EXPECT_TRUE(fixture.service->signIn(QStringLiteral("other@school.in"), teacherPassword).error().code() ==
                codes::invalidCredential)
        << "another e-mail is not locked";

    // One second before the end the e-mail is still locked, and one second later it is open. The
    // refused tries in between do not prolong the lock-out, or the sign-in after the last second
    // would fail.
    fixture.clock.advanceSeconds(AuthenticationService::lockOutSeconds - 1);
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, teacherPassword)), codes::tooManyRequests);
    fixture.clock.advanceSeconds(1);
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, teacherPassword));
    // The count starts afresh after the lock-out ended.
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, QStringLiteral("one-more-guess"))),
              codes::invalidCredential);
    // If the earlier failures still counted, the guess just made would have locked the e-mail
    // again and this sign-in would be refused.
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, teacherPassword));
}

// The pool's only thread is held until the sign-in has returned, so the check cannot have run on the
// caller; the answer then comes on the caller's (the context's) thread. An unknown e-mail takes the same way.
TEST_F(AuthenticationServiceTest, ChecksThePasswordOnThePoolAndAnswersOnTheContextsThread) {
    for (const auto& [email, expectedCode] :
         {std::pair{teacherEmail, QStringLiteral("ok")},
          std::pair{QStringLiteral("nobody@school.in"), codes::invalidCredential}}) {
        // Made anew for each e-mail, so that each check starts out held back.
        testing::HeldThreadPool pool;
        QObject context;
        QThread* answeredOn = nullptr;
        // A continuation without a context of its own runs where the future before it is finished,
        // so it records the delivering thread. It must be attached while the answer is pending: on
        // a finished future it would run at once on the calling thread and prove nothing.
        QFuture<PlatformResult<AuthSession>> answer = fixture.service->signInAsync(email, teacherPassword, &context)
                                                          .then([&answeredOn](PlatformResult<AuthSession> session) {
                                                              answeredOn = QThread::currentThread();
                                                              return session;
                                                          });
        // The password check cannot have started yet, so a finished answer would mean that the
        // result was worked out without the pool, for example by a short cut for unknown e-mails.
        EXPECT_FALSE(answer.isFinished()) << email.toStdString();
        // Has to come before the wait for the result, because the check needs the held thread.
        pool.release();
        EXPECT_EQ(codeOf(testing::finishedResult(answer)), expectedCode);
        // The context was created on this thread, so the answer must arrive here although the
        // check ran on the pool.
        EXPECT_EQ(answeredOn, QThread::currentThread());
    }
}

TEST_F(AuthenticationServiceTest, LocksOutAfterFiveFailuresCheckedOffTheCallingThread) {
    QObject context;
    for (int attempt = 1; attempt <= AuthenticationService::maxFailedSignIns; ++attempt) {
        // Each answer is awaited before the next try, so the failures are recorded one after
        // another and none overlap.
        EXPECT_EQ(codeOf(testing::finishedResult(
                      fixture.service->signInAsync(teacherEmail, QStringLiteral("guess"), &context))),
                  codes::invalidCredential)
            << attempt;
    }
    EXPECT_EQ(codeOf(testing::finishedResult(fixture.service->signInAsync(teacherEmail, teacherPassword, &context))),
              codes::tooManyRequests);
    // Goes the whole lock-out in one step; at exactly that age the right password is accepted
    // again.
    fixture.clock.advanceSeconds(AuthenticationService::lockOutSeconds);
    EXPECT_EQ(codeOf(testing::finishedResult(fixture.service->signInAsync(teacherEmail, teacherPassword, &context))),
              QStringLiteral("ok"));
}

TEST_F(AuthenticationServiceTest, CountsOnlyTheFailuresOfTheLastFifteenMinutes) {
    // Stops one failure short of the limit. With a limit of five, four early guesses and the later
    // one would make five and lock the e-mail if the early ones still counted.
    for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns - 1; ++attempt)
        (void)fixture.service->signIn(teacherEmail, QStringLiteral("early-guess"));
    // One second past the window, so that the early guesses are too old to count.
    fixture.clock.advanceSeconds(AuthenticationService::failedSignInWindowSeconds + 1);
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, QStringLiteral("late-guess"))), codes::invalidCredential);
    // Succeeds because the late guess is the first failure of its window and not the last one
    // allowed.
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, teacherPassword));
}

TEST_F(AuthenticationServiceTest, SuccessClearsTheFailureCount) {
    // With a limit of five, each round makes four failures and then signs in. If the success did
    // not reset the count, the first guess of the second round would be the fifth failure and the
    // sign-in of that round would be refused.
    for (int round = 0; round < 3; ++round) {
        for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns - 1; ++attempt)
            (void)fixture.service->signIn(teacherEmail, QStringLiteral("guess"));
        EXPECT_TRUE(fixture.service->signIn(teacherEmail, teacherPassword)) << round;
    }
}

// Failures are counted per e-mail, whether or not an account exists. If unknown addresses never
// locked, the lock-out itself would tell which addresses have an account.
TEST_F(AuthenticationServiceTest, AnUnknownEmailLocksOutLikeAnAccount) {
    const QString unknown = QStringLiteral("ghost@school.in");
    for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns; ++attempt)
        (void)fixture.service->signIn(unknown, QStringLiteral("guess"));
    EXPECT_EQ(codeOf(fixture.service->signIn(unknown, QStringLiteral("guess"))), codes::tooManyRequests);
}

struct NewAccountCase {
    const char* name;
    QString email;
    QString password;
    QString expectedCode;

    friend void PrintTo(const NewAccountCase& c, std::ostream* os) { *os << c.name; }
};

class NewAccountCases : public AuthenticationServiceTest, public ::testing::WithParamInterface<NewAccountCase> {};

TEST_P(NewAccountCases, AnswersWithTheExpectedCode) {
    const NewAccountCase& c = GetParam();
    EXPECT_EQ(codeOf(fixture.service->createAccount(c.email, c.password)), c.expectedCode);
}

// Eight characters is the shortest password accepted. The seven accented letters take 14 bytes in
// UTF-8, so a check on bytes would wrongly let them through. The taken address differs from the
// stored one only in case, and new@school is malformed for want of a dot in its domain.
INSTANTIATE_TEST_SUITE_P(
    Codes, NewAccountCases,
    ::testing::Values(NewAccountCase{"eight characters", QStringLiteral("new@school.in"), QStringLiteral("12345678"),
                                     QStringLiteral("ok")},
                      NewAccountCase{"seven characters", QStringLiteral("new@school.in"), QStringLiteral("1234567"),
                                     codes::weakPassword},
                      // Characters, not bytes: seven accented letters are still seven.
                      NewAccountCase{"seven characters in many bytes", QStringLiteral("new@school.in"),
                                     QStringLiteral("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"), codes::weakPassword},
                      NewAccountCase{"taken e-mail in another case", QStringLiteral("ASHA@School.in"),
                                     QStringLiteral("12345678"), codes::emailAlreadyInUse},
                      NewAccountCase{"malformed e-mail", QStringLiteral("new@school"), QStringLiteral("12345678"),
                                     codes::invalidEmail}),
    [](const ::testing::TestParamInfo<NewAccountCase>& info) { return std::to_string(info.index); });

TEST_F(AuthenticationServiceTest, CreatingAnAccountSignsItInUnderANewUid) {
    auto session = fixture.service->createAccount(QStringLiteral("Ravi@School.in"), QStringLiteral("blackboard"));
    ASSERT_TRUE(session);
    // The address is stored and returned in lower case, whatever the caller typed.
    EXPECT_EQ(session->user.email, QStringLiteral("ravi@school.in"));
    EXPECT_EQ(session->user.uid.size(), 28);
    EXPECT_NE(session->user.uid, uid);
    // The returned token has to belong to a working session of the new account, not just accompany
    // its data.
    EXPECT_EQ(fixture.service->resumeSession(session->token)->uid, session->user.uid);
}

TEST_F(AuthenticationServiceTest, KeepsOnlyAnArgon2idHashOfThePassword) {
    auto account = fixture.store->accountByEmail(teacherEmail);
    // Two levels: the outer one says that the read succeeded, the inner one that an account was
    // found.
    ASSERT_TRUE(account && *account);
    // The encoded hash starts with the name of its algorithm, so the prefix shows which one made
    // it.
    EXPECT_TRUE((*account)->passwordHash.startsWith("$argon2id$"));
    EXPECT_FALSE((*account)->passwordHash.contains(teacherPassword.toUtf8()));
}

TEST_F(AuthenticationServiceTest, PasswordChangeNeedsASignInOfTheLastFiveMinutes) {
    const AuthSession session = signIn();
    // A sign-in exactly recentLoginSeconds old still counts as recent; the limit is inclusive.
    fixture.clock.advanceSeconds(AuthenticationService::recentLoginSeconds);
    EXPECT_TRUE(fixture.service->updatePassword(session.token, QStringLiteral("new-chalk-1")));

    // The extra second makes the sign-in too old even if its age were counted from the password
    // change just made.
    fixture.clock.advanceSeconds(AuthenticationService::recentLoginSeconds + 1);
    EXPECT_EQ(codeOf(fixture.service->updatePassword(session.token, QStringLiteral("new-chalk-2"))),
              codes::requiresRecentLogin);

    EXPECT_EQ(codeOf(fixture.service->reauthenticate(session.token, teacherPassword)), codes::wrongPassword)
        << "the old password no longer counts";
    // Giving the current password renews the sign-in time of this same session, which is why the
    // same token may change the password on the next line.
    ASSERT_TRUE(fixture.service->reauthenticate(session.token, QStringLiteral("new-chalk-1")));
    EXPECT_TRUE(fixture.service->updatePassword(session.token, QStringLiteral("new-chalk-2")));
    // The change replaced the password, so the former one fails like any wrong guess.
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, QStringLiteral("new-chalk-1"))), codes::invalidCredential);
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, QStringLiteral("new-chalk-2")));
}

TEST_F(AuthenticationServiceTest, PasswordChangeRefusesAWeakPasswordAndEndsTheOtherSessions) {
    const AuthSession here = signIn();
    // A second session of the same account, as on another device.
    const AuthSession elsewhere = signIn();
    EXPECT_EQ(codeOf(fixture.service->updatePassword(here.token, QStringLiteral("short"))), codes::weakPassword);
    EXPECT_TRUE(fixture.service->resumeSession(elsewhere.token)) << "a refused change ends nothing";

    // The blank counts as a character like the others. The session that makes the change survives,
    // while other sessions of the account must sign in again with the new password.
    ASSERT_TRUE(fixture.service->updatePassword(here.token, QStringLiteral("long enough")));
    EXPECT_TRUE(fixture.service->resumeSession(here.token));
    EXPECT_EQ(codeOf(fixture.service->resumeSession(elsewhere.token)), codes::userTokenExpired);
}

TEST_F(AuthenticationServiceTest, PasswordChangeClearsTheTemporaryPasswordFlagOfTheProfile) {
    const AuthSession session = signIn();
    const QString uid = session.user.uid;
    // Set straight in the directory, as if the account had been given a temporary password.
    fixture.directory->profiles[uid].mustChangePassword = true;
    EXPECT_EQ(codeOf(fixture.service->updatePassword(session.token, QStringLiteral("short"))), codes::weakPassword);
    EXPECT_TRUE(fixture.directory->profiles[uid].mustChangePassword) << "a refused change records nothing";

    // From here on writing a profile fails while the account store still works, which separates
    // the two steps of a password change.
    fixture.directory->failWrites = true;
    // The password is changed first and the flag is cleared afterwards, so this error does not
    // mean that nothing happened. Callers must allow for a password that is already the new one.
    EXPECT_EQ(codeOf(fixture.service->updatePassword(session.token, QStringLiteral("new-chalk-1"))),
              errorCodes::unavailable);
    EXPECT_TRUE(fixture.directory->profiles[uid].mustChangePassword) << "the profile still asks for a change";
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, QStringLiteral("new-chalk-1"))) << "the password did change";

    fixture.directory->failWrites = false;
    // Repeating the call is the way out of the half-finished state. It works because the service
    // accepts a new password equal to the current one, so a rule against reuse would break the
    // retry.
    ASSERT_TRUE(fixture.service->updatePassword(session.token, QStringLiteral("new-chalk-1")));
    EXPECT_FALSE(fixture.directory->profiles[uid].mustChangePassword);
}

// Wrong passwords given for a running session count towards a lock-out too. Their code is
// wrongPassword, not the invalidCredential of a sign-in.
TEST_F(AuthenticationServiceTest, RepeatedWrongReauthenticationLocksOut) {
    const AuthSession session = signIn();
    for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns; ++attempt)
        EXPECT_EQ(codeOf(fixture.service->reauthenticate(session.token, QStringLiteral("guess"))),
                  codes::wrongPassword);
    // Right password, but the limit has been reached, so it is refused before it can count.
    EXPECT_EQ(codeOf(fixture.service->reauthenticate(session.token, teacherPassword)), codes::tooManyRequests);
}

TEST_F(AuthenticationServiceTest, EndedOrUnknownSessionsAreRefused) {
    const AuthSession session = signIn();
    ASSERT_TRUE(fixture.service->endSession(session.token));
    // An ended token, one that never existed and an empty one must be answered alike by the three
    // calls.
    for (const QString& token : {session.token, QStringLiteral("made-up"), QString()}) {
        EXPECT_EQ(codeOf(fixture.service->resumeSession(token)), codes::userTokenExpired);
        EXPECT_EQ(codeOf(fixture.service->updatePassword(token, QStringLiteral("new-password"))),
                  codes::userTokenExpired);
        EXPECT_EQ(codeOf(fixture.service->issueIdentityToken(token)), codes::userTokenExpired);
    }
}

TEST_F(AuthenticationServiceTest, KeepsSessionsUnderADigestOnly) {
    const AuthSession session = signIn();
    // The store finds the session by the digest of the token, and the raw token bytes below find
    // nothing. Anyone reading the store therefore sees no token that could be presented to the
    // service.
    EXPECT_TRUE(fixture.store->sessionByDigest(secrets::tokenDigest(session.token)).value());
    EXPECT_FALSE(fixture.store->sessionByDigest(session.token.toUtf8()).value());
}

TEST_F(AuthenticationServiceTest, ResetMailGoesToTheOutboxForAnExistingAccountOnly) {
    // Unlike a sign-in, this call does tell an unknown address from a known one.
    EXPECT_EQ(codeOf(fixture.service->sendPasswordResetEmail(QStringLiteral("nobody@school.in"))), codes::userNotFound);
    EXPECT_EQ(codeOf(fixture.service->sendPasswordResetEmail(QStringLiteral("nobody"))), codes::invalidEmail);
    ASSERT_TRUE(fixture.service->sendPasswordResetEmail(QStringLiteral(" ASHA@school.in ")));

    auto mails = fixture.service->outbox();
    ASSERT_TRUE(mails);
    // Three calls were made, but the two refused ones must leave nothing in the outbox.
    ASSERT_EQ(mails->size(), 1u);
    // The mail goes to the stored address, not to the spelling with blanks and capitals that was
    // passed in.
    EXPECT_EQ(mails->front().recipient, teacherEmail);
    // The clock has not been advanced, so the mail carries the fixture's starting time in
    // milliseconds.
    EXPECT_EQ(mails->front().createdAtMs, SignInFixture::start().toMSecsSinceEpoch());
    EXPECT_FALSE(mails->front().body.contains(teacherPassword));
}

TEST_F(AuthenticationServiceTest, IdentityTokensAreRandomAndExpireAfterAnHour) {
    const AuthSession session = signIn();
    auto first = fixture.service->issueIdentityToken(session.token);
    auto second = fixture.service->issueIdentityToken(session.token);
    ASSERT_TRUE(first && second);
    // Asking twice for the same session gives two different tokens, and neither may be the session
    // token, which would give away the session itself.
    EXPECT_NE(first->token, second->token);
    EXPECT_NE(first->token, session.token);
    EXPECT_EQ(first->expiresAt, SignInFixture::start().addSecs(AuthenticationService::identityTokenLifetimeSeconds));
    // The first token still works after a second one was issued.
    EXPECT_EQ(fixture.service->verifyIdentityToken(first->token)->uid, uid);

    // At exactly its expiry time the token is refused. This limit is exclusive, whereas the one
    // for a recent sign-in is inclusive.
    fixture.clock.advanceSeconds(AuthenticationService::identityTokenLifetimeSeconds);
    EXPECT_EQ(codeOf(fixture.service->verifyIdentityToken(first->token)), codes::userTokenExpired);
}

TEST_F(AuthenticationServiceTest, OperatorPasswordResetLiftsTheLockOutAndEndsSessions) {
    // Taken before the failures, since the lock-out would refuse a sign-in after them.
    const AuthSession session = signIn();
    for (int attempt = 0; attempt < AuthenticationService::maxFailedSignIns; ++attempt)
        (void)fixture.service->signIn(teacherEmail, QStringLiteral("guess"));
    // The clock stands still, so the lock-out cannot have run out by itself. The sign-in below
    // succeeds only because the reset cleared it.
    ASSERT_TRUE(fixture.service->setAccountPassword(teacherEmail, QStringLiteral("fresh-start")));
    EXPECT_EQ(codeOf(fixture.service->resumeSession(session.token)), codes::userTokenExpired);
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, QStringLiteral("fresh-start")));
    EXPECT_EQ(
        codeOf(fixture.service->setAccountPassword(QStringLiteral("nobody@school.in"), QStringLiteral("whatever1"))),
        codes::userNotFound);
}

// ---- administrative account creation ------------------------------------------------------------

struct AdministeredCase {
    // A row pairs the caller's own role and school with the role and school asked for the new
    // account; the outcome depends on both pairs.
    const char* name;
    QString callerRole;
    QString callerSchool;
    QString role;
    QString schoolId;
    QString expectedCode;

    friend void PrintTo(const AdministeredCase& c, std::ostream* os) { *os << c.name; }
};

class AdministeredAccountCases : public AuthenticationServiceTest,
                                 public ::testing::WithParamInterface<AdministeredCase> {};

TEST_P(AdministeredAccountCases, AllowsOnlyTheRightCallers) {
    const AdministeredCase& c = GetParam();
    const QString callerEmail = QStringLiteral("caller@school.in");
    const QString callerUid =
        fixture.addAccount(callerEmail, QStringLiteral("caller-password"), c.callerRole, c.callerSchool);
    // Guards the setup: without a caller account the sign-in below would fail and hide the real
    // cause.
    ASSERT_FALSE(callerUid.isEmpty());
    const AuthSession caller = signIn(callerEmail, QStringLiteral("caller-password"));

    auto created = fixture.service->createAdministeredAccount(
        caller.token, {QStringLiteral("student-17"), QStringLiteral("kid@school.in"), QStringLiteral("first-day!"),
                       c.role, c.schoolId, QStringLiteral("Meera"), QStringLiteral("Iyer"), true});
    EXPECT_EQ(codeOf(created), c.expectedCode);
    // A refused call must leave no profile behind, and an accepted one leaves exactly one.
    EXPECT_EQ(fixture.directory->profiles.count(QStringLiteral("student-17")), created ? 1u : 0u);
}

// A super administrator may act in any school; a school administrator only in the own one and not
// to create a super administrator. Role names are compared as written, without the trimming and
// lower-casing that e-mails get, so "Student" and a role with a leading tab are invalid roles. A
// teacher account needs a school even when a super administrator asks for it.
INSTANTIATE_TEST_SUITE_P(
    Callers, AdministeredAccountCases,
    ::testing::Values(
        AdministeredCase{"super administrator, any school", QStringLiteral("superadmin"), QString(),
                         QStringLiteral("student"), QStringLiteral("s2"), QStringLiteral("ok")},
        AdministeredCase{"school administrator, own school", QStringLiteral("schooladmin"), QStringLiteral("s1"),
                         QStringLiteral("parent"), QStringLiteral("s1"), QStringLiteral("ok")},
        AdministeredCase{"school administrator, other school", QStringLiteral("schooladmin"), QStringLiteral("s1"),
                         QStringLiteral("student"), QStringLiteral("s2"), errorCodes::permissionDenied},
        AdministeredCase{"school administrator making a super administrator", QStringLiteral("schooladmin"),
                         QStringLiteral("s1"), QStringLiteral("superadmin"), QStringLiteral("s1"),
                         errorCodes::permissionDenied},
        AdministeredCase{"teacher", QStringLiteral("teacher"), QStringLiteral("s1"), QStringLiteral("student"),
                         QStringLiteral("s1"), errorCodes::permissionDenied},
        AdministeredCase{"unknown role", QStringLiteral("superadmin"), QString(), QStringLiteral("janitor"),
                         QStringLiteral("s1"), codes::invalidRole},
        AdministeredCase{"role in another spelling", QStringLiteral("superadmin"), QString(), QStringLiteral("Student"),
                         QStringLiteral("s1"), codes::invalidRole},
        AdministeredCase{"tabbed super administrator", QStringLiteral("schooladmin"), QStringLiteral("s1"),
                         QStringLiteral("\tsuperadmin"), QStringLiteral("s1"), codes::invalidRole},
        AdministeredCase{"school role without a school", QStringLiteral("superadmin"), QString(),
                         QStringLiteral("teacher"), QString(), errorCodes::invalidArgument}),
    [](const ::testing::TestParamInfo<AdministeredCase>& info) { return std::to_string(info.index); });

TEST_F(AuthenticationServiceTest, AdministeredAccountKeepsTheChosenUidAndWritesItsProfile) {
    // This entry point takes no caller token, so the rules about callers do not apply here; it
    // answers with the uid instead of a session.
    auto created = fixture.service->createAccountWithProfile(
        {QStringLiteral("student-17"), QStringLiteral("Kid@School.in"), QStringLiteral("first-day!"),
         QStringLiteral("student"), QStringLiteral("s1"), QStringLiteral(" Meera "), QStringLiteral("Iyer"), true});
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, QStringLiteral("student-17"));
    EXPECT_EQ(fixture.directory->profiles.at(QStringLiteral("student-17")),
              (AccountProfile{QStringLiteral("student-17"), QStringLiteral("kid@school.in"), QStringLiteral("Meera"),
                              QStringLiteral("Iyer"), QStringLiteral("student"), QStringLiteral("s1"), true, true}));
    // The new user can sign in; the administrator's creation signed nobody in.
    EXPECT_TRUE(fixture.service->signIn(QStringLiteral("kid@school.in"), QStringLiteral("first-day!")));
}

TEST_F(AuthenticationServiceTest, AdministeredAccountRefusesBadOrTakenUids) {
    // Varies just the uid and the e-mail, so a refusal can be traced to one of the two.
    auto make = [&](const QString& chosenUid, const QString& email) {
        return codeOf(fixture.service->createAccountWithProfile({chosenUid,
                                                                 email,
                                                                 QStringLiteral("first-day!"),
                                                                 QStringLiteral("parent"),
                                                                 QStringLiteral("s1"),
                                                                 {},
                                                                 {},
                                                                 false}));
    };
    // A slash, the name ".." and a length of 129 characters are refused as uids.
    EXPECT_EQ(make(QStringLiteral("a/b"), QStringLiteral("one@school.in")), codes::invalidUid);
    EXPECT_EQ(make(QStringLiteral(".."), QStringLiteral("one@school.in")), codes::invalidUid);
    EXPECT_EQ(make(QString(129, QLatin1Char('x')), QStringLiteral("one@school.in")), codes::invalidUid);
    // Here the e-mail is free and the uid is taken; in the next call it is the other way round,
    // which shows that both are checked and have codes of their own.
    EXPECT_EQ(make(uid, QStringLiteral("one@school.in")), codes::uidAlreadyExists);
    EXPECT_EQ(make(QStringLiteral("parent-1"), teacherEmail), codes::emailAlreadyInUse);
}

TEST_F(AuthenticationServiceTest, AProfileStaysInItsSchool) {
    // Gives the caller a school, s1, that the leftover profiles are measured against.
    fixture.addAccount(QStringLiteral("head@school.in"), QStringLiteral("head-password"), QStringLiteral("schooladmin"),
                       QStringLiteral("s1"));
    const AuthSession head = signIn(QStringLiteral("head@school.in"), QStringLiteral("head-password"));
    // Profiles without an account (as a deleted account's is), of another school and of the caller's.
    fixture.directory->profiles[QStringLiteral("left-s2")] = AccountProfile{
        QStringLiteral("left-s2"), {}, {}, {}, QStringLiteral("teacher"), QStringLiteral("s2"), true, false};
    fixture.directory->profiles[QStringLiteral("left-s1")] = AccountProfile{
        QStringLiteral("left-s1"), {}, {}, {}, QStringLiteral("teacher"), QStringLiteral("s1"), true, false};
    // The request always names the caller's own school, so a refusal can come only from the uid
    // and the profile already stored under it.
    const auto claim = [&](const QString& chosenUid, const QString& email) {
        return codeOf(fixture.service->createAdministeredAccount(head.token, {chosenUid,
                                                                              email,
                                                                              QStringLiteral("first-day!"),
                                                                              QStringLiteral("teacher"),
                                                                              QStringLiteral("s1"),
                                                                              {},
                                                                              {},
                                                                              false}));
    };
    // Looking at the requested school is not enough. Writing over this profile would move it from
    // s2 to s1, so the school of the existing profile counts as well.
    EXPECT_EQ(claim(QStringLiteral("left-s2"), QStringLiteral("thief@school.in")), errorCodes::permissionDenied);
    EXPECT_EQ(fixture.directory->profiles.at(QStringLiteral("left-s2")).schoolId, QStringLiteral("s2"));
    // The uid has a profile but no account, so it may be used again within the same school.
    EXPECT_EQ(claim(QStringLiteral("left-s1"), QStringLiteral("own@school.in")), "ok");

    fixture.addAccount(QStringLiteral("root@school.in"), QStringLiteral("root-password"), QStringLiteral("superadmin"),
                       QString());
    const AuthSession root = signIn(QStringLiteral("root@school.in"), QStringLiteral("root-password"));
    ASSERT_EQ(codeOf(fixture.service->deleteAccountAsAdministrator(root.token, uid)), "ok");
    // Deleting the account leaves the profile in place, so it has to be marked inactive.
    EXPECT_FALSE(fixture.directory->profiles.at(uid).isActive) << "a deleted account's profile gives no rights";
}

TEST_F(AuthenticationServiceTest, AccountWhoseProfileCannotBeWrittenIsTakenBack) {
    // Set after SetUp, whose own account needed its profile written.
    fixture.directory->failWrites = true;
    auto created = fixture.service->createAccountWithProfile({QStringLiteral("parent-1"),
                                                              QStringLiteral("p@school.in"),
                                                              QStringLiteral("first-day!"),
                                                              QStringLiteral("parent"),
                                                              QStringLiteral("s1"),
                                                              {},
                                                              {},
                                                              false});
    EXPECT_EQ(codeOf(created), codes::networkRequestFailed);
    // The account is made before its profile, so a failed profile write has to undo it. Otherwise
    // someone could sign in without a profile, and a second try would find the uid taken.
    EXPECT_FALSE(fixture.store->accountByUid(QStringLiteral("parent-1")).value());
}

// ---- the store on disk ---------------------------------------------------------------------------

TEST(AccountStoreFileTest, KeepsAccountsAcrossReopeningInAFileOnlyItsOwnerMayRead) {
    testing::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("cloud/auth.sqlite"));
    {
        // The scope ends the first fixture and its store before the file is opened again.
        SignInFixture fixture(AccountStore::open(path).value());
        ASSERT_FALSE(fixture.addAccount(teacherEmail, teacherPassword).isEmpty());
    }
    // Compared exactly, so an additional permission fails too. Qt reports the rights of the
    // current user next to those of the owner, hence both pairs of flags.
    EXPECT_EQ(QFile::permissions(path),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // A new fixture with a new service, so the account and its password hash can have come only
    // from the file.
    SignInFixture reopened(AccountStore::open(path).value());
    EXPECT_TRUE(reopened.service->signIn(teacherEmail, teacherPassword));
}

TEST(AccountStoreFileTest, AStoreLockedByAnotherProcessAnswersNetworkRequestFailed) {
    testing::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("auth.sqlite"));
    // A timeout of zero makes SQLite report a held lock at once instead of waiting for it.
    SignInFixture fixture(AccountStore::open(path, {.busyTimeoutMs = 0}).value());
    ASSERT_FALSE(fixture.addAccount(teacherEmail, teacherPassword).isEmpty());

    // Another connection holds the write lock, as another process in the middle of a write would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock right away; a plain BEGIN would wait until the first read or write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The credentials are right, so the code must speak of the store and not blame the password.
    EXPECT_EQ(codeOf(fixture.service->signIn(teacherEmail, teacherPassword)), codes::networkRequestFailed);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same open store works again once the lock is gone; the failure left nothing that needs
    // reopening.
    EXPECT_TRUE(fixture.service->signIn(teacherEmail, teacherPassword));
}

TEST(AccountStoreFileTest, AnUnopenableStoreIsUnavailable) {
    testing::TemporaryFolder folder;
    folder.write(QStringLiteral("blocker"), "a file where a folder should be");
    // The parent of this path is a plain file, so neither folder nor database can be created.
    // Opening answers with an error result, which the caller must check before using the store.
    auto store = AccountStore::open(folder.filePath(QStringLiteral("blocker/auth.sqlite")));
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().code(), errorCodes::unavailable);
}

} // namespace
} // namespace morvik
