/*
 * Signs users in, keeps their sessions and lets administrators manage accounts, on top of the
 * account store and the profile directory. An operation that hashes or verifies a password is
 * split into a begin step that checks and reads, the hashing, and a finish step that writes; the
 * blocking and the asynchronous form share both steps and differ only in where the hashing runs.
 * Session and identity tokens are stored as digests only, so a token that is handed in is digested
 * before it is looked up. Failures come back as results, with store errors translated into the
 * service's own codes.
 */
#include "auth/authentication_service.h"

#include "auth/account_rules.h"
#include "auth/secrets.h"

#include <QtConcurrent/QtConcurrentRun>

namespace morvik {

namespace codes = authErrorCodes;

namespace {

// What a failed store call means to a caller of the sign-in service.
PlatformError serviceError(const PlatformError& storeError) {
    // Only an unreachable database becomes a network failure, which a caller may take as worth
    // retrying; everything else is internal. The store reports a taken uid or e-mail as internal
    // too, so insertNewAccount finds out about those before it comes here.
    if (storeError.code() == errorCodes::unavailable)
        return PlatformError(codes::networkRequestFailed, storeError.detail());
    return PlatformError(codes::internalError, storeError.message());
}

PlatformError invalidEmail() {
    return PlatformError(codes::invalidEmail, QStringLiteral("The e-mail address is badly formatted"));
}

PlatformError weakPassword() {
    return PlatformError(
        codes::weakPassword,
        QStringLiteral("The password must be at least %1 characters long").arg(accountRules::minimumPasswordLength));
}

PlatformError sessionEnded() {
    return PlatformError(codes::userTokenExpired, QStringLiteral("The session has ended; sign in again"));
}

PlatformError userDisabled() {
    return PlatformError(codes::userDisabled, QStringLiteral("The account has been disabled"));
}

PlatformError userNotFound() {
    return PlatformError(codes::userNotFound, QStringLiteral("There is no account with this e-mail address"));
}

PlatformError uidAlreadyExists() {
    return PlatformError(codes::uidAlreadyExists, QStringLiteral("Another account already has this uid"));
}

PlatformError emailAlreadyInUse() {
    return PlatformError(codes::emailAlreadyInUse, QStringLiteral("Another account already uses this e-mail address"));
}

// The early way out of the asynchronous methods: a call refused by its begin step starts no worker
// and returns a future that has already finished, so callers handle every refusal in one way.
template <class T> QFuture<PlatformResult<T>> authReadyFailure(const PlatformError& error) {
    return QtFuture::makeReadyFuture(PlatformResult<T>(error));
}

PlatformError serviceClosed() {
    return PlatformError(codes::internalError, QStringLiteral("The sign-in service has closed"));
}

} // namespace

// Leaves the password hash and the disabled flag behind, so what a signed-in client receives
// carries neither.
AuthUser authUserOf(const AccountRecord& account) {
    return {account.uid, account.email, account.photoUrl};
}

// Without a clock in the options the system clock is used. A clock given there drives the expiry
// times, the failure window and the lock-out alike, since they all read it through now() or
// nowMs().
AuthenticationService::AuthenticationService(std::shared_ptr<AccountStore> store,
                                             std::shared_ptr<AccountDirectory> directory,
                                             AuthenticationServiceOptions options)
    : store_(std::move(store)), directory_(std::move(directory)), hasher_(options.hashCost),
      clock_(options.clock ? *options.clock : Clock::system()) {}

PlatformResult<AuthSession> AuthenticationService::signIn(const QString& email, const QString& password) {
    auto attempt = beginSignIn(email);
    if (!attempt) return attempt.error();
    // An e-mail without an account still goes through the hasher and then counts as a mismatch, so
    // it ends in the same answer as a wrong password. The comma expression runs verifyNothing and
    // yields false.
    const bool matches = attempt->account ? hasher_.verify(attempt->account->passwordHash, password)
                                          : (hasher_.verifyNothing(password), false);
    return finishSignIn(*attempt, matches);
}

// The same steps as signIn: the look-ups run at once on the calling thread, the password check on
// a worker, and finishSignIn where `context` lives.
QFuture<PlatformResult<AuthSession>> AuthenticationService::signInAsync(const QString& email, const QString& password,
                                                                        QObject* context) {
    auto attempt = beginSignIn(email);
    if (!attempt) return authReadyFailure<AuthSession>(attempt.error());
    // The worker gets copies only: the hasher (its cost and decoy), the stored hash and the password.
    std::optional<QByteArray> storedHash;
    // Left empty when the e-mail has no account, which sends the worker down the verifyNothing
    // branch.
    if (attempt->account) storedHash = attempt->account->passwordHash;
    return offTheCallingThread<AuthSession, bool>(
        context,
        [hasher = hasher_, storedHash, password] {
            if (storedHash) return hasher.verify(*storedHash, password);
            hasher.verifyNothing(password);
            return false;
        },
        [attempt = *std::move(attempt)](AuthenticationService& service, bool matches) {
            return service.finishSignIn(attempt, matches);
        });
}

// Runs `work` on a thread of the global pool and passes its answer to `finish` on the thread of
// `context`. `work` must not touch the service, which is why the callers capture copies; `finish`
// may, because it gets the service as an argument.
template <class T, class Answer>
QFuture<PlatformResult<T>>
AuthenticationService::offTheCallingThread(QObject* context, std::function<Answer()> work,
                                           std::function<PlatformResult<T>(AuthenticationService&, Answer)> finish) {
    // The weak pointer keeps a pending hash from prolonging the service's life. It works only when
    // the service is owned by a shared_ptr; otherwise it is empty and each asynchronous call would
    // answer that the service has closed.
    return QtConcurrent::run(std::move(work)).then(context, [service = weak_from_this(), finish](Answer answer) {
        // The shared pointer holds the service until `finish` has returned, even if its last other
        // owner lets go meanwhile.
        const std::shared_ptr<AuthenticationService> alive = service.lock();
        if (!alive) return PlatformResult<T>(serviceClosed());
        return finish(*alive, std::move(answer));
    });
}

// A failed hash is not looked at here: it travels to `finish` as a result, and insertNewAccount,
// finishPasswordUpdate and storePasswordOf each test it before they write.
template <class T>
QFuture<PlatformResult<T>> AuthenticationService::hashedOffTheCallingThread(
    QObject* context, const QString& password, std::function<PlatformResult<T>(AuthenticationService&, Hash)> finish) {
    // The worker gets copies only: the hasher (its cost) and the password.
    return offTheCallingThread<T, Hash>(
        context, [hasher = hasher_, password] { return hasher.hash(password); }, std::move(finish));
}

// The lock-out is tested before the account is read or the password checked, so even the right
// password is refused until it ends. It goes by e-mail, so an address without an account can be
// locked out as well. A missing account is not an error here; it leaves `account` empty for the
// hashing step.
PlatformResult<AuthenticationService::SignInAttempt> AuthenticationService::beginSignIn(const QString& email) {
    const QString normalized = accountRules::normalizedEmail(email);
    if (!accountRules::isValidEmail(normalized)) return invalidEmail();
    if (auto open = checkNotLockedOut(normalized); !open) return open.error();
    auto found = store_->accountByEmail(normalized);
    if (!found) return serviceError(found.error());
    return SignInAttempt{normalized, *std::move(found)};
}

// `passwordMatches` may be true only when the attempt has an account, because the code after the
// first branch dereferences it; both callers answer false when there is none.
PlatformResult<AuthSession> AuthenticationService::finishSignIn(const SignInAttempt& attempt, bool passwordMatches) {
    if (!passwordMatches) {
        if (auto noted = noteFailedSignIn(attempt.email); !noted) return noted.error();
        return PlatformError(codes::invalidCredential,
                             QStringLiteral("The e-mail address or the password is incorrect"));
    }
    // Said only once the password has matched: someone who does not know it gets the ordinary
    // refusal and does not learn that the account is disabled.
    if (attempt.account->disabled) return userDisabled();
    // Earlier slips are forgotten, so they do not add up with later ones towards a lock-out.
    if (auto cleared = store_->clearFailedSignIns(attempt.email); !cleared) return serviceError(cleared.error());
    return openSession(*attempt.account);
}

// The empty uid asks insertNewAccount for a random one. This path writes no profile, unlike
// createAccountWithProfile.
PlatformResult<AuthSession> AuthenticationService::createAccount(const QString& email, const QString& password) {
    auto checked = beginNewAccount(QString(), email, password);
    if (!checked) return checked.error();
    return finishAccountCreation(*checked, hasher_.hash(password));
}

QFuture<PlatformResult<AuthSession>>
AuthenticationService::createAccountAsync(const QString& email, const QString& password, QObject* context) {
    auto checked = beginNewAccount(QString(), email, password);
    if (!checked) return authReadyFailure<AuthSession>(checked.error());
    // The checked e-mail is moved into the finishing step, since the caller's arguments may be
    // gone by the time the hash is ready.
    return hashedOffTheCallingThread<AuthSession>(
        context, password, [checked = *std::move(checked)](AuthenticationService& service, Hash hash) {
            return service.finishAccountCreation(checked, std::move(hash));
        });
}

// A new account is signed in at once: its session counts as freshly authenticated, as after a
// sign-in.
PlatformResult<AuthSession> AuthenticationService::finishAccountCreation(const NewAccount& account, Hash hash) {
    auto stored = insertNewAccount(account, std::move(hash));
    if (!stored) return stored.error();
    return openSession(*stored);
}

// Leaves the session's authentication time alone, so resuming an old session does not count as a
// recent sign-in for updatePassword.
PlatformResult<AuthUser> AuthenticationService::resumeSession(const QString& sessionToken) {
    auto signedIn = validSession(sessionToken);
    if (!signedIn) return signedIn.error();
    return authUserOf(signedIn->account);
}

// The token is not validated first: one that is unknown or has already ended deletes nothing and
// still succeeds, so signing out twice does no harm.
PlatformResult<void> AuthenticationService::endSession(const QString& sessionToken) {
    auto deleted = store_->deleteSession(secrets::tokenDigest(sessionToken));
    if (!deleted) return serviceError(deleted.error());
    return {};
}

PlatformResult<void> AuthenticationService::reauthenticate(const QString& sessionToken, const QString& password) {
    auto signedIn = beginReauthentication(sessionToken);
    if (!signedIn) return signedIn.error();
    return finishReauthentication(*signedIn, hasher_.verify(signedIn->account.passwordHash, password));
}

QFuture<PlatformResult<void>> AuthenticationService::reauthenticateAsync(const QString& sessionToken,
                                                                         const QString& password, QObject* context) {
    auto signedIn = beginReauthentication(sessionToken);
    if (!signedIn) return authReadyFailure<void>(signedIn.error());
    // Unlike signInAsync, this always has a stored hash to check, because a valid session implies
    // an account.
    return offTheCallingThread<void, bool>(
        context,
        [hasher = hasher_, storedHash = signedIn->account.passwordHash, password] {
            return hasher.verify(storedHash, password);
        },
        [signedIn = *std::move(signedIn)](AuthenticationService& service, bool matches) {
            return service.finishReauthentication(signedIn, matches);
        });
}

// Re-authentication shares the lock-out with signing in: wrong passwords typed inside a session
// count against the same e-mail, and a locked-out e-mail is refused here too.
PlatformResult<AuthenticationService::SignedIn>
AuthenticationService::beginReauthentication(const QString& sessionToken) {
    auto signedIn = validSession(sessionToken);
    if (!signedIn) return signedIn.error();
    if (auto open = checkNotLockedOut(signedIn->account.email); !open) return open.error();
    return signedIn;
}

PlatformResult<void> AuthenticationService::finishReauthentication(const SignedIn& signedIn, bool passwordMatches) {
    const QString& email = signedIn.account.email;
    if (!passwordMatches) {
        if (auto noted = noteFailedSignIn(email); !noted) return noted.error();
        return PlatformError(codes::wrongPassword, QStringLiteral("The password is incorrect"));
    }
    if (auto cleared = store_->clearFailedSignIns(email); !cleared) return serviceError(cleared.error());
    // This time is what beginPasswordUpdate measures, so a successful re-authentication opens the
    // way to a password change in this session only.
    auto renewed = store_->setSessionAuthenticatedAt(signedIn.session.tokenDigest, nowMs());
    if (!renewed) return serviceError(renewed.error());
    return {};
}

// Does not ask for the old password; the recent authentication of the session stands in for it.
PlatformResult<void> AuthenticationService::updatePassword(const QString& sessionToken, const QString& newPassword) {
    auto signedIn = beginPasswordUpdate(sessionToken, newPassword);
    if (!signedIn) return signedIn.error();
    return finishPasswordUpdate(*signedIn, hasher_.hash(newPassword));
}

QFuture<PlatformResult<void>> AuthenticationService::updatePasswordAsync(const QString& sessionToken,
                                                                         const QString& newPassword, QObject* context) {
    auto signedIn = beginPasswordUpdate(sessionToken, newPassword);
    if (!signedIn) return authReadyFailure<void>(signedIn.error());
    return hashedOffTheCallingThread<void>(
        context, newPassword, [signedIn = *std::move(signedIn)](AuthenticationService& service, Hash hash) {
            return service.finishPasswordUpdate(signedIn, std::move(hash));
        });
}

PlatformResult<AuthenticationService::SignedIn> AuthenticationService::beginPasswordUpdate(const QString& sessionToken,
                                                                                           const QString& newPassword) {
    auto signedIn = validSession(sessionToken);
    if (!signedIn) return signedIn.error();
    // Exactly the limit still passes. With a limit of 300 seconds, a session authenticated 300000
    // ms ago could change the password and one at 300001 ms could not.
    if (nowMs() - signedIn->session.authenticatedAtMs > recentLoginSeconds * 1000) {
        return PlatformError(codes::requiresRecentLogin,
                             QStringLiteral("Changing the password needs a recent sign-in; sign in again first"));
    }
    if (accountRules::isWeakPassword(newPassword)) return weakPassword();
    return signedIn;
}

// The new hash is stored before the other sessions end; the other way round, someone with the old
// password could sign in again between the two steps. The account's identity tokens end as well,
// including those issued from the session that is kept.
PlatformResult<void> AuthenticationService::finishPasswordUpdate(const SignedIn& signedIn, Hash hash) {
    if (!hash) return hash.error();
    const QString& uid = signedIn.account.uid;
    if (auto stored = store_->setPasswordHash(uid, *hash); !stored) return serviceError(stored.error());
    // Whoever else knew the old password loses their sessions; this one stays signed in.
    if (auto ended = store_->deleteSessionsOf(uid, signedIn.session.tokenDigest); !ended)
        return serviceError(ended.error());
    // A temporary password is gone once its holder has chosen another; a failed record (the document
    // database's error, as the profile write reports it) leaves the profile asking for a change, and
    // changing the password again records it again.
    if (auto recorded = directory_->recordPasswordChange(uid); !recorded) return recorded.error();
    return {};
}

// Only leaves a message in the outbox: the password, the sessions and any lock-out stay as they
// are.
PlatformResult<void> AuthenticationService::sendPasswordResetEmail(const QString& email) {
    auto account = existingAccount(email);
    if (!account) return account.error();
    const OutboxMail mail{
        account->email, QStringLiteral("Reset your password for Morvik School ERP"),
        QStringLiteral("A password reset was asked for the account %1. This machine sends no mail: ask your "
                       "administrator to set a new password (morvik-cloud reset-password).")
            .arg(account->email),
        nowMs()};
    auto kept = store_->appendMail(mail);
    if (!kept) return serviceError(kept.error());
    return {};
}

PlatformResult<IdentityToken> AuthenticationService::issueIdentityToken(const QString& sessionToken) {
    auto signedIn = validSession(sessionToken);
    if (!signedIn) return signedIn.error();
    // The token itself exists only in the returned value; the store gets its digest, from which it
    // cannot be read back.
    const QString token = secrets::randomToken();
    const QDateTime expiresAt = now().addSecs(identityTokenLifetimeSeconds);
    const IdentityTokenRecord record{secrets::tokenDigest(token), signedIn->account.uid, expiresAt.toMSecsSinceEpoch()};
    // The current time goes along so that the store can drop the account's expired tokens in the
    // same call.
    if (auto kept = store_->insertIdentityToken(record, nowMs()); !kept) return serviceError(kept.error());
    return IdentityToken{token, expiresAt};
}

// The administrator's own session is left untouched: the result is the new uid, not a session for
// the new account.
PlatformResult<QString> AuthenticationService::createAdministeredAccount(const QString& sessionToken,
                                                                         const AdministeredAccount& account) {
    auto checked = beginAdministeredAccount(sessionToken, account);
    if (!checked) return checked.error();
    return finishAccountWithProfile(*checked, account, hasher_.hash(account.password));
}

QFuture<PlatformResult<QString>>
AuthenticationService::createAdministeredAccountAsync(const QString& sessionToken, const AdministeredAccount& account,
                                                      QObject* context) {
    auto checked = beginAdministeredAccount(sessionToken, account);
    if (!checked) return authReadyFailure<QString>(checked.error());
    // `account` is captured by value because finishAccountWithProfile needs its names, school and
    // flag after the caller's reference may have ended.
    return hashedOffTheCallingThread<QString>(
        context, account.password, [checked = *std::move(checked), account](AuthenticationService& service, Hash hash) {
            return service.finishAccountWithProfile(checked, account, std::move(hash));
        });
}

// Rights are checked before the new account's fields, so a caller without them does not learn
// which e-mails or uids are taken.
PlatformResult<AuthenticationService::NewAdministeredAccount>
AuthenticationService::beginAdministeredAccount(const QString& sessionToken, const AdministeredAccount& account) {
    auto caller = validSession(sessionToken);
    if (!caller) return caller.error();
    if (auto allowed = checkMayAdminister(*caller, account); !allowed) return allowed.error();
    return beginAccountWithProfile(account);
}

PlatformResult<void> AuthenticationService::resetPasswordAsAdministrator(const QString& sessionToken,
                                                                         const QString& uid,
                                                                         const QString& newPassword) {
    auto account = beginAdministratorReset(sessionToken, uid, newPassword);
    if (!account) return account.error();
    return storePasswordOf(*account, hasher_.hash(newPassword));
}

QFuture<PlatformResult<void>> AuthenticationService::resetPasswordAsAdministratorAsync(const QString& sessionToken,
                                                                                       const QString& uid,
                                                                                       const QString& newPassword,
                                                                                       QObject* context) {
    auto account = beginAdministratorReset(sessionToken, uid, newPassword);
    if (!account) return authReadyFailure<void>(account.error());
    // The whole record is carried along because storePasswordOf needs both the uid, to store the
    // hash, and the e-mail, to lift the lock-out.
    return hashedOffTheCallingThread<void>(context, newPassword,
                                           [account = *std::move(account)](AuthenticationService& service, Hash hash) {
                                               return service.storePasswordOf(account, std::move(hash));
                                           });
}

// The order is session, rights, account, password: only a super administrator gets as far as
// learning whether the uid exists. A school administrator may create accounts but not reset
// passwords here.
PlatformResult<AccountRecord> AuthenticationService::beginAdministratorReset(const QString& sessionToken,
                                                                             const QString& uid,
                                                                             const QString& newPassword) {
    auto caller = validSession(sessionToken);
    if (!caller) return caller.error();
    if (auto allowed = checkIsSuperAdministrator(*caller); !allowed) return allowed.error();
    auto account = existingAccountByUid(uid);
    if (!account) return account.error();
    if (accountRules::isWeakPassword(newPassword)) return weakPassword();
    return account;
}

PlatformResult<void> AuthenticationService::deleteAccountAsAdministrator(const QString& sessionToken,
                                                                         const QString& uid) {
    auto caller = validSession(sessionToken);
    if (!caller) return caller.error();
    if (auto allowed = checkIsSuperAdministrator(*caller); !allowed) return allowed.error();
    // Keeps a super administrator from removing the account they are acting with; another one has
    // to do it.
    if (uid == caller->account.uid)
        return PlatformError(errorCodes::permissionDenied,
                             QStringLiteral("An administrator cannot delete their own account"));
    auto account = existingAccountByUid(uid);
    if (!account) return account.error();
    // Sessions go before the account. If the second step fails, the account is merely signed out
    // and the call can be repeated; in the opposite order a repeat would stop at "no account with
    // this uid" and leave the session rows behind.
    if (auto ended = store_->deleteSessionsOf(uid); !ended) return serviceError(ended.error());
    if (auto deleted = store_->deleteAccount(uid); !deleted) return serviceError(deleted.error());
    // The profile stays for the records that name it, but gives no rights.
    if (auto disabled = directory_->setActive(uid, false); !disabled) return serviceError(disabled.error());
    return {};
}

// The same steps as createAdministeredAccount without a session or a check of rights, which are
// therefore up to whoever calls it.
PlatformResult<QString> AuthenticationService::createAccountWithProfile(const AdministeredAccount& account) {
    auto checked = beginAccountWithProfile(account);
    if (!checked) return checked.error();
    return finishAccountWithProfile(*checked, account, hasher_.hash(account.password));
}

PlatformResult<AuthenticationService::NewAdministeredAccount>
AuthenticationService::beginAccountWithProfile(const AdministeredAccount& account) {
    // The match is exact, so the role text that is carried on and later stored is one of
    // roleTexts().
    const QString role = accountRules::storedRoleText(account.role);
    if (role.isEmpty()) return PlatformError(codes::invalidRole, QStringLiteral("Unknown role: ") + account.role);
    // A school of nothing but white space counts as none. Only the super administrator may go
    // without one.
    if (account.schoolId.trimmed().isEmpty() && role != accountRules::superAdminRole)
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("The role %1 needs a school").arg(role));
    // An empty uid skips this check, because a random one is chosen at the insert.
    if (!account.uid.isEmpty() && !accountRules::isValidUid(account.uid))
        return PlatformError(codes::invalidUid, QStringLiteral("A uid has 1 to 128 characters and no \"/\""));
    auto checked = beginNewAccount(account.uid, account.email, account.password);
    if (!checked) return checked.error();
    return NewAdministeredAccount{*std::move(checked), role};
}

