/*
 * Turns each sign-in or account request into a PostgreSQL login and, for most of them, a call of
 * one of the store's morvik_ functions, so the server itself checks passwords and session tokens.
 * Signing in connects as the account's role and opens a session there; the token handed back holds
 * the session role's name and password, and later calls connect with it through connectAsSession.
 * The methods that take an owner's connection string connect as the store's owner instead. The
 * only member used is the server's connection string, so nothing about a session is remembered
 * between calls. Refusals by the server pass through callRefusal, postgresSignInRefusal or
 * sessionRefusal, which choose the error code the caller sees.
 */
#include "auth/postgres_authentication_service.h"

#include "auth/account_rules.h"
#include "auth/postgres_accounts_schema.h"
#include "auth/secrets.h"

#include <QtCore/QRegularExpression>

#include <array>
#include <utility>

namespace morvik {

namespace codes = authErrorCodes;
namespace states = postgresAccountStates;

namespace {

PlatformError invalidEmailError() {
    return PlatformError(codes::invalidEmail, QStringLiteral("The e-mail address is badly formatted"));
}

PlatformError invalidCredentialError() {
    return PlatformError(codes::invalidCredential, QStringLiteral("The e-mail address or the password is incorrect"));
}

// endSession looks for this code to treat an ended session as success, so every way of finding a
// session gone has to report it.
PlatformError sessionEndedError() {
    return PlatformError(codes::userTokenExpired, QStringLiteral("The session has ended; sign in again"));
}

PlatformError weakPasswordError() {
    return PlatformError(
        codes::weakPassword,
        QStringLiteral("The password must be at least %1 characters long").arg(accountRules::minimumPasswordLength));
}

// libpq takes a password as C text: one with a NUL would be cut short there.
bool isUsablePassword(const QString& password) {
    return !password.contains(QChar(0));
}

// Applied to new passwords only. Signing in checks just isUsablePassword, so an existing password
// is not judged by the minimum length.
bool isAcceptablePassword(const QString& password) {
    return isUsablePassword(password) && !accountRules::isWeakPassword(password);
}

// The server's own sentence, without its severity and the lines of context after it.
QString serverSentence(const QString& message) {
    // For example "ERROR:  No such account\nCONTEXT:  ..." is cut to its first line and then,
    // without the severity, to "No such account".
    QString sentence = message.section(QLatin1Char('\n'), 0, 0);
    static const QRegularExpression severity(QStringLiteral("^[A-Z]+:\\s+"));
    return sentence.remove(severity);
}

// What a refused call of the store's functions means to the service.
PlatformError callRefusal(const PostgresError& error) {
    // Pairs a SQLSTATE raised by the store's functions with the service's code. It holds pointers
    // to the namespace-level constants, not copies. A state without a row here, such as
    // invalidVerifier, goes on to the general mapping below.
    static const std::array<std::pair<const QString*, const QString*>, 6> refusals{{
        {&states::emailAlreadyInUse, &codes::emailAlreadyInUse},
        {&states::uidAlreadyExists, &codes::uidAlreadyExists},
        {&states::requiresRecentLogin, &codes::requiresRecentLogin},
        {&states::userNotFound, &codes::userNotFound},
        {&states::sessionEnded, &codes::userTokenExpired},
        {&states::invalidRole, &codes::invalidRole},
    }};
    for (const auto& [state, code] : refusals)
        if (error.sqlState == *state) return PlatformError(*code, serverSentence(error.message));
    // The store's own states have been tried by now; what is left is judged by its general kind.
    // An unavailable server becomes a network failure, a denied permission keeps the server's
    // sentence, and everything else is reported as an internal error.
    const PlatformError platform = error.toPlatformError();
    if (platform.code() == errorCodes::unavailable)
        return PlatformError(codes::networkRequestFailed, platform.detail());
    if (platform.code() == errorCodes::permissionDenied)
        return PlatformError(errorCodes::permissionDenied, serverSentence(error.message));
    return PlatformError(codes::internalError, platform.detail());
}

// A refused connection as a session: whatever the credentials' fault, the session is gone.
PlatformError sessionRefusal(const PostgresError& error) {
    // A session role that has been dropped or has another password is refused like a wrong
    // password, which would make no sense to someone who typed none. Network failures and lockouts
    // pass unchanged, so an outage is not mistaken for the end of the session.
    const PlatformError refusal = postgresSignInRefusal(error);
    if (refusal.code() == codes::invalidCredential || refusal.code() == codes::userDisabled) return sessionEndedError();
    return refusal;
}

// PostgreSQL's hex input form for bytea: the bytes 01 ff become the text \x01ff, which the
// $1::bytea cast in the query reads back.
QByteArray byteaParameter(const QByteArray& bytes) {
    return "\\x" + bytes.toHex();
}

// A session token: the session role's name and its password.
struct SessionCredentials {
    QString role;
    QString password;
};

// Cannot occur in a session role's name, so the first one in a token always ends the name. Tokens
// already handed out contain it, so changing it would make them unreadable.
const QLatin1Char tokenSeparator('.');

// Splits at the first separator: "morvik_s_<32 hex digits>.<password>" gives the role and
// everything after the dot, further dots included. The pattern keeps a token from naming another
// kind of role, such as an account's. Nothing is asked of the server here, so a result means only
// that the token is well formed.
std::optional<SessionCredentials> sessionCredentialsOf(const QString& token) {
    static const QRegularExpression roleName(QStringLiteral("^morvik_s_[0-9a-f]{32}$"));
    const qsizetype separator = token.indexOf(tokenSeparator);
    if (separator < 0) return std::nullopt;
    SessionCredentials credentials{token.left(separator), token.mid(separator + 1)};
    if (!roleName.match(credentials.role).hasMatch() || credentials.password.isEmpty() ||
        !isUsablePassword(credentials.password))
        return std::nullopt;
    return credentials;
}

// One call of the store's functions, refused in the service's terms.
PlatformResult<PostgresRows> storeCall(PostgresConnection& connection, const char* sql,
                                       const std::vector<PostgresParameter>& parameters = {}) {
    auto rows = connection.run(sql, parameters);
    if (!rows) return callRefusal(rows.error());
    return std::move(*rows);
}

// A call whose last parameter is the SCRAM verifier of `password`.
PlatformResult<PostgresRows> storeCallWithVerifier(PostgresConnection& connection, const QString& password,
                                                   const char* sql, std::vector<PostgresParameter> parameters = {}) {
    // The call carries the verifier and not the password. It is appended last, so its placeholder
    // in `sql` must have the highest number: $1 when `parameters` is empty, $2 after a uid.
    auto verifier = connection.scramVerifier(password);
    if (!verifier) return callRefusal(verifier.error());
    parameters.push_back(std::move(*verifier));
    return storeCall(connection, sql, parameters);
}

// For functions called for their effect: drops the rows and keeps only success or the refusal.
PlatformResult<void> storeCallDone(const PlatformResult<PostgresRows>& rows) {
    if (!rows) return rows.error();
    return {};
}

PlatformResult<std::unique_ptr<PostgresConnection>>
connectAsAccount(const QString& serverInfo, const QString& normalizedEmail, const QString& password) {
    // Cut short at the NUL, "abc", NUL, "x" would be tried as "abc" and could match, so it is
    // refused before connecting.
    if (!isUsablePassword(password)) return invalidCredentialError();
    auto connection =
        PostgresConnection::open(PostgresLogin{serverInfo, postgresAccountRoleName(normalizedEmail), password});
    if (!connection) return postgresSignInRefusal(connection.error());
    return std::move(*connection);
}

PlatformResult<AuthSession> openAccountSession(PostgresConnection& account) {
    // The session's password is made here and only its verifier goes into the call, so the token
    // returned below is the one place where this code hands it out.
    const QString password = secrets::randomToken();
    auto opened =
        storeCallWithVerifier(account, password, "SELECT o_session, o_uid, o_email FROM morvik_open_session($1::text)");
    if (!opened) return opened.error();
    // Joins role and password in the form that sessionCredentialsOf takes apart. The last field of
    // AuthUser stays empty, as the function returns only the uid and the e-mail.
    return AuthSession{opened->text(0, 0) + tokenSeparator + password,
                       AuthUser{opened->text(0, 1), opened->text(0, 2), QString()}};
}

PlatformResult<AuthUser> accountOfSession(PostgresConnection& session) {
    auto user = storeCall(session, "SELECT o_uid, o_email FROM morvik_session_account()");
    if (!user) return user.error();
    // The connection was accepted, but no account belongs to the session any more; callers get the
    // same error as for a dead token.
    if (user->size() == 0) return sessionEndedError();
    return AuthUser{user->text(0, 0), user->text(0, 1), QString()};
}

// The parameters of the account-creating functions, in their order, and the account's uid.
struct NewAccountCall {
    QString uid;
    std::vector<PostgresParameter> parameters;
};

// Checks the account and builds the parameters for createAccountThrough. The checks run in order
// and the first failure is reported: role, school, uid, e-mail, password. The verifier comes after
// them, so it is not computed for an account that is refused here.
PlatformResult<NewAccountCall> newAccountCall(PostgresConnection& connection, const AdministeredAccount& account) {
    const QString role = accountRules::storedRoleText(account.role);
    if (role.isEmpty()) return PlatformError(codes::invalidRole, QStringLiteral("Unknown role: ") + account.role);
    // Trimmed before the test, so a school of blanks counts as missing. Only the super
    // administrator's role may go without one.
    const QString school = account.schoolId.trimmed();
    if (school.isEmpty() && role != accountRules::superAdminRole)
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("The role %1 needs a school").arg(role));
    if (!account.uid.isEmpty() && !accountRules::isValidUid(account.uid))
        return PlatformError(codes::invalidUid, QStringLiteral("A uid has 1 to 128 characters and no \"/\""));
    const QString email = accountRules::normalizedEmail(account.email);
    if (!accountRules::isValidEmail(email)) return invalidEmailError();
    if (!isAcceptablePassword(account.password)) return weakPasswordError();
    auto verifier = connection.scramVerifier(account.password);
    if (!verifier) return callRefusal(verifier.error());
    // The uid is settled on this side, and the caller returns this value without reading it from
    // the function's result.
    const QString uid = account.uid.isEmpty() ? secrets::randomUid() : account.uid;
    // The order must match $1 to $8 in createAccountThrough: e-mail, uid, verifier, role, school,
    // first name, last name, and whether the password must be changed. Seven of them are text, so
    // two swapped ones would not be caught by the casts.
    return NewAccountCall{uid,
                          {email.toUtf8(), uid.toUtf8(), *verifier, role.toUtf8(), school.toUtf8(),
                           account.firstName.toUtf8(), account.lastName.toUtf8(),
                           QByteArray(account.mustChangePassword ? "true" : "false")}};
}

// Makes the account through one of the account-creating functions (which take the same parameters).
PlatformResult<QString> createAccountThrough(PostgresConnection& connection, const char* function,
                                             const AdministeredAccount& account) {
    auto made = newAccountCall(connection, account);
    if (!made) return made.error();
    // A function's name cannot be a bound parameter, so it is joined into the text. Callers must
    // pass a fixed name, as both do here; the account's data travels as parameters only.
    const QByteArray sql = QByteArray("SELECT ") + function +
                           "($1::text, $2::text, $3::text, $4::text, $5::text, $6::text, $7::text, $8::boolean)";
    if (auto created = storeCall(connection, sql.constData(), made->parameters); !created) return created.error();
    return made->uid;
}

// Refusals go through callRefusal and not postgresSignInRefusal, so a bad owner login is not
// reported as a user's wrong e-mail or password.
PlatformResult<std::unique_ptr<PostgresConnection>> connectAsOwner(const QString& ownerInfo) {
    auto connection = PostgresConnection::open(ownerInfo);
    if (!connection) return callRefusal(connection.error());
    return std::move(*connection);
}

} // namespace

