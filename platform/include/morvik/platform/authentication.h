#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QDateTime>
#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace morvik {

// The codes the sign-in service reports, beside the platform's common ones.
namespace authErrorCodes {
inline const QString userNotFound = QStringLiteral("user-not-found");
inline const QString wrongPassword = QStringLiteral("wrong-password");
inline const QString invalidCredential = QStringLiteral("invalid-credential");
inline const QString invalidEmail = QStringLiteral("invalid-email");
inline const QString userDisabled = QStringLiteral("user-disabled");
inline const QString tooManyRequests = QStringLiteral("too-many-requests");
inline const QString emailAlreadyInUse = QStringLiteral("email-already-in-use");
inline const QString weakPassword = QStringLiteral("weak-password");
inline const QString requiresRecentLogin = QStringLiteral("requires-recent-login");
inline const QString networkRequestFailed = QStringLiteral("network-request-failed");
inline const QString noCurrentUser = QStringLiteral("no-current-user");
// The session behind a signed-in user was ended elsewhere (password change, disabled account).
inline const QString userTokenExpired = QStringLiteral("user-token-expired");
inline const QString invalidUid = QStringLiteral("invalid-uid");
inline const QString uidAlreadyExists = QStringLiteral("uid-already-exists");
inline const QString invalidRole = QStringLiteral("invalid-role");
inline const QString internalError = QStringLiteral("internal-error");
// The backend does not offer the operation.
inline const QString operationNotAllowed = QStringLiteral("operation-not-allowed");
} // namespace authErrorCodes

// A signed-in account as the sign-in service describes it.
struct AuthUser {
    QString uid;
    QString email;
    QString photoUrl;

    bool operator==(const AuthUser&) const = default;
};

// A short-lived proof of the signed-in user's identity; the value is opaque.
struct IdentityToken {
    QString token;
    QDateTime expiresAt;
};

// A signed-in session: the opaque token that stands for it and its user.
struct AuthSession {
    QString token;
    AuthUser user;
};

// An account an administrator creates for someone else: a school's staff member, or a student or
// parent whose portal reads their record by the account's uid (so the uid is the record's id).
struct AdministeredAccount {
    QString uid; // empty: the service draws one
    QString email;
    QString password;
    QString role;     // the stored role text ("schooladmin", "parent" ...)
    QString schoolId; // empty only for a super administrator
    QString firstName;
    QString lastName;
    // The user is sent to the forced password change at the first sign-in.
    bool mustChangePassword = false;
};

// What a sign-in backend answers. Sessions are named by their opaque token; the client keeps it.
class AuthenticationBackend {
public:
    virtual ~AuthenticationBackend() = default;

    virtual PlatformResult<AuthSession> signIn(const QString& email, const QString& password) = 0;
    // The same sign-in, with its long CPU work (the password check) off the calling thread; the answer is
    // made on the thread of `context`, which must outlive the call. The default answers at once.
    virtual QFuture<PlatformResult<AuthSession>> signInAsync(const QString& email, const QString& password,
                                                             QObject* context);
    // Creates the account and signs it in.
    virtual PlatformResult<AuthSession> createAccount(const QString& email, const QString& password) = 0;
    // The calls named "...Async" are the calls of the same name with their long CPU work (hashing or
    // checking the password) off the calling thread, answered on the thread of `context` as
    // `signInAsync` is. Each default answers at once.
    virtual QFuture<PlatformResult<AuthSession>> createAccountAsync(const QString& email, const QString& password,
                                                                    QObject* context);
    // The user of a session that is still valid.
    virtual PlatformResult<AuthUser> resumeSession(const QString& sessionToken) = 0;
    virtual PlatformResult<void> endSession(const QString& sessionToken) = 0;
    // Proves the password again, which makes the sign-in recent.
    virtual PlatformResult<void> reauthenticate(const QString& sessionToken, const QString& password) = 0;
    virtual QFuture<PlatformResult<void>> reauthenticateAsync(const QString& sessionToken, const QString& password,
                                                              QObject* context);
    virtual PlatformResult<void> updatePassword(const QString& sessionToken, const QString& newPassword) = 0;
    virtual QFuture<PlatformResult<void>> updatePasswordAsync(const QString& sessionToken, const QString& newPassword,
                                                              QObject* context);
    virtual PlatformResult<void> sendPasswordResetEmail(const QString& email) = 0;
    virtual PlatformResult<IdentityToken> issueIdentityToken(const QString& sessionToken) = 0;
    // Creates an account (with its users/<uid> profile) on behalf of the session's user; gives the uid.
    virtual PlatformResult<QString> createAdministeredAccount(const QString& sessionToken,
                                                              const AdministeredAccount& account) = 0;
    virtual QFuture<PlatformResult<QString>>
    createAdministeredAccountAsync(const QString& sessionToken, const AdministeredAccount& account, QObject* context);
    // Sets a new password on the account with this uid without its old one, on behalf of the session's
    // user, and ends that account's sessions. Only a super administrator may; a backend without
    // administration answers "operation-not-allowed".
    virtual PlatformResult<void> resetPasswordAsAdministrator(const QString& sessionToken, const QString& uid,
                                                              const QString& newPassword);
    virtual QFuture<PlatformResult<void>> resetPasswordAsAdministratorAsync(const QString& sessionToken,
                                                                            const QString& uid,
                                                                            const QString& newPassword,
                                                                            QObject* context);
    // Deletes another account with its sessions, on behalf of the session's user; the same rule applies.
    virtual PlatformResult<void> deleteAccountAsAdministrator(const QString& sessionToken, const QString& uid);
};

