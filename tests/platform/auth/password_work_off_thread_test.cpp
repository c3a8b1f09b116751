/*
 * Proves that the service's asynchronous password calls hash on the thread pool, answer on the
 * caller's thread and take their full effect, or are refused at once with nothing changed. Two
 * tables of rows drive this: a row starts one call on newly made accounts and names the code it
 * must answer with, and the rows of the first table also check what the call left behind. The
 * first test holds the pool, starts the call, releases the pool and then waits; its proof rests on
 * that order. The second holds no pool, as its answers must be there when the call returns. A last
 * test closes the service between the start and the release.
 */
#include "auth/authentication_service.h"

#include "sign_in_fixture.h"
#include "support/held_thread_pool.h"
#include "support/event_loop.h"
#include "support/platform_result_code.h"

#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::codeOf;
using testing::SignInFixture;
namespace codes = authErrorCodes;

// No account has offThreadNewPassword at the start, so a sign-in with it succeeds only after the
// call under test has stored it.
const QString offThreadTeacherEmail = QStringLiteral("asha@school.in");
const QString offThreadTeacherPassword = QStringLiteral("chalk-and-talk");
const QString offThreadRootEmail = QStringLiteral("root@school.in");
const QString offThreadRootPassword = QStringLiteral("root-password");
const QString offThreadNewPassword = QStringLiteral("fresh-password");

// A teacher and a super administrator, both signed in.
struct OffThreadAccounts {
    // Root gets an explicit role and an empty school, while the teacher takes the fixture's
    // defaults. The fixture is the first member, so it is complete before this body uses it and is
    // destroyed after the sessions.
    OffThreadAccounts() {
        teacherUid = fixture.addAccount(offThreadTeacherEmail, offThreadTeacherPassword);
        fixture.addAccount(offThreadRootEmail, offThreadRootPassword, QStringLiteral("superadmin"), QString());
        teacher = fixture.service->signIn(offThreadTeacherEmail, offThreadTeacherPassword).value();
        root = fixture.service->signIn(offThreadRootEmail, offThreadRootPassword).value();
    }

    // Asks the service rather than the stored hash, so a true answer means that the password
    // really opens the account at that moment.
    bool signsIn(const QString& email, const QString& password) {
        return fixture.service->signIn(email, password).hasValue();
    }

    SignInFixture fixture;
    QString teacherUid;
    AuthSession teacher;
    AuthSession root;
};

// Starts one call with its password work on the pool; the answer is reduced to its code, which the
// call's continuation computes on the thread the service answered on.
using OffThreadStart = std::function<QFuture<QString>(OffThreadAccounts&, QObject* context)>;

// The continuation has no context of its own, so Qt runs it on the thread that finishes the
// answer, or at once on this one if the answer is already there. That is how the service's
// answering thread gets recorded. The pointer must outlive the returned future, and what it points
// to is set before that future finishes.
template <class T> QFuture<QString> offThreadCodeOf(QFuture<PlatformResult<T>> answer, QThread** answeredOn) {
    return answer.then([answeredOn](PlatformResult<T> result) {
        *answeredOn = QThread::currentThread();
        return codeOf(result);
    });
}

// One row: how to start the call, the code it must end with, and a check of the state afterwards.
// The check runs for refused calls too, where it shows what the refusal left in place.
struct OffThreadCase {
    const char* name;
    std::function<QFuture<PlatformResult<void>>(OffThreadAccounts&, QObject*)> start;
    QString expectedCode;
    // What holds once the call has answered.
    std::function<bool(OffThreadAccounts&)> effect;

    // GoogleTest finds this by argument lookup and prints the row's name in its messages instead
    // of the object's bytes. The test names themselves stay numbered, so the row names may hold
    // spaces and apostrophes.
    friend void PrintTo(const OffThreadCase& c, std::ostream* os) { *os << c.name; }
};