// The order of the tests matters: lockout first, then a server that never asked for a password,
// then a disabled role. Two of them go by the wording of the server's message, so the lockout text
// must stay in step with the sign-in guard; worded otherwise, a lockout would fall through to the
// later cases.
PlatformError postgresSignInRefusal(const PostgresError& error) {
    // The server's sign-in guard refuses a locked account whether or not the password was right.
    if (error.message.contains(QLatin1String("too many failed sign-in attempts")))
        return PlatformError(codes::tooManyRequests,
                             QStringLiteral("Too many failed sign-ins for this account; try again later"));
    // A server that refused before asking for a password was not reached as a sign-in service.
    if (!error.passwordRequested)
        return PlatformError(codes::networkRequestFailed,
                             QStringLiteral("The sign-in server cannot be reached: ") + error.message);
    // Only after the right password does the server say that the role may not log in.
    if (error.message.contains(QLatin1String("is not permitted to log in")))
        return PlatformError(codes::userDisabled, QStringLiteral("The account has been disabled"));
    // Any other refusal after the password was asked for gets one error, which does not tell
    // whether the e-mail or the password was wrong.
    return invalidCredentialError();
}

PostgresAuthenticationService::PostgresAuthenticationService(QString serverInfo) : serverInfo_(std::move(serverInfo)) {}

