#pragma once

#include "auth/account_directory.h"
#include "auth/account_store.h"
#include "auth/password_hasher.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/clock.h"

#include <QtCore/QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

struct AuthenticationServiceOptions {
    PasswordHashCost hashCost = PasswordHashCost::interactive();
    // "Now"; none means the system clock. It outlives the service.
    const Clock* clock = nullptr;
};

// The embedded sign-in service: accounts with argon2id hashes, sessions and identity tokens under
// random tokens, the lock-out after repeated failures, the recent-login rule for password changes,
// the reset-mail outbox, and the administrative calls. Sign-in answers "invalid-credential" alike
// for an unknown e-mail and a wrong password, in about the same time, so it never tells whether an
// account exists; the lock-out is counted per e-mail for the same reason.
class AuthenticationService final : public AuthenticationBackend,
                                    public std::enable_shared_from_this<AuthenticationService> {
public:
    static constexpr qint64 recentLoginSeconds = 5 * 60;
    static constexpr int maxFailedSignIns = 5;
    static constexpr qint64 failedSignInWindowSeconds = 15 * 60;
    static constexpr qint64 lockOutSeconds = 15 * 60;
    static constexpr qint64 identityTokenLifetimeSeconds = 60 * 60;

    AuthenticationService(std::shared_ptr<AccountStore> store, std::shared_ptr<AccountDirectory> directory,
                          AuthenticationServiceOptions options = {});

    PlatformResult<AuthSession> signIn(const QString& email, const QString& password) override;
    // Checks the password on the thread pool; the lock-out and the session are decided on the thread of
    // `context`, as `signIn` decides them. The service must be held by a shared pointer.
    QFuture<PlatformResult<AuthSession>> signInAsync(const QString& email, const QString& password,
                                                     QObject* context) override;
    PlatformResult<AuthSession> createAccount(const QString& email, const QString& password) override;
    // The calls below that name a `context` hash or check the password on the thread pool and decide
    // the rest on the thread of `context`, as `signInAsync` does.
    QFuture<PlatformResult<AuthSession>> createAccountAsync(const QString& email, const QString& password,
                                                            QObject* context) override;
    PlatformResult<AuthUser> resumeSession(const QString& sessionToken) override;
    PlatformResult<void> endSession(const QString& sessionToken) override;
    PlatformResult<void> reauthenticate(const QString& sessionToken, const QString& password) override;
    QFuture<PlatformResult<void>> reauthenticateAsync(const QString& sessionToken, const QString& password,
                                                      QObject* context) override;
    PlatformResult<void> updatePassword(const QString& sessionToken, const QString& newPassword) override;
    QFuture<PlatformResult<void>> updatePasswordAsync(const QString& sessionToken, const QString& newPassword,
                                                      QObject* context) override;
    PlatformResult<void> sendPasswordResetEmail(const QString& email) override;
    PlatformResult<IdentityToken> issueIdentityToken(const QString& sessionToken) override;
    // Allowed to a super administrator, and to a school administrator for their own school (never
    // for a super administrator's account).
    PlatformResult<QString> createAdministeredAccount(const QString& sessionToken,
                                                      const AdministeredAccount& account) override;
    QFuture<PlatformResult<QString>> createAdministeredAccountAsync(const QString& sessionToken,
                                                                    const AdministeredAccount& account,
                                                                    QObject* context) override;
    // Allowed to a super administrator only; sets the password as setAccountPassword does.
    PlatformResult<void> resetPasswordAsAdministrator(const QString& sessionToken, const QString& uid,
                                                      const QString& newPassword) override;
    QFuture<PlatformResult<void>> resetPasswordAsAdministratorAsync(const QString& sessionToken, const QString& uid,
                                                                    const QString& newPassword,
                                                                    QObject* context) override;
    // Allowed to a super administrator only, and never for the caller's own account.
    PlatformResult<void> deleteAccountAsAdministrator(const QString& sessionToken, const QString& uid) override;

    // Local administration (the operator at this machine): no caller to check.
    PlatformResult<QString> createAccountWithProfile(const AdministeredAccount& account);
    PlatformResult<std::vector<AccountRecord>> listAccounts();
    PlatformResult<qint64> accountCount();
    // Disabling ends the account's sessions.
    PlatformResult<void> setAccountDisabled(const QString& email, bool disabled);
    // Sets a new password, ends every session and lifts a lock-out.
    PlatformResult<void> setAccountPassword(const QString& email, const QString& newPassword);
    PlatformResult<std::vector<OutboxMail>> outbox();

    // The user an identity token stands for while it has not expired.
    PlatformResult<AuthUser> verifyIdentityToken(const QString& token);

private:
    struct SignedIn {
        SessionRecord session;
        AccountRecord account;
    };

    // What a sign-in knows before the password is checked: the e-mail in its stored form and its
    // account (none for an unknown e-mail, which is checked against the decoy hash all the same).
    struct SignInAttempt {
        QString email;
        std::optional<AccountRecord> account;
    };

    // An account about to be made, checked before its password is hashed.
    struct NewAccount {
        QString uid; // empty: one is drawn when it is stored
        QString email;
    };

    // An administered account about to be made: its checked account and the stored role text.
    struct NewAdministeredAccount {
        NewAccount account;
        QString role;
    };

    using Hash = PlatformResult<QByteArray>;

    // Runs `work` (which holds copies only) on the thread pool and `finish` with its answer on the thread
    // of `context` while the service lives: the one way a password hash or check leaves the calling thread.
    template <class T, class Answer>
    QFuture<PlatformResult<T>>
    offTheCallingThread(QObject* context, std::function<Answer()> work,
                        std::function<PlatformResult<T>(AuthenticationService&, Answer)> finish);
    // Hashes `password` off the calling thread, then `finish` as above.
    template <class T>
    QFuture<PlatformResult<T>>
    hashedOffTheCallingThread(QObject* context, const QString& password,
                              std::function<PlatformResult<T>(AuthenticationService&, Hash)> finish);

    PlatformResult<SignInAttempt> beginSignIn(const QString& email);
    PlatformResult<AuthSession> finishSignIn(const SignInAttempt& attempt, bool passwordMatches);
    PlatformResult<AuthSession> finishAccountCreation(const NewAccount& account, Hash hash);
    // The valid, not locked-out session whose password is to be proved again.
    PlatformResult<SignedIn> beginReauthentication(const QString& sessionToken);
    PlatformResult<void> finishReauthentication(const SignedIn& signedIn, bool passwordMatches);
    PlatformResult<SignedIn> beginPasswordUpdate(const QString& sessionToken, const QString& newPassword);
    PlatformResult<void> finishPasswordUpdate(const SignedIn& signedIn, Hash hash);
    PlatformResult<NewAdministeredAccount> beginAdministeredAccount(const QString& sessionToken,
                                                                    const AdministeredAccount& account);
    PlatformResult<AccountRecord> beginAdministratorReset(const QString& sessionToken, const QString& uid,
                                                          const QString& newPassword);
    QDateTime now() const;
    qint64 nowMs() const;
    PlatformResult<SignedIn> validSession(const QString& sessionToken);
    PlatformResult<AuthSession> openSession(const AccountRecord& account);
    PlatformResult<void> checkNotLockedOut(const QString& email);
    // Records the failure and starts the lock-out at the limit.
    PlatformResult<void> noteFailedSignIn(const QString& email);
    PlatformResult<void> liftLockOut(const QString& email);
    PlatformResult<AccountRecord> existingAccount(const QString& email);
    PlatformResult<AccountRecord> existingAccountByUid(const QString& uid);
    PlatformResult<void> setPasswordOf(const AccountRecord& account, const QString& newPassword);
    // Stores a new password's hash, ends every session and lifts a lock-out.
    PlatformResult<void> storePasswordOf(const AccountRecord& account, Hash hash);
    PlatformResult<NewAccount> beginNewAccount(const QString& uid, const QString& email, const QString& password);
    PlatformResult<AccountRecord> insertNewAccount(const NewAccount& account, Hash hash);
    PlatformResult<NewAdministeredAccount> beginAccountWithProfile(const AdministeredAccount& account);
    PlatformResult<QString> finishAccountWithProfile(const NewAdministeredAccount& checked,
                                                     const AdministeredAccount& account, Hash hash);
    // The caller's profile while it is active; none otherwise.
    PlatformResult<std::optional<AccountProfile>> activeProfileOf(const SignedIn& caller);
    static bool isSuperAdministrator(const std::optional<AccountProfile>& profile);
    PlatformResult<void> checkIsSuperAdministrator(const SignedIn& caller);
    PlatformResult<void> checkMayAdminister(const SignedIn& caller, const AdministeredAccount& account);

    std::shared_ptr<AccountStore> store_;
    std::shared_ptr<AccountDirectory> directory_;
    PasswordHasher hasher_;
    const Clock& clock_;
};

// The account's public face.
AuthUser authUserOf(const AccountRecord& account);

} // namespace morvik