// Gives the calls that answer with a value an answer without one, so one table holds them all.
template <class T> QFuture<PlatformResult<void>> offThreadWithoutValue(QFuture<PlatformResult<T>> answer) {
    // An error passes through unchanged and a value is dropped. On an answer that is already
    // finished the continuation runs at once, so the result is finished too; the "taken e-mail"
    // row of the refusals depends on that.
    return answer.then([](PlatformResult<T> result) -> PlatformResult<void> {
        if (!result) return result.error();
        return {};
    });
}

class PasswordWorkOffThread : public ::testing::TestWithParam<OffThreadCase> {};

// The pool's only thread is held until the call has returned, so the hash cannot have run on the
// caller; the answer then comes on the context's thread with the call's whole effect.
TEST_P(PasswordWorkOffThread, HashesOnThePoolAndAnswersOnTheContextsThread) {
    const OffThreadCase& c = GetParam();
    // The accounts are made and signed in before the pool is held, so what the setup hashes is
    // done by then and only the call under test is left waiting.
    OffThreadAccounts accounts;
    testing::HeldThreadPool pool;
    QObject context;
    QThread* answeredOn = nullptr;
    QFuture<QString> answer = offThreadCodeOf(c.start(accounts, &context), &answeredOn);
    // With the pool's one thread held, an answer that is finished here would mean that the hash
    // ran inside the call, on this thread.
    EXPECT_FALSE(answer.isFinished());
    pool.release();
    // Must follow the release: until then the hash has no thread to run on and the answer cannot
    // come.
    EXPECT_EQ(testing::finishedResult(answer), c.expectedCode);
    EXPECT_EQ(answeredOn, QThread::currentThread());
    // Checked last, because an effect may itself change the accounts: the one for
    // re-authentication moves the clock and sets a new password.
    EXPECT_TRUE(c.effect(accounts));
}