// The account's connection serves only to prove the password and open the session; it is released
// on return, and later calls use the session's role.
PlatformResult<AuthSession> PostgresAuthenticationService::signIn(const QString& email, const QString& password) {
    const QString normalized = accountRules::normalizedEmail(email);
    if (!accountRules::isValidEmail(normalized)) return invalidEmailError();
    auto account = connectAsAccount(serverInfo_, normalized, password);
    if (!account) return account.error();
    return openAccountSession(**account);
}

PlatformResult<AuthSession> PostgresAuthenticationService::createAccount(const QString&, const QString&) {
    return PlatformError(codes::operationNotAllowed, QStringLiteral("Accounts are made by an administrator"));
}

// Connecting already proves the token; the query then fetches the uid and e-mail as the store has
// them now.
PlatformResult<AuthUser> PostgresAuthenticationService::resumeSession(const QString& sessionToken) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    return accountOfSession(**session);
}

PlatformResult<void> PostgresAuthenticationService::endSession(const QString& sessionToken) {
    auto session = connectAsSession(sessionToken);
    // A session that has ended already is what was asked for.
    if (!session) return session.error().code() == codes::userTokenExpired ? PlatformResult<void>() : session.error();
    // No argument names the session: the function has only the role this connection signed in as
    // to go by.
    return storeCallDone(storeCall(**session, "SELECT morvik_end_session()"));
}

