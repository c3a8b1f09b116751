/*
 * Keeps track of the signed-in user and the token of that user's session, while a backend does the
 * account work. Sign-in and account creation, blocking or not, end in adopt(), which stores the
 * token, replaces the previous session and announces the user. Calls made for the signed-in user
 * check currentUser_ first, hand sessionToken_ to the backend and pass the answer through
 * watchSession(), which signs the user out when the session turns out to be gone. An optional
 * token store lets the constructor resume a session kept from an earlier run.
 */
#include "morvik/platform/authentication.h"

namespace morvik {

namespace {

PlatformError noCurrentUser() {
    return PlatformError(authErrorCodes::noCurrentUser, QStringLiteral("No user is signed in"));
}

// The three codes after which the token is of no more use. signOut() counts them as success,
// resumeKeptSession() drops the kept token on them, and watchSession() signs the user out. Any
// other error leaves the session as it is.
bool meansSessionGone(const PlatformError& error) {
    return error.code() == authErrorCodes::userTokenExpired || error.code() == authErrorCodes::userDisabled ||
           error.code() == authErrorCodes::userNotFound;
}

PlatformError noAdministration() {
    return PlatformError(authErrorCodes::operationNotAllowed,
                         QStringLiteral("This sign-in service offers no administration of accounts"));
}

} // namespace

// This version does the whole sign-in inside the call and returns a future that is already
// finished, so the caller waits as long as signIn() takes. The QObject is not used. The other
// Async methods of this class below work the same way.
QFuture<PlatformResult<AuthSession>> AuthenticationBackend::signInAsync(const QString& email, const QString& password,
                                                                        QObject*) {
    return QtFuture::makeReadyFuture(signIn(email, password));
}

QFuture<PlatformResult<AuthSession>> AuthenticationBackend::createAccountAsync(const QString& email,
                                                                               const QString& password, QObject*) {
    return QtFuture::makeReadyFuture(createAccount(email, password));
}

QFuture<PlatformResult<void>> AuthenticationBackend::reauthenticateAsync(const QString& sessionToken,
                                                                         const QString& password, QObject*) {
    return QtFuture::makeReadyFuture(reauthenticate(sessionToken, password));
}

QFuture<PlatformResult<void>> AuthenticationBackend::updatePasswordAsync(const QString& sessionToken,
                                                                         const QString& newPassword, QObject*) {
    return QtFuture::makeReadyFuture(updatePassword(sessionToken, newPassword));
}

QFuture<PlatformResult<QString>>
AuthenticationBackend::createAdministeredAccountAsync(const QString& sessionToken, const AdministeredAccount& account,
                                                      QObject*) {
    return QtFuture::makeReadyFuture(createAdministeredAccount(sessionToken, account));
}

QFuture<PlatformResult<void>> AuthenticationBackend::resetPasswordAsAdministratorAsync(const QString& sessionToken,
                                                                                       const QString& uid,
                                                                                       const QString& newPassword,
                                                                                       QObject*) {
    return QtFuture::makeReadyFuture(resetPasswordAsAdministrator(sessionToken, uid, newPassword));
}

// Refuses whatever the arguments are. The code operationNotAllowed is not one that
// meansSessionGone() accepts, so the caller stays signed in after the refusal.
PlatformResult<void> AuthenticationBackend::resetPasswordAsAdministrator(const QString&, const QString&,
                                                                         const QString&) {
    return noAdministration();
}

PlatformResult<void> AuthenticationBackend::deleteAccountAsAdministrator(const QString&, const QString&) {
    return noAdministration();
}

// The backend must be set, while the token store may be null; sessions then live only as long as
// this object. resumeKeptSession() uses both members, so it can run only after the initialiser
// list has filled them, and it waits for the backend's answer.
Authentication::Authentication(QString appName, std::shared_ptr<AuthenticationBackend> backend,
                               std::unique_ptr<SessionTokenStore> tokenStore, QObject* parent)
    : QObject(parent), appName_(std::move(appName)), backend_(std::move(backend)), tokenStore_(std::move(tokenStore)) {
    resumeKeptSession();
}

Authentication::~Authentication() = default;

PlatformResult<AuthUser> Authentication::signInWithEmailAndPassword(const QString& email, const QString& password) {
    return adopt(backend_->signIn(email, password));
}

// As this object is the continuation's context, adopt() and the userChanged signal it leads to run
// in this object's thread, whichever thread the backend finishes in.
QFuture<PlatformResult<AuthUser>> Authentication::signInWithEmailAndPasswordAsync(const QString& email,
                                                                                  const QString& password) {
    // The continuation runs only while this instance lives (it is the context).
    return backend_->signInAsync(email, password, this).then(this, [this](PlatformResult<AuthSession> session) {
        return adopt(std::move(session));
    });
}

// A new account is signed in at once: its session goes through adopt() and replaces the session of
// a user who was signed in before.
PlatformResult<AuthUser> Authentication::createUserWithEmailAndPassword(const QString& email, const QString& password) {
    return adopt(backend_->createAccount(email, password));
}

QFuture<PlatformResult<AuthUser>> Authentication::createUserWithEmailAndPasswordAsync(const QString& email,
                                                                                      const QString& password) {
    return backend_->createAccountAsync(email, password, this).then(this, [this](PlatformResult<AuthSession> session) {
        return adopt(std::move(session));
    });
}

// Without a signed-in user this succeeds and does not ask the backend.
PlatformResult<void> Authentication::signOut() {
    if (!currentUser_) return {};
    // The user is signed out here whatever the backend answers; an unended session only lingers there.
    const QString token = sessionToken_;
    // Clears sessionToken_, which is why the token was copied first: endSession() below still
    // needs it.
    forgetSession();
    setCurrentUser(std::nullopt);
    auto ended = backend_->endSession(token);
    // A session the backend no longer knows counts as ended. Another error is reported, but the
    // user is already signed out here by then, and a second call would return success without
    // trying again.
    if (!ended && !meansSessionGone(ended.error())) return ended.error();
    return {};
}

PlatformResult<void> Authentication::reauthenticateWithPassword(const QString& password) {
    if (!currentUser_) return noCurrentUser();
    return watchSession(backend_->reauthenticate(sessionToken_, password));
}

// The check and the token belong to the moment of the call. A signed-out caller gets a finished
// future holding the error, so both outcomes are read in the same way and the backend never sees
// an empty token from here.
QFuture<PlatformResult<void>> Authentication::reauthenticateWithPasswordAsync(const QString& password) {
    if (!currentUser_) return QtFuture::makeReadyFuture(PlatformResult<void>(noCurrentUser()));
    return backend_->reauthenticateAsync(sessionToken_, password, this).then(this, [this](PlatformResult<void> result) {
        return watchSession(std::move(result));
    });
}

PlatformResult<void> Authentication::updatePassword(const QString& newPassword) {
    if (!currentUser_) return noCurrentUser();
    return watchSession(backend_->updatePassword(sessionToken_, newPassword));
}

QFuture<PlatformResult<void>> Authentication::updatePasswordAsync(const QString& newPassword) {
    if (!currentUser_) return QtFuture::makeReadyFuture(PlatformResult<void>(noCurrentUser()));
    return backend_->updatePasswordAsync(sessionToken_, newPassword, this)
        .then(this, [this](PlatformResult<void> result) { return watchSession(std::move(result)); });
}

// Each call asks the backend for a token; nothing is cached here.
PlatformResult<IdentityToken> Authentication::getIdToken() {
    if (!currentUser_) return noCurrentUser();
    return watchSession(backend_->issueIdentityToken(sessionToken_));
}

// A userNotFound answer signs the caller out here, unlike in the administrative calls below that
// take a uid.
PlatformResult<QString> Authentication::createAdministeredAccount(const AdministeredAccount& account) {
    if (!currentUser_) return noCurrentUser();
    return watchSession(backend_->createAdministeredAccount(sessionToken_, account));
}

QFuture<PlatformResult<QString>> Authentication::createAdministeredAccountAsync(const AdministeredAccount& account) {
    if (!currentUser_) return QtFuture::makeReadyFuture(PlatformResult<QString>(noCurrentUser()));
    return backend_->createAdministeredAccountAsync(sessionToken_, account, this)
        .then(this, [this](PlatformResult<QString> result) { return watchSession(std::move(result)); });
}

PlatformResult<void> Authentication::resetPasswordAsAdministrator(const QString& uid, const QString& newPassword) {
    if (!currentUser_) return noCurrentUser();
    return watchAdministrativeCall(backend_->resetPasswordAsAdministrator(sessionToken_, uid, newPassword));
}

QFuture<PlatformResult<void>> Authentication::resetPasswordAsAdministratorAsync(const QString& uid,
                                                                                const QString& newPassword) {
    if (!currentUser_) return QtFuture::makeReadyFuture(PlatformResult<void>(noCurrentUser()));
    return backend_->resetPasswordAsAdministratorAsync(sessionToken_, uid, newPassword, this)
        .then(this, [this](PlatformResult<void> result) { return watchAdministrativeCall(std::move(result)); });
}

PlatformResult<void> Authentication::deleteAccountAsAdministrator(const QString& uid) {
    if (!currentUser_) return noCurrentUser();
    return watchAdministrativeCall(backend_->deleteAccountAsAdministrator(sessionToken_, uid));
}

// Needs no signed-in user, and its result does not touch the current session.
PlatformResult<void> Authentication::sendPasswordResetEmail(const QString& email) {
    return backend_->sendPasswordResetEmail(email);
}

// The order matters: the new token is stored first, then the old session is ended, then the
// members change. If storing fails, the new session is ended again and currentUser_ and
// sessionToken_ keep their old values.
PlatformResult<AuthUser> Authentication::adopt(PlatformResult<AuthSession> session) {
    if (!session) return session.error();
    if (tokenStore_) {
        auto kept = tokenStore_->save(session->token);
        if (!kept) {
            // A session that cannot be kept would silently vanish at the next start; refuse it now.
            (void)backend_->endSession(session->token);
            return PlatformError(authErrorCodes::internalError,
                                 QStringLiteral("The session could not be kept: ") + kept.error().message());
        }
    }
    // sessionToken_ still holds the previous token at this point. The answer is ignored, since the
    // new sign-in has succeeded whether or not the old session could be ended.
    if (currentUser_) (void)backend_->endSession(sessionToken_);
    // Set before setCurrentUser(), because slots connected directly to userChanged run inside that
    // call and may already make calls that need the new token.
    sessionToken_ = session->token;
    setCurrentUser(session->user);
    return session->user;
}

// Runs in the constructor only. A token the backend accepts restores the user, and one whose
// session is gone is removed from the store.
void Authentication::resumeKeptSession() {
    if (!tokenStore_) return;
    const QString token = tokenStore_->load();
    if (token.isEmpty()) return;
    auto user = backend_->resumeSession(token);
    if (user) {
        sessionToken_ = token;
        // Assigned without setCurrentUser(), so no userChanged is emitted: nobody can be connected
        // while the constructor runs. The owner has to read the resumed user from the object.
        currentUser_ = *user;
    } else if (meansSessionGone(user.error())) {
        tokenStore_->clear();
    }
    // Any other error (the backend busy) keeps the token for the next start.
}

// Drops the token in memory and in the store. Callers follow it with setCurrentUser(std::nullopt),
// as a token and a user belong together.
void Authentication::forgetSession() {
    sessionToken_.clear();
    if (tokenStore_) tokenStore_->clear();
}

// The member changes before the signal goes out, so a slot that asks this object sees the new
// user. Old and new are not compared: signing in again as the same user emits too.
void Authentication::setCurrentUser(std::optional<AuthUser> user) {
    currentUser_ = std::move(user);
    Q_EMIT userChanged(currentUser_);
}

// Hands the result back unchanged; signing out is a side effect. The test of currentUser_ keeps
// userChanged from being emitted again when several pending calls all report the same lost
// session.
template <class T> PlatformResult<T> Authentication::watchSession(PlatformResult<T> result) {
    if (!result && meansSessionGone(result.error()) && currentUser_) {
        forgetSession();
        setCurrentUser(std::nullopt);
    }
    return result;
}

// An expired or disabled caller is still signed out through watchSession(): userTokenExpired ends
// the session here, while userNotFound for a uid that does not exist only goes back to the caller.
PlatformResult<void> Authentication::watchAdministrativeCall(PlatformResult<void> result) {
    // "user-not-found" names the account the call is about; the caller's own session is still valid.
    if (!result && result.error().code() == authErrorCodes::userNotFound) return result;
    return watchSession(std::move(result));
}

} // namespace morvik