// The account is inserted before the profile, because the uid the profile is filed under may only
// be chosen there. `account` has to be the same one that `checked` was made from.
PlatformResult<QString> AuthenticationService::finishAccountWithProfile(const NewAdministeredAccount& checked,
                                                                        const AdministeredAccount& account, Hash hash) {
    auto created = insertNewAccount(checked.account, std::move(hash));
    if (!created) return created.error();

    // The school is stored trimmed, as the earlier checks compared it: " s1 " is checked and kept
    // as "s1". The role comes from `checked`, not from the request.
    AccountProfile profile{created->uid,
                           created->email,
                           account.firstName.trimmed(),
                           account.lastName.trimmed(),
                           checked.role,
                           account.schoolId.trimmed(),
                           true,
                           account.mustChangePassword};
    if (auto written = directory_->writeProfile(profile); !written) {
        // An account without its profile could sign in to nothing; take it back.
        (void)store_->deleteAccount(created->uid);
        // The caller gets the reason the profile could not be written, whatever came of taking the
        // account back.
        return serviceError(written.error());
    }
    return created->uid;
}

// Returns whole records, password hashes included, and asks for no session: the caller decides
// what to show and to whom.
PlatformResult<std::vector<AccountRecord>> AuthenticationService::listAccounts() {
    auto all = store_->accounts();
    if (!all) return serviceError(all.error());
    return all;
}