// Proves the password again for a session that stays open. It takes the e-mail from the session
// and not from the caller, so the password is tried against the session's own account.
PlatformResult<void> PostgresAuthenticationService::reauthenticate(const QString& sessionToken,
                                                                   const QString& password) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    auto user = accountOfSession(**session);
    if (!user) return user.error();
    auto account = connectAsAccount(serverInfo_, user->email, password);
    if (!account) {
        // Only a plain mismatch becomes wrongPassword. A lockout, a disabled account or an
        // unreachable server keeps its own code.
        if (account.error().code() == codes::invalidCredential)
            return PlatformError(codes::wrongPassword, QStringLiteral("The password is incorrect"));
        return account.error();
    }
    // Cannot be empty here: connectAsSession has already parsed this same token.
    const QString role = sessionCredentialsOf(sessionToken)->role;
    // Called on the account's connection, since that login is the proof of the password; the
    // parameter says which session the proof counts for.
    return storeCallDone(storeCall(**account, "SELECT morvik_note_sign_in($1::text)", {role.toUtf8()}));
}

PlatformResult<void> PostgresAuthenticationService::updatePassword(const QString& sessionToken,
                                                                   const QString& newPassword) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    // Tested after connecting, so a dead session is reported before a weak password.
    if (!isAcceptablePassword(newPassword)) return weakPasswordError();
    return storeCallDone(storeCallWithVerifier(**session, newPassword, "SELECT morvik_change_password($1::text)"));
}

PlatformResult<void> PostgresAuthenticationService::sendPasswordResetEmail(const QString&) {
    return PlatformError(codes::operationNotAllowed,
                         QStringLiteral("No mail is sent from here: ask your administrator to set a new password"));
}

PlatformResult<IdentityToken> PostgresAuthenticationService::issueIdentityToken(const QString& sessionToken) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    const QString token = secrets::randomToken();
    // Sends only the token's digest. The expiry comes back in whole milliseconds, as QDateTime
    // wants it: an epoch of 1700000000.25 seconds is returned as 1700000000250.
    auto issued = storeCall(
        **session,
        "SELECT (extract(epoch FROM expires) * 1000)::bigint FROM morvik_issue_identity_token($1::bytea) AS expires",
        {byteaParameter(secrets::tokenDigest(token))});
    if (!issued) return issued.error();
    return IdentityToken{token, QDateTime::fromMSecsSinceEpoch(issued->integer(0, 0))};
}

