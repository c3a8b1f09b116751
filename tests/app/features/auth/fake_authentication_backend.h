/*
 * Answers the authentication interface from tables in memory. A sign-in looks up the account and
 * stores a session under a token built from the uid; resuming, ending and identity tokens then
 * work from that token. An injected error takes precedence over the tables in sign-in, sign-out
 * and reset mails, while the other calls ignore it.
 */
#pragma once

#include "morvik/platform/authentication.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// A sign-in backend with accounts given by the test, which can be made to answer any error code.
class FakeAuthenticationBackend final : public AuthenticationBackend {
public:
    // Adding the same address again replaces the earlier account. The address is kept as given, so
    // lookups depend on case and spaces.
    void addAccount(const QString& email, const QString& password, AuthUser user) {
        accounts_.insert(email, Account{password, std::move(user)});
    }
    // The next sign-ins, sign-outs and reset mails fail with this code until cleared.
    void failWith(std::optional<PlatformError> error) { error_ = std::move(error); }

    const QStringList& passwordsTried() const { return passwordsTried_; }
    const QStringList& resetMails() const { return resetMails_; }
    int signIns() const { return passwordsTried_.size(); }

    PlatformResult<AuthSession> signIn(const QString& email, const QString& password) override {
        // Recorded before any check, so refused attempts count in signIns as well.
        passwordsTried_.append(password);
        if (error_) return *error_;
        const auto found = accounts_.constFind(email);
        // An unknown address and a wrong password give the same answer.
        if (found == accounts_.constEnd() || found->password != password)
            return PlatformError(authErrorCodes::invalidCredential, QStringLiteral("Wrong e-mail or password"));
        // The uid u1 gives "token-u1". Accounts that share a uid therefore share one session
        // entry, and the later sign-in overwrites its user.
        sessions_.insert(QStringLiteral("token-") + found->user.uid, found->user);
        return AuthSession{QStringLiteral("token-") + found->user.uid, found->user};
    }
    PlatformResult<AuthSession> createAccount(const QString&, const QString&) override { return unsupported(); }
    PlatformResult<AuthUser> resumeSession(const QString& token) override {
        const auto found = sessions_.constFind(token);
        if (found == sessions_.constEnd()) return PlatformError(authErrorCodes::userTokenExpired, QString());
        return *found;
    }
    PlatformResult<void> endSession(const QString& token) override {
        // On an injected error the session is kept. Without one, ending an unknown token still
        // succeeds.
        if (error_) return *error_;
        sessions_.remove(token);
        return {};
    }
    PlatformResult<void> reauthenticate(const QString&, const QString&) override { return unsupported(); }
    PlatformResult<void> updatePassword(const QString&, const QString&) override { return unsupported(); }
    PlatformResult<void> sendPasswordResetEmail(const QString& email) override {
        // A failed request leaves no entry in resetMails. Otherwise any address is accepted, with
        // or without an account.
        if (error_) return *error_;
        resetMails_.append(email);
        return {};
    }
    PlatformResult<IdentityToken> issueIdentityToken(const QString& token) override {
        if (!sessions_.contains(token)) return PlatformError(authErrorCodes::noCurrentUser, QString());
        return IdentityToken{QStringLiteral("id-") + token, {}};
    }
    PlatformResult<QString> createAdministeredAccount(const QString&, const AdministeredAccount&) override {
        return unsupported();
    }

private:
    struct Account {
        QString password;
        AuthUser user;
    };
    // Shared answer for operations the fake does not carry out, so a test that reaches one gets a
    // failure and not a made-up success.
    static PlatformError unsupported() {
        return PlatformError(authErrorCodes::internalError, QStringLiteral("unused"));
    }

    QHash<QString, Account> accounts_;
    QHash<QString, AuthUser> sessions_;
    std::optional<PlatformError> error_;
    QStringList passwordsTried_;
    QStringList resetMails_;
};

} // namespace morvik