PlatformResult<qint64> AuthenticationService::accountCount() {
    auto count = store_->accountCount();
    if (!count) return serviceError(count.error());
    return count;
}

// Works by e-mail and without a session. The account is marked first, so that from then on
// sign-ins are refused while its sessions are being removed.
PlatformResult<void> AuthenticationService::setAccountDisabled(const QString& email, bool disabled) {
    auto account = existingAccount(email);
    if (!account) return account.error();
    if (auto set = store_->setDisabled(account->uid, disabled); !set) return serviceError(set.error());
    // validSession refuses a disabled account anyway; deleting the sessions makes sure that none
    // of them comes back to life when the account is enabled again.
    if (disabled) {
        if (auto ended = store_->deleteSessionsOf(account->uid); !ended) return serviceError(ended.error());
    }
    // The profile's active flag is the opposite of `disabled`, so enabling the account gives the
    // profile its rights back too.
    if (auto marked = directory_->setActive(account->uid, !disabled); !marked) return serviceError(marked.error());
    return {};
}

PlatformResult<void> AuthenticationService::setAccountPassword(const QString& email, const QString& newPassword) {
    auto account = existingAccount(email);
    if (!account) return account.error();
    return setPasswordOf(*account, newPassword);
}

// The password is checked here because storePasswordOf sees only its hash; the administrator's
// reset makes the same check in its begin step.
PlatformResult<void> AuthenticationService::setPasswordOf(const AccountRecord& account, const QString& newPassword) {
    if (accountRules::isWeakPassword(newPassword)) return weakPassword();
    return storePasswordOf(account, hasher_.hash(newPassword));
}