// The session is that of whoever asks; the user returned is the one the identity token belongs to.
// The digest must be made as in issueIdentityToken, or no token would be found.
PlatformResult<AuthUser> PostgresAuthenticationService::verifyIdentityToken(const QString& sessionToken,
                                                                            const QString& identityToken) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    auto user = storeCall(**session, "SELECT o_uid, o_email FROM morvik_identity_token_user($1::bytea)",
                          {byteaParameter(secrets::tokenDigest(identityToken))});
    if (!user) return user.error();
    // An unknown or expired token gives no row. Its code is also that of an ended session, so the
    // code alone does not tell a caller which of the two tokens failed.
    if (user->size() == 0)
        return PlatformError(codes::userTokenExpired, QStringLiteral("The identity token is unknown or has expired"));
    return AuthUser{user->text(0, 0), user->text(0, 1), QString()};
}

PlatformResult<QString> PostgresAuthenticationService::createAdministeredAccount(const QString& sessionToken,
                                                                                 const AdministeredAccount& account) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    return createAccountThrough(**session, "morvik_admin_create_account", account);
}

PlatformResult<void> PostgresAuthenticationService::resetPasswordAsAdministrator(const QString& sessionToken,
                                                                                 const QString& uid,
                                                                                 const QString& newPassword) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    if (!isAcceptablePassword(newPassword)) return weakPasswordError();
    // The uid is $1 and the appended verifier $2.
    return storeCallDone(storeCallWithVerifier(
        **session, newPassword, "SELECT morvik_admin_reset_password($1::text, $2::text)", {uid.toUtf8()}));
}

PlatformResult<void> PostgresAuthenticationService::deleteAccountAsAdministrator(const QString& sessionToken,
                                                                                 const QString& uid) {
    auto session = connectAsSession(sessionToken);
    if (!session) return session.error();
    return storeCallDone(storeCall(**session, "SELECT morvik_admin_delete_account($1::text)", {uid.toUtf8()}));
}

// Reads the token without contacting the server, so success does not mean that the session still
// exists; that shows when the login is used.
PlatformResult<PostgresLogin> PostgresAuthenticationService::sessionLogin(const QString& sessionToken) const {
    const auto credentials = sessionCredentialsOf(sessionToken);
    if (!credentials) return sessionEndedError();
    return PostgresLogin{serverInfo_, credentials->role, credentials->password};
}

PlatformResult<QString> PostgresAuthenticationService::createSuperAdministrator(const QString& ownerInfo,
                                                                                AdministeredAccount account) {
    // `account` is taken by value so that these two can be overwritten: whatever role and school
    // the caller filled in, the account is a super administrator's and has no school.
    account.role = accountRules::superAdminRole;
    account.schoolId.clear();
    return createAccountAsOwner(ownerInfo, account);
}

PlatformResult<QString> PostgresAuthenticationService::createAccountAsOwner(const QString& ownerInfo,
                                                                            const AdministeredAccount& account) {
    auto owner = connectAsOwner(ownerInfo);
    if (!owner) return owner.error();
    return createAccountThrough(**owner, "morvik_create_account", account);
}

PlatformResult<void> PostgresAuthenticationService::setAccountDisabled(const QString& ownerInfo, const QString& email,
                                                                       bool disabled) {
    // Normalised as in signIn, so any spelling that signs in to an account also names it here.
    const QString normalized = accountRules::normalizedEmail(email);
    if (!accountRules::isValidEmail(normalized)) return invalidEmailError();
    auto owner = connectAsOwner(ownerInfo);
    if (!owner) return owner.error();
    return storeCallDone(storeCall(**owner, "SELECT morvik_set_account_disabled($1::text, $2::boolean)",
                                   {normalized.toUtf8(), QByteArray(disabled ? "true" : "false")}));
}

// The way in for every method that acts for a session. A malformed token fails before any
// connection is tried, with the same code as a session the server no longer accepts. The caller
// owns the connection and must keep it until its calls are done.
PlatformResult<std::unique_ptr<PostgresConnection>>
PostgresAuthenticationService::connectAsSession(const QString& sessionToken) const {
    auto login = sessionLogin(sessionToken);
    if (!login) return login.error();
    auto connection = PostgresConnection::open(*login);
    if (!connection) return sessionRefusal(connection.error());
    return std::move(*connection);
}

} // namespace morvik