// Every row gets accounts of its own, so the rows do not depend on each other or on their order.
INSTANTIATE_TEST_SUITE_P(
    Calls, PasswordWorkOffThread,
    ::testing::Values(
        OffThreadCase{
            "account creation",
            [](OffThreadAccounts& a, QObject* context) {
                return offThreadWithoutValue(a.fixture.service->createAccountAsync(QStringLiteral("new@school.in"),
                                                                                   offThreadNewPassword, context));
            },
            QStringLiteral("ok"),
            [](OffThreadAccounts& a) { return a.signsIn(QStringLiteral("new@school.in"), offThreadNewPassword); }},
        OffThreadCase{"administered account with its profile",
                      [](OffThreadAccounts& a, QObject* context) {
                          // Filled by position: uid, e-mail, password, role, school, first name,
                          // last name, and whether the password must be changed. This local is
                          // gone when the lambda returns, while the hash is still waiting, so the
                          // call has to keep its own copy of whatever it needs later.
                          const AdministeredAccount clerk{QStringLiteral("clerk-1"),
                                                          QStringLiteral("clerk@school.in"),
                                                          offThreadNewPassword,
                                                          QStringLiteral("teacher"),
                                                          QStringLiteral("s1"),
                                                          {},
                                                          {},
                                                          false};
                          return offThreadWithoutValue(
                              a.fixture.service->createAdministeredAccountAsync(a.root.token, clerk, context));
                      },
                      QStringLiteral("ok"),
                      [](OffThreadAccounts& a) {
                          // The sign-in shows only that the account exists; its profile is a
                          // second write, looked up by the uid the row chose.
                          return a.signsIn(QStringLiteral("clerk@school.in"), offThreadNewPassword) &&
                                 a.fixture.directory->profiles.count(QStringLiteral("clerk-1")) == 1;
                      }},
        OffThreadCase{"password update",
                      [](OffThreadAccounts& a, QObject* context) {
                          return a.fixture.service->updatePasswordAsync(a.teacher.token, offThreadNewPassword, context);
                      },
                      QStringLiteral("ok"),
                      [](OffThreadAccounts& a) {
                          // Both halves count: the new password opens the account and the old one
                          // no longer does.
                          return a.signsIn(offThreadTeacherEmail, offThreadNewPassword) &&
                                 !a.signsIn(offThreadTeacherEmail, offThreadTeacherPassword);
                      }},
        // Four minutes after the sign-in the password is proved again; two minutes later the change,
        // which needs a sign-in of the last five, is allowed only because of it.
        OffThreadCase{"re-authentication",
                      [](OffThreadAccounts& a, QObject* context) {
                          a.fixture.clock.advanceSeconds(4 * 60);
                          return a.fixture.service->reauthenticateAsync(a.teacher.token, offThreadTeacherPassword,
                                                                        context);
                      },
                      QStringLiteral("ok"),
                      [](OffThreadAccounts& a) {
                          // The sign-in is now 240 + 120 = 360 seconds old, past the limit of 300,
                          // but the password was proved 120 seconds ago.
                          a.fixture.clock.advanceSeconds(2 * 60);
                          return a.fixture.service->updatePassword(a.teacher.token, offThreadNewPassword).hasValue();
                      }},
        OffThreadCase{"wrong password at re-authentication",
                      [](OffThreadAccounts& a, QObject* context) {
                          return a.fixture.service->reauthenticateAsync(a.teacher.token, QStringLiteral("guess"),
                                                                        context);
                      },
                      codes::wrongPassword,
                      [](OffThreadAccounts& a) {
                          // Counting from 0 takes in the fixture's whole time, so exactly one
                          // failure is on record: the wrong guess, counted once.
                          return a.fixture.store->failedSignInsSince(offThreadTeacherEmail, 0).value() == 1;
                      }},
        OffThreadCase{"administrator's password reset",
                      [](OffThreadAccounts& a, QObject* context) {
                          return a.fixture.service->resetPasswordAsAdministratorAsync(a.root.token, a.teacherUid,
                                                                                      offThreadNewPassword, context);
                      },
                      QStringLiteral("ok"),
                      [](OffThreadAccounts& a) {
                          // A reset by an administrator also ends the sessions the account had, so
                          // the teacher's earlier token no longer resumes.
                          return a.signsIn(offThreadTeacherEmail, offThreadNewPassword) &&
                                 !a.fixture.service->resumeSession(a.teacher.token).hasValue();
                      }},
        // The e-mail is taken by another caller while the password is being hashed.
        OffThreadCase{"e-mail taken during the hash",
                      [](OffThreadAccounts& a, QObject* context) {
                          auto answer = offThreadWithoutValue(a.fixture.service->createAccountAsync(
                              QStringLiteral("twice@school.in"), offThreadNewPassword, context));
                          // Comes after the start, so the call found the address free when it
                          // began and must notice the clash when it stores. The pool is still held
                          // here, so this account has to be made without it.
                          a.fixture.addAccount(QStringLiteral("twice@school.in"), offThreadTeacherPassword);
                          return answer;
                      },
                      codes::emailAlreadyInUse,
                      [](OffThreadAccounts& a) {
                          // The account that came first keeps its own password; the late call has
                          // not overwritten it.
                          return a.signsIn(QStringLiteral("twice@school.in"), offThreadTeacherPassword);
                      }}));

