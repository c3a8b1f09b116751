#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class SqliteConnection;

// One sign-in account. Times are milliseconds since the epoch (UTC).
struct AccountRecord {
    QString uid;
    QString email; // normalised
    QByteArray passwordHash;
    bool disabled = false;
    QString photoUrl;
    qint64 createdAtMs = 0;

    bool operator==(const AccountRecord&) const = default;
};

// A signed-in session, kept under the digest of its token.
struct SessionRecord {
    QByteArray tokenDigest;
    QString uid;
    // When the password was last proven in this session (sign-in, account creation, re-authentication).
    qint64 authenticatedAtMs = 0;
};

struct IdentityTokenRecord {
    QByteArray tokenDigest;
    QString uid;
    qint64 expiresAtMs = 0;
};

// A mail the service would send; kept in the local outbox, never sent.
struct OutboxMail {
    QString recipient;
    QString subject;
    QString body;
    qint64 createdAtMs = 0;

    bool operator==(const OutboxMail&) const = default;
};

// The sign-in service's own tables in SQLite: accounts, sessions, identity tokens, failed sign-ins
// and the mail outbox. Several processes may share one file. Every value reaches SQL as a bound
// parameter. Errors carry "unavailable" when the database cannot be reached (opened, or locked by
// another process beyond the busy time-out) and "internal" otherwise (a taken uid or e-mail too: the
// service looks them up first).
class AccountStore {
public:
    struct Options {
        // How long a statement waits for another process's lock before it gives up.
        int busyTimeoutMs = 5000;
    };

    // The store in the file at `path` (created with its folder when missing).
    static PlatformResult<std::shared_ptr<AccountStore>> open(const QString& path, Options options);
    static PlatformResult<std::shared_ptr<AccountStore>> open(const QString& path) { return open(path, Options{}); }
    // A store that lives in memory only, for tests.
    static std::shared_ptr<AccountStore> openInMemory();

    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    PlatformResult<std::optional<AccountRecord>> accountByEmail(const QString& email);
    PlatformResult<std::optional<AccountRecord>> accountByUid(const QString& uid);
    // Every account, oldest first.
    PlatformResult<std::vector<AccountRecord>> accounts();
    PlatformResult<qint64> accountCount();
    PlatformResult<void> insertAccount(const AccountRecord& account);
    PlatformResult<void> setPasswordHash(const QString& uid, const QByteArray& passwordHash);
    PlatformResult<void> setDisabled(const QString& uid, bool disabled);
    PlatformResult<void> deleteAccount(const QString& uid);

    PlatformResult<void> insertSession(const SessionRecord& session);
    PlatformResult<std::optional<SessionRecord>> sessionByDigest(const QByteArray& tokenDigest);
    PlatformResult<void> setSessionAuthenticatedAt(const QByteArray& tokenDigest, qint64 authenticatedAtMs);
    PlatformResult<void> deleteSession(const QByteArray& tokenDigest);
    // Ends every session of the account but the one given (none when empty), and its identity tokens.
    PlatformResult<void> deleteSessionsOf(const QString& uid, const QByteArray& keptTokenDigest = {});

    // Also drops the account's expired identity tokens.
    PlatformResult<void> insertIdentityToken(const IdentityTokenRecord& token, qint64 nowMs);
    PlatformResult<std::optional<IdentityTokenRecord>> identityTokenByDigest(const QByteArray& tokenDigest);

    // Failed sign-ins, counted per normalised e-mail whether or not it has an account.
    // Also forgets every failure before `forgetBeforeMs`, whichever e-mail it was for.
    PlatformResult<void> recordFailedSignIn(const QString& email, qint64 atMs, qint64 forgetBeforeMs);
    PlatformResult<int> failedSignInsSince(const QString& email, qint64 sinceMs);
    PlatformResult<void> clearFailedSignIns(const QString& email);
    PlatformResult<void> setLockedUntil(const QString& email, qint64 untilMs);
    // The end of the e-mail's lock-out, or 0 when it has none.
    PlatformResult<qint64> lockedUntil(const QString& email);

    PlatformResult<void> appendMail(const OutboxMail& mail);
    PlatformResult<std::vector<OutboxMail>> outbox();

private:
    explicit AccountStore(std::unique_ptr<SqliteConnection> connection);
    PlatformResult<void> createSchema();

    std::unique_ptr<SqliteConnection> connection_;
};

} // namespace morvik
