#pragma once

#include "document_database/postgres_connection.h"
#include "morvik/platform/authentication.h"

#include <QtCore/QString>

#include <memory>

namespace morvik {

// The sign-in service over the PostgreSQL server's own authentication (postgres_accounts_schema.h).
// Signing in is connecting as the account's login role with its password; that connection opens a
// session role with a random password, and the session token holds the two, so every later call is a
// connection as the session. The server answers alike for an unknown account and a wrong password,
// limits failed attempts itself, and checks every administrative call against its caller; this side
// only checks what the server cannot see (the e-mail's form, the password's length) and turns the
// server's answers into the service's codes.
class PostgresAuthenticationService final : public AuthenticationBackend {
public:
    // `serverInfo`: the server and store, as a libpq connection string without a role or password.
    explicit PostgresAuthenticationService(QString serverInfo);

    PlatformResult<AuthSession> signIn(const QString& email, const QString& password) override;
    // Accounts are made by administrators only: "operation-not-allowed".
    PlatformResult<AuthSession> createAccount(const QString& email, const QString& password) override;
    PlatformResult<AuthUser> resumeSession(const QString& sessionToken) override;
    PlatformResult<void> endSession(const QString& sessionToken) override;
    PlatformResult<void> reauthenticate(const QString& sessionToken, const QString& password) override;
    PlatformResult<void> updatePassword(const QString& sessionToken, const QString& newPassword) override;
    // The server sends no mail and keeps no outbox: "operation-not-allowed".
    PlatformResult<void> sendPasswordResetEmail(const QString& email) override;
    PlatformResult<IdentityToken> issueIdentityToken(const QString& sessionToken) override;
    PlatformResult<QString> createAdministeredAccount(const QString& sessionToken,
                                                      const AdministeredAccount& account) override;
    PlatformResult<void> resetPasswordAsAdministrator(const QString& sessionToken, const QString& uid,
                                                      const QString& newPassword) override;
    PlatformResult<void> deleteAccountAsAdministrator(const QString& sessionToken, const QString& uid) override;

    // What a connection acting as the session's user is opened with (the document database's).
    PlatformResult<PostgresLogin> sessionLogin(const QString& sessionToken) const;
    // The user an identity token stands for while it has not expired, as a signed-in session asks.
    PlatformResult<AuthUser> verifyIdentityToken(const QString& sessionToken, const QString& identityToken);

    // Local administration, connected as the store's owner (`ownerInfo`): no caller to check.
    // Makes a super administrator's account (whatever role and school `account` names) with its profile.
    static PlatformResult<QString> createSuperAdministrator(const QString& ownerInfo, AdministeredAccount account);
    // Makes the account `account` names, with its profile, after the checks an administrator's call has
    // on this side (the role, its school, the uid, the e-mail and the password).
    static PlatformResult<QString> createAccountAsOwner(const QString& ownerInfo, const AdministeredAccount& account);
    // A disabled account cannot sign in, and its sessions end.
    static PlatformResult<void> setAccountDisabled(const QString& ownerInfo, const QString& email, bool disabled);

private:
    PlatformResult<std::unique_ptr<PostgresConnection>> connectAsSession(const QString& sessionToken) const;

    QString serverInfo_;
};

// What the server's refusal of a sign-in connection means to the service.
PlatformError postgresSignInRefusal(const PostgresError& error);

} // namespace morvik