// For a password set by someone other than the holder. No session is kept, unlike in
// finishPasswordUpdate, and the lock-out is lifted last so that the holder can sign in with the
// new password at once instead of waiting for it to end.
PlatformResult<void> AuthenticationService::storePasswordOf(const AccountRecord& account, Hash hash) {
    if (!hash) return hash.error();
    if (auto stored = store_->setPasswordHash(account.uid, *hash); !stored) return serviceError(stored.error());
    if (auto ended = store_->deleteSessionsOf(account.uid); !ended) return serviceError(ended.error());
    return liftLockOut(account.email);
}

PlatformResult<std::vector<OutboxMail>> AuthenticationService::outbox() {
    auto mails = store_->outbox();
    if (!mails) return serviceError(mails.error());
    return mails;
}

PlatformResult<AuthUser> AuthenticationService::verifyIdentityToken(const QString& token) {
    auto record = store_->identityTokenByDigest(secrets::tokenDigest(token));
    if (!record) return serviceError(record.error());
    // The test for a missing record comes first, since the second half dereferences it. A token is
    // already expired at the very millisecond of expiresAtMs.
    if (!*record || (*record)->expiresAtMs <= nowMs())
        return PlatformError(codes::userTokenExpired, QStringLiteral("The identity token is unknown or has expired"));
    // The account is read afresh at each check, so a token issued before the account was disabled
    // or deleted stops working then and not only at its expiry.
    auto account = store_->accountByUid((*record)->uid);
    if (!account) return serviceError(account.error());
    if (!*account) return sessionEnded();
    if ((*account)->disabled) return userDisabled();
    return authUserOf(**account);
}