// Needs no effect of its own, since the test makes the same check of the teacher's password for
// every row.
struct RefusedCase {
    const char* name;
    std::function<QFuture<PlatformResult<void>>(OffThreadAccounts&, QObject*)> start;
    QString expectedCode;

    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordWorkRefused : public ::testing::TestWithParam<RefusedCase> {};

// Refused before any hash: answered at once, and the teacher's password is what it was.
TEST_P(PasswordWorkRefused, AnswersAtOnceAndChangesNothing) {
    const RefusedCase& c = GetParam();
    OffThreadAccounts accounts;
    QObject context;
    QFuture<PlatformResult<void>> answer = c.start(accounts, &context);
    // Fatal on purpose: result() blocks on an unfinished future, and an answer due through this
    // thread's event loop could then never arrive.
    ASSERT_TRUE(answer.isFinished());
    EXPECT_EQ(codeOf(answer.result()), c.expectedCode);
    EXPECT_TRUE(accounts.signsIn(offThreadTeacherEmail, offThreadTeacherPassword));
    EXPECT_FALSE(accounts.signsIn(offThreadTeacherEmail, offThreadNewPassword));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PasswordWorkRefused,
    ::testing::Values(RefusedCase{"weak new password",
                                  [](OffThreadAccounts& a, QObject* context) {
                                      return a.fixture.service->updatePasswordAsync(a.teacher.token,
                                                                                    QStringLiteral("short"), context);
                                  },
                                  codes::weakPassword},
                      RefusedCase{"password update without a recent sign-in",
                                  [](OffThreadAccounts& a, QObject* context) {
                                      // One second past the limit, so the row does not depend on
                                      // how an age of exactly the limit is judged.
                                      a.fixture.clock.advanceSeconds(AuthenticationService::recentLoginSeconds + 1);
                                      return a.fixture.service->updatePasswordAsync(a.teacher.token,
                                                                                    offThreadNewPassword, context);
                                  },
                                  codes::requiresRecentLogin},
                      RefusedCase{"ended session",
                                  [](OffThreadAccounts& a, QObject* context) {
                                      return a.fixture.service->reauthenticateAsync(QStringLiteral("no-such-session"),
                                                                                    offThreadTeacherPassword, context);
                                  },
                                  codes::userTokenExpired},
                      RefusedCase{"reset by a teacher",
                                  [](OffThreadAccounts& a, QObject* context) {
                                      // The target is the caller's own account and the password is
                                      // a good one, so the refusal comes from the caller's role.
                                      return a.fixture.service->resetPasswordAsAdministratorAsync(
                                          a.teacher.token, a.teacherUid, offThreadNewPassword, context);
                                  },
                                  errorCodes::permissionDenied},
                      RefusedCase{"weak password at a reset",
                                  [](OffThreadAccounts& a, QObject* context) {
                                      // Root may reset passwords, which leaves the weak password
                                      // as the only reason to refuse.
                                      return a.fixture.service->resetPasswordAsAdministratorAsync(
                                          a.root.token, a.teacherUid, QStringLiteral("short"), context);
                                  },
                                  codes::weakPassword},
                      RefusedCase{"taken e-mail",
                                  [](OffThreadAccounts& a, QObject* context) {
                                      // The address is taken before the call starts, so no hash is
                                      // needed to refuse it, unlike the first table's row where it
                                      // is taken during the hash.
                                      return offThreadWithoutValue(a.fixture.service->createAccountAsync(
                                          offThreadTeacherEmail, offThreadNewPassword, context));
                                  },
                                  codes::emailAlreadyInUse}));

// A service closed while a hash runs answers so, and stores nothing.
TEST(PasswordWorkOffThreadClosing, AServiceClosedDuringTheHashAnswersSo) {
    OffThreadAccounts accounts;
    testing::HeldThreadPool pool;
    QObject context;
    QFuture<PlatformResult<void>> answer =
        accounts.fixture.service->updatePasswordAsync(accounts.teacher.token, offThreadNewPassword, &context);
    const std::shared_ptr<AccountStore> store = accounts.fixture.store;
    // Read while the hash is still held back, so this is certainly the old value.
    const QByteArray hashBefore = store->accountByUid(accounts.teacherUid).value()->passwordHash;
    // The pool's thread is still held, so closing the service must not wait for the hash, or this
    // line would never return.
    accounts.fixture.service.reset();
    pool.release();
    EXPECT_EQ(codeOf(testing::finishedResult(answer)), codes::internalError);
    // Compares the stored hashes, as no service is left to try a sign-in with.
    EXPECT_EQ(store->accountByUid(accounts.teacherUid).value()->passwordHash, hashBefore);
}

} // namespace
} // namespace morvik