// Where an app instance keeps its session token between runs.
class SessionTokenStore {
public:
    virtual ~SessionTokenStore() = default;

    // The kept token, or an empty text.
    virtual QString load() = 0;
    virtual PlatformResult<void> save(const QString& token) = 0;
    virtual void clear() = 0;
};

// The sign-in client of one cloud app instance. Each instance has its own current user: signing in
// or out on one leaves every other untouched. All calls answer at once.
class Authentication : public QObject {
    Q_OBJECT

public:
    // With a token store the instance resumes the kept session now and keeps every new one.
    Authentication(QString appName, std::shared_ptr<AuthenticationBackend> backend,
                   std::unique_ptr<SessionTokenStore> tokenStore = nullptr, QObject* parent = nullptr);
    ~Authentication() override;

    const QString& appName() const { return appName_; }
    const std::optional<AuthUser>& currentUser() const { return currentUser_; }

    // The password is used exactly as given (never trimmed); the e-mail is trimmed and lower-cased.
    PlatformResult<AuthUser> signInWithEmailAndPassword(const QString& email, const QString& password);
    // The same sign-in, answered later on this instance's thread: the password check runs off it.
    QFuture<PlatformResult<AuthUser>> signInWithEmailAndPasswordAsync(const QString& email, const QString& password);
    // Creates the account and signs it in on this instance.
    PlatformResult<AuthUser> createUserWithEmailAndPassword(const QString& email, const QString& password);
    // The calls named "...Async" are the calls of the same name answered later on this instance's thread,
    // the password hashed or checked off it.
    QFuture<PlatformResult<AuthUser>> createUserWithEmailAndPasswordAsync(const QString& email,
                                                                          const QString& password);
    PlatformResult<void> signOut();

    // Operations on the signed-in user; "no-current-user" without one.
    PlatformResult<void> reauthenticateWithPassword(const QString& password);
    QFuture<PlatformResult<void>> reauthenticateWithPasswordAsync(const QString& password);
    PlatformResult<void> updatePassword(const QString& newPassword);
    QFuture<PlatformResult<void>> updatePasswordAsync(const QString& newPassword);
    // A new token for the signed-in user, valid for an hour.
    PlatformResult<IdentityToken> getIdToken();
    PlatformResult<QString> createAdministeredAccount(const AdministeredAccount& account);
    QFuture<PlatformResult<QString>> createAdministeredAccountAsync(const AdministeredAccount& account);
    // The signed-in super administrator sets the password of the account with this uid (as given).
    PlatformResult<void> resetPasswordAsAdministrator(const QString& uid, const QString& newPassword);
    QFuture<PlatformResult<void>> resetPasswordAsAdministratorAsync(const QString& uid, const QString& newPassword);
    // The signed-in super administrator deletes another account (one made by mistake, for example).
    PlatformResult<void> deleteAccountAsAdministrator(const QString& uid);

    PlatformResult<void> sendPasswordResetEmail(const QString& email);

Q_SIGNALS:
    // At every sign-in and sign-out: the new current user, or none.
    void userChanged(const std::optional<morvik::AuthUser>& user);

private:
    PlatformResult<AuthUser> adopt(PlatformResult<AuthSession> session);
    void resumeKeptSession();
    void forgetSession();
    void setCurrentUser(std::optional<AuthUser> user);
    // Drops the signed-in user when the backend says the session is gone.
    template <class T> PlatformResult<T> watchSession(PlatformResult<T> result);
    PlatformResult<void> watchAdministrativeCall(PlatformResult<void> result);

    QString appName_;
    std::shared_ptr<AuthenticationBackend> backend_;
    std::unique_ptr<SessionTokenStore> tokenStore_;
    QString sessionToken_;
    std::optional<AuthUser> currentUser_;
};

// The sign-in service of the cloud apps.
class AuthenticationPlugin : public Plugin {
public:
    static constexpr const char* defaultAppName = "[DEFAULT]";

    // The sign-in client of the named app instance, made on first use and kept for the process;
    // "failed-precondition" until the cloud backend is initialised.
    // The default instance keeps its user across restarts; the others forget it at exit.
    virtual PlatformResult<Authentication*> instance(const QString& appName = QString::fromLatin1(defaultAppName)) = 0;
};

} // namespace morvik