QDateTime AuthenticationService::now() const {
    return clock_.now();
}

// Milliseconds since the epoch, the unit of the store's time columns; limits given in seconds are
// multiplied by 1000 before they meet it.
qint64 AuthenticationService::nowMs() const {
    return clock_.now().toMSecsSinceEpoch();
}

// The gate for the methods that act on a session token, except endSession. A session lasts until
// its row is deleted or its account is gone or disabled; both rows are read on each call, so such
// a change takes effect at the next one.
PlatformResult<AuthenticationService::SignedIn> AuthenticationService::validSession(const QString& sessionToken) {
    if (sessionToken.isEmpty()) return sessionEnded();
    auto session = store_->sessionByDigest(secrets::tokenDigest(sessionToken));
    if (!session) return serviceError(session.error());
    if (!*session) return sessionEnded();
    auto account = store_->accountByUid((*session)->uid);
    if (!account) return serviceError(account.error());
    // A session whose account has gone is reported as ended rather than as an unknown user, since
    // signing in again is all the client can do.
    if (!*account) return sessionEnded();
    if ((*account)->disabled) return userDisabled();
    return SignedIn{**session, **account};
}

// Stamps the session as authenticated now, so it may be called only when the password has just
// been proven or set. The plain token leaves through the returned AuthSession and is not kept.
PlatformResult<AuthSession> AuthenticationService::openSession(const AccountRecord& account) {
    const QString token = secrets::randomToken();
    auto kept = store_->insertSession({secrets::tokenDigest(token), account.uid, nowMs()});
    if (!kept) return serviceError(kept.error());
    return AuthSession{token, authUserOf(account)};
}

PlatformResult<void> AuthenticationService::checkNotLockedOut(const QString& email) {
    auto until = store_->lockedUntil(email);
    if (!until) return serviceError(until.error());
    // The lock-out is over at exactly its end time. An e-mail without one reads as 0, which lies
    // before any present time.
    if (*until > nowMs()) {
        return PlatformError(codes::tooManyRequests,
                             QStringLiteral("Too many failed sign-ins for this account; try again later"));
    }
    return {};
}

// Records first and counts afterwards, so the count includes the present failure. One window start
// serves both calls, so what is pruned is exactly what would no longer count. The caller still
// answers "wrong password" for the failure that starts a lock-out; the next attempt is the first
// to be told of it.
PlatformResult<void> AuthenticationService::noteFailedSignIn(const QString& email) {
    const qint64 at = nowMs();
    const qint64 windowStart = at - failedSignInWindowSeconds * 1000;
    if (auto recorded = store_->recordFailedSignIn(email, at, windowStart); !recorded)
        return serviceError(recorded.error());
    auto count = store_->failedSignInsSince(email, windowStart);
    if (!count) return serviceError(count.error());
    // With a limit of 5, the fourth failure within the window returns here and the fifth goes on
    // to lock the e-mail.
    if (*count < maxFailedSignIns) return {};
    // Locked before the count is cleared: should the clearing fail, the lock-out still stands,
    // whereas the opposite order could forget the failures without locking anything.
    if (auto locked = store_->setLockedUntil(email, at + lockOutSeconds * 1000); !locked)
        return serviceError(locked.error());
    // The lock-out starts a fresh count: the failures that caused it do not count again after it.
    if (auto cleared = store_->clearFailedSignIns(email); !cleared) return serviceError(cleared.error());
    return {};
}

// Both parts are needed: failures left behind could bring on a new lock-out after a single slip.
// The 0 makes the store delete the lock-out's row.
PlatformResult<void> AuthenticationService::liftLockOut(const QString& email) {
    if (auto cleared = store_->clearFailedSignIns(email); !cleared) return serviceError(cleared.error());
    if (auto unlocked = store_->setLockedUntil(email, 0); !unlocked) return serviceError(unlocked.error());
    return {};
}

PlatformResult<AccountRecord> AuthenticationService::existingAccount(const QString& email) {
    const QString normalized = accountRules::normalizedEmail(email);
    if (!accountRules::isValidEmail(normalized)) return invalidEmail();
    auto found = store_->accountByEmail(normalized);
    if (!found) return serviceError(found.error());
    if (!*found) return userNotFound();
    return **found;
}

PlatformResult<AccountRecord> AuthenticationService::existingAccountByUid(const QString& uid) {
    auto found = store_->accountByUid(uid);
    if (!found) return serviceError(found.error());
    if (!*found) return PlatformError(codes::userNotFound, QStringLiteral("There is no account with this uid"));
    return **found;
}

// Runs the checks that need no hashing, so a request bound to fail does not cost a hash. Passing
// them reserves nothing: the e-mail or uid can still be taken before insertNewAccount runs, which
// is why that method looks again.
PlatformResult<AuthenticationService::NewAccount>
AuthenticationService::beginNewAccount(const QString& uid, const QString& email, const QString& password) {
    const QString normalized = accountRules::normalizedEmail(email);
    if (!accountRules::isValidEmail(normalized)) return invalidEmail();
    if (accountRules::isWeakPassword(password)) return weakPassword();
    auto byEmail = store_->accountByEmail(normalized);
    if (!byEmail) return serviceError(byEmail.error());
    if (*byEmail) return emailAlreadyInUse();
    // An empty uid has nothing to look up yet.
    if (!uid.isEmpty()) {
        auto byUid = store_->accountByUid(uid);
        if (!byUid) return serviceError(byUid.error());
        if (*byUid) return uidAlreadyExists();
    }
    return NewAccount{uid, normalized};
}

PlatformResult<AccountRecord> AuthenticationService::insertNewAccount(const NewAccount& checked, Hash hash) {
    if (!hash) return hash.error();
    // The creation time is that of the insert, after the hashing, not of the checks.
    const AccountRecord account{
        checked.uid.isEmpty() ? secrets::randomUid() : checked.uid, checked.email, *hash, false, QString(), nowMs()};
    if (auto inserted = store_->insertAccount(account); !inserted) {
        // Another caller may have taken the e-mail or the uid between the look-up and the insert (the
        // password is hashed in between).
        if (auto taken = store_->accountByEmail(checked.email); taken && *taken) return emailAlreadyInUse();
        // Looks for the uid that was really used, so it covers a random one as well as a chosen
        // one. When neither look-up finds a row, the insert failed for another reason and its own
        // error is reported.
        if (auto taken = store_->accountByUid(account.uid); taken && *taken) return uidAlreadyExists();
        return serviceError(inserted.error());
    }
    return account;
}

// A missing profile and an inactive one both come back as none, so the checks below treat a
// deactivated administrator like someone without any role. A failed read stays an error and is not
// taken for missing rights.
PlatformResult<std::optional<AccountProfile>> AuthenticationService::activeProfileOf(const SignedIn& caller) {
    auto profile = directory_->profile(caller.account.uid);
    if (!profile) return serviceError(profile.error());
    if (*profile && !(*profile)->isActive) return std::optional<AccountProfile>();
    return profile;
}

// Goes through storedRoleText, so only the exact stored spelling gives the right; no profile means
// no.
bool AuthenticationService::isSuperAdministrator(const std::optional<AccountProfile>& profile) {
    return profile && accountRules::storedRoleText(profile->role) == accountRules::superAdminRole;
}

PlatformResult<void> AuthenticationService::checkIsSuperAdministrator(const SignedIn& caller) {
    auto profile = activeProfileOf(caller);
    if (!profile) return profile.error();
    if (isSuperAdministrator(*profile)) return {};
    return PlatformError(errorCodes::permissionDenied,
                         QStringLiteral("Only a super administrator may administer other accounts"));
}

// A super administrator may create any role in any school. A school administrator may do so only
// for their own school and not for a super administrator. Everyone else, a caller without an
// active profile included, falls through to the refusal at the end.
PlatformResult<void> AuthenticationService::checkMayAdminister(const SignedIn& caller,
                                                               const AdministeredAccount& account) {
    auto profile = activeProfileOf(caller);
    if (!profile) return profile.error();
    if (isSuperAdministrator(*profile)) return {};
    if (*profile) {
        const bool schoolAdmin = accountRules::storedRoleText((*profile)->role) == accountRules::schoolAdminRole;
        // A school administrator whose profile names no school matches none, not even a request
        // that leaves the school empty.
        const bool ownSchool = !(*profile)->schoolId.isEmpty() && (*profile)->schoolId == account.schoolId.trimmed();
        // A role text that is not a stored one passes here as an empty string;
        // beginAccountWithProfile refuses it next.
        if (schoolAdmin && ownSchool && accountRules::storedRoleText(account.role) != accountRules::superAdminRole) {
            // A profile of another school (one a deleted account left) is not moved into the caller's.
            if (account.uid.isEmpty()) return {};
            // Profiles are written by merging, so creating an account under a uid that still has a
            // profile would overwrite that profile's school, role and names.
            auto existing = directory_->profile(account.uid);
            if (!existing) return serviceError(existing.error());
            // A uid without a profile is free to use, and so is one whose profile already belongs
            // to the caller's school.
            if (!*existing || (*existing)->schoolId == (*profile)->schoolId) return {};
            return PlatformError(errorCodes::permissionDenied,
                                 QStringLiteral("The uid is a profile of another school"));
        }
    }
    return PlatformError(errorCodes::permissionDenied,
                         QStringLiteral("Only a super administrator, or a school administrator for their own school, "
                                        "may create accounts"));
}

} // namespace morvik
