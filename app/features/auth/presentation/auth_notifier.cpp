#include "app/features/auth/presentation/auth_notifier.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/memory_cache.h"
#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/domain/auth_use_cases.h"

#include "morvik/platform/application_folders.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/document_database.h"

#include <exception>

namespace morvik {
namespace {

const QString suspendedMessage = QStringLiteral("This school tenant is suspended. Contact SuperAdmin.");

QString flagText(bool flag) {
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString optionalText(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

void debugLine(const QString& text) {
    Console::writeLine(text);
}

DelayScheduler& applicationScheduler() {
    static QtDelayScheduler scheduler;
    return scheduler;
}

void clearCachedModules(const QString& schoolId) {
    AppCache cache(std::make_unique<MemoryCache>());
    cache.initialize();
    (void)cache.invalidateModuleCaches(schoolId);
}

} // namespace

AuthNotifierServices defaultAuthNotifierServices(Ref& ref) {
    AuthNotifierServices services;
    services.scheduler = &applicationScheduler();
    services.preferences = ref.watch(preferencesStoreProvider);
    services.sessionFolder = ApplicationFolders::applicationSupport();
    services.clearSchoolCaches = clearCachedModules;
    services.isOnline = [] {
        const HybridOfflineBootstrap& stack = HybridOfflineBootstrap::instance();
        return !stack.isReady() || stack.connectivity().online();
    };
    services.syncAll = [](const QString& schoolId) {
        const HybridOfflineBootstrap& stack = HybridOfflineBootstrap::instance();
        if (stack.isReady())
            (void)stack.syncManager().syncAll(schoolId.isEmpty() ? std::nullopt : std::optional(schoolId));
    };
    return services;
}

AuthNotifier::~AuthNotifier() {
    *alive_ = false;
}

AuthState AuthNotifier::build(Ref& ref) {
    services_ = ref.read(authNotifierServicesProvider);
    repository_ = ref.read(authRepositoryProvider);
    store_ = std::make_unique<LocalAuthSessionStore>(services_.preferences, services_.sessionFolder, *services_.clock);
    cloudUsers_ = repository_->authStateChanges([this](const std::optional<AppUser>& user) { onCloudUser(user); });
    schedule(std::chrono::milliseconds(0), [this] { restoreSession(); });
    return AuthState::initial();
}

void AuthNotifier::schedule(std::chrono::milliseconds delay, std::function<void()> work) {
    services_.scheduler->schedule(delay, [alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

template <class T>
std::optional<T> AuthNotifier::answerWithin(std::chrono::milliseconds limit, const std::function<T()>& work,
                                            std::function<void()> onTimeout) {
    enum class Race { pending, answered, timedOut };
    auto race = std::make_shared<Race>(Race::pending);
    schedule(limit, [race, onTimeout = std::move(onTimeout)] {
        if (*race != Race::pending) return;
        *race = Race::timedOut;
        onTimeout();
    });
    T answer = work();
    if (*race == Race::timedOut) return std::nullopt;
    *race = Race::answered;
    return answer;
}

void AuthNotifier::trace(const QString& text) const {
    Console::writeLine(QStringLiteral("[WIN_SESSION] ") + text);
}

void AuthNotifier::become(AuthSessionSource source, AuthState state) {
    sessionSource_ = source;
    setState(std::move(state));
    ref().container().set(authSessionSourceProvider, source);
}

std::shared_ptr<TenantMembershipRepository> AuthNotifier::tenants() const {
    return ref().read(tenantMembershipRepositoryProvider);
}

// ---- start-up restore

void AuthNotifier::restoreSession() {
    if (restoreCompleted_) return;
    sessionSource_ = AuthSessionSource::restoring;
    // The body is not cancelled by the time-out; whatever it finds afterwards is dropped because the
    // restore counts as completed by then.
    schedule(restoreTimeout, [this] {
        if (restoreCompleted_) return;
        debugLine(QStringLiteral("Auth restore timed out — local-only path"));
        if (state().isInitial()) applyLocalSessionOrUnauthenticated();
        finishRestore();
    });
    try {
        restoreSessionBody();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Auth restore error: ") + QString::fromUtf8(error.what()) + QLatin1Char('\n') +
                  currentStackTrace());
        if (!restoreCompleted_ && state().isInitial()) applyLocalSessionOrUnauthenticated();
    }
    finishRestore();
}

void AuthNotifier::finishRestore() {
    restoreCompleted_ = true;
    if (state().isInitial()) becomeSignedOut();
}

void AuthNotifier::restoreSessionBody() {
    const std::optional<LocalAuthSession> session = store_->load();
    const std::optional<bool> rememberMe = store_->loadRememberMeFlag();
    const QDateTime now = services_.clock->now();
    trace(QStringLiteral("RESTORE local=") +
          (session ? QStringLiteral("uid=") + session->uid + QStringLiteral(" valid=") +
                         flagText(session->isValidForRestore(now))
                   : QStringLiteral("NULL")) +
          QStringLiteral(" rememberFlag=") + (rememberMe ? flagText(*rememberMe) : QStringLiteral("null")));

    if (session && session->isValidForRestore(now)) {
        const AppUser user = session->toAppUser();
        if (refuseSuspendedSchool(user, session->tenantSuspended)) return;
        become(AuthSessionSource::offlineRestored, AuthState::authenticated(user));
        trace(QStringLiteral("LOCAL-FIRST RESTORE SUCCESS uid=") + user.uid + QStringLiteral(" schoolId=") +
              optionalText(user.schoolId) + QStringLiteral(" role=") + userRoleString(user.role));
        schedule(std::chrono::milliseconds(0), [this] { tryUpgradeToCloudSession(); });
        return;
    }
    if (session && session->isExpired(now)) {
        trace(QStringLiteral("RESTORE expired session cleared"));
        store_->clear();
    }
    if (rememberMe == false) {
        trace(QStringLiteral("RESTORE remember_me=false → login"));
        becomeSignedOut();
        return;
    }
    if (restoreCompleted_) return;
    const std::optional<FailureOr<std::optional<AppUser>>> answer = answerWithin<FailureOr<std::optional<AppUser>>>(
        restoreLookupTimeout, [this] { return repository_->getCurrentUser(); },
        [this] {
            if (restoreCompleted_) return;
            trace(QStringLiteral("getCurrentUser optional fail: the look-up took longer than 3 s"));
            trace(QStringLiteral("RESTORE → unauthenticated (no local, no Firebase)"));
            becomeSignedOut();
            finishRestore();
        });
    if (!answer || restoreCompleted_) return;
    const FailureOr<std::optional<AppUser>>& current = *answer;
    if (current && current->has_value()) {
        const AppUser& user = **current;
        if (refuseSuspendedSchool(user)) return;
        become(AuthSessionSource::online, AuthState::authenticated(user));
        (void)persistLocalSession(user);
        trace(QStringLiteral("RESTORE via Firebase currentUser uid=") + user.uid);
        return;
    }
    if (!current) trace(QStringLiteral("getCurrentUser optional fail: ") + current.failure().message);
    trace(QStringLiteral("RESTORE → unauthenticated (no local, no Firebase)"));
    becomeSignedOut();
}

void AuthNotifier::tryUpgradeToCloudSession() {
    const std::optional<FailureOr<std::optional<AppUser>>> current = answerWithin<FailureOr<std::optional<AppUser>>>(
        upgradeLookupTimeout, [this] { return repository_->getCurrentUser(); },
        [] { debugLine(QStringLiteral("Background Firebase upgrade skipped: the look-up took longer than 5 s")); });
    if (!current || !*current || !(*current)->has_value() || signedOut_) return;
    const AppUser user = ***current;
    if (refuseSuspendedSchool(user)) return;
    become(AuthSessionSource::online, AuthState::authenticated(user));
    if (const FailureOr<void> persisted = persistLocalSession(user); !persisted) {
        debugLine(QStringLiteral("Background Firebase upgrade skipped: ") + persisted.failure().message);
        return;
    }
    debugLine(QStringLiteral("Session upgraded to Firebase online uid=") + user.uid);
    if (services_.syncAll && isOnline()) services_.syncAll(user.schoolId.value_or(QString()));
}

void AuthNotifier::applyLocalSessionOrUnauthenticated() {
    const std::optional<bool> rememberMe = store_->loadRememberMeFlag();
    const std::optional<LocalAuthSession> session = store_->load();
    if (rememberMe != false && session && session->isValidForRestore(services_.clock->now()))
        become(AuthSessionSource::offlineRestored, AuthState::authenticated(session->toAppUser()));
    else
        becomeSignedOut();
}

// ---- cloud user events

void AuthNotifier::onCloudUser(const std::optional<AppUser>& user) {
    if (signInDeciding_) return;
    if (user) {
        // After a sign-out, an event still carrying the old user is stale unless the cloud really has
        // that user signed in again.
        if (signedOut_) {
            const FailureOr<std::optional<AppUser>> current = repository_->getCurrentUser();
            if (!current || !current->has_value() || (*current)->uid != user->uid) return;
        }
        if (refuseSuspendedSchool(*user)) return;
        signedOut_ = false;
        become(AuthSessionSource::online, AuthState::authenticated(*user));
        // The user's "Remember me" choice stands: a sign-in without it leaves nothing remembered.
        if (store_->loadRememberMeFlag() != false) (void)persistLocalSession(*user);
        return;
    }
    if (!restoreCompleted_) return;
    if (signedOut_) {
        becomeSignedOut();
    } else if (sessionSource_ == AuthSessionSource::online) {
        applyLocalSessionOrUnauthenticated();
    }
}

// ---- sign-in and sign-out

std::optional<QString> AuthNotifier::signIn(const QString& email, const QString& password, bool rememberMe,
                                            const std::optional<QString>& schoolCodeOrTenantId) {
    struct Deciding {
        bool& flag;
        explicit Deciding(bool& f) : flag(f) { flag = true; }
        ~Deciding() { flag = false; }
    } deciding(signInDeciding_);

    const FailureOr<AppUser> signedIn = SignInUseCase(*repository_)(email, password);
    if (!signedIn) return signedIn.failure().message;
    const AppUser& user = *signedIn;
    const QString code = schoolCodeOrTenantId.value_or(QString()).trimmed();

    if (!code.isEmpty() && user.role != UserRole::superAdmin && !userMatchesTenantScope(user.uid, code)) {
        (void)repository_->signOut();
        becomeSignedOut();
        return QStringLiteral("This account does not belong to school/tenant \"") + code + QStringLiteral("\".");
    }
    const QString schoolId = user.schoolId.value_or(QString());
    // A tenant whose state cannot be read refuses the sign-in as a suspended one would.
    if (user.role != UserRole::superAdmin && !schoolId.isEmpty() && tenantStatus(schoolId) != TenantAccessStatus::active) {
        (void)repository_->signOut();
        becomeSignedOut();
        return suspendedMessage;
    }
    trace(QStringLiteral("signIn SUCCESS uid=") + user.uid + QStringLiteral(" rememberMe=") + flagText(rememberMe) +
          QStringLiteral(" schoolId=") + optionalText(user.schoolId) + QStringLiteral(" → persist"));
    if (Authentication* authentication = ref().read(authenticationProvider)) (void)authentication->getIdToken();

    signedOut_ = false;
    restoreCompleted_ = true;
    signedOutReason_.reset();
    become(AuthSessionSource::online, AuthState::authenticated(user));
    if (rememberMe) {
        trace(QStringLiteral("signIn calling _persistLocalSession"));
        const std::optional<QString> hint = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
        if (const FailureOr<void> persisted = persistLocalSession(user, hint); !persisted)
            trace(QStringLiteral("signIn PERSIST FAILED (user still online): ") + persisted.failure().message);
        trace(QStringLiteral("signIn _persistLocalSession DONE"));
    } else {
        trace(QStringLiteral("signIn rememberMe=false → clearAll"));
        store_->clearAllIncludingRememberMe();
    }
    return std::nullopt;
}

QString AuthNotifier::signInWithGoogle() {
    return SignInWithGoogleUseCase(*repository_)().failure().message;
}

bool AuthNotifier::sendPasswordReset(const QString& email) {
    return ForgotPasswordUseCase(*repository_)(email).hasValue();
}

void AuthNotifier::signOut() {
    signedOut_ = true;
    const QString schoolId = state().user() ? state().user()->schoolId.value_or(QString()) : QString();
    store_->clearAllIncludingRememberMe();
    if (!schoolId.isEmpty() && services_.clearSchoolCaches) {
        try {
            services_.clearSchoolCaches(schoolId);
        } catch (const std::exception&) {
            // The cache is an optimisation; a failure to drop it must not keep the user signed in.
        }
    }
    try {
        (void)SignOutUseCase (*repository_)();
    } catch (const std::exception& error) {
        debugLine(QStringLiteral("Firebase signOut: ") + QString::fromUtf8(error.what()));
    }
    becomeSignedOut();
}

bool AuthNotifier::refuseSuspendedSchool(const AppUser& user, std::optional<bool> rememberedSuspension) {
    const QString schoolId = user.schoolId.value_or(QString());
    if (user.role == UserRole::superAdmin || schoolId.isEmpty()) return false;
    const TenantAccessStatus status = tenantStatus(schoolId);
    // Off the interactive sign-in an unreadable tenant keeps what the remembered session knows.
    const bool suspended = status == TenantAccessStatus::suspended ||
                           (status == TenantAccessStatus::unreadable && rememberedSuspension.value_or(false));
    if (!suspended) return false;
    signOut();
    signedOutReason_ = suspendedMessage;
    return true;
}

// ---- tenant look-ups

bool AuthNotifier::isOnline() const {
    if (!services_.isOnline) return true;
    try {
        return services_.isOnline();
    } catch (const std::exception&) {
        return true;
    }
}

bool AuthNotifier::userMatchesTenantScope(const QString& uid, const QString& code) {
    const QString upperCode = code.toUpper();
    if (!isOnline()) {
        const std::optional<LocalAuthSession> session = store_->load();
        return session && session->uid == uid &&
               (session->schoolCode.value_or(QString()).toUpper() == upperCode || session->tenantId == code ||
                session->schoolId == code);
    }
    const FailureOr<SignInProfile> profile = tenants()->signInProfile(uid);
    if (!profile) return false;
    const QString profileSchoolId = profile->schoolId.value_or(QString());
    if (profile->schoolCode.value_or(QString()).toUpper() == upperCode || profile->tenantId == code ||
        profileSchoolId == code)
        return true;
    const std::optional<QString> codedSchoolId = tenants()->schoolIdOfCode(upperCode);
    return codedSchoolId && !profileSchoolId.isEmpty() && *codedSchoolId == profileSchoolId;
}

TenantAccessStatus AuthNotifier::tenantStatus(const QString& schoolId) {
    if (!isOnline()) {
        const std::optional<LocalAuthSession> session = store_->load();
        if (session && session->schoolId == schoolId)
            return session->tenantSuspended ? TenantAccessStatus::suspended : TenantAccessStatus::active;
        return TenantAccessStatus::active;
    }
    return tenants()->tenantStatus(schoolId);
}

// ---- the remembered session

FailureOr<void> AuthNotifier::persistLocalSession(const AppUser& user, const std::optional<QString>& schoolCodeHint) {
    trace(QStringLiteral("_persistLocalSession ENTER uid=") + user.uid + QStringLiteral(" rememberMe=true"));
    std::optional<QString> tenantId;
    std::optional<QString> schoolCode = schoolCodeHint;
    bool tenantSuspended = false;
    // Fails closed: a forced password change once known stays until the profile clears it.
    bool mustChangePassword = false;
    if (const std::optional<LocalAuthSession> previous = store_->load(); previous && previous->uid == user.uid) {
        tenantId = previous->tenantId;
        if (!schoolCode) schoolCode = previous->schoolCode;
        tenantSuspended = previous->tenantSuspended;
        mustChangePassword = previous->mustChangePassword;
    }
    if (isOnline()) {
        const FailureOr<SignInProfile> profile =
            answerWithin<FailureOr<SignInProfile>>(
                profileReadTimeout, [&] { return tenants()->signInProfile(user.uid); }, [] {})
                .value_or(ServerFailure(QStringLiteral("the read took longer than 2 s")));
        if (!profile) {
            trace(QStringLiteral("enrich users doc skipped: ") + profile.failure().message);
        } else {
            if (profile->tenantId) tenantId = profile->tenantId;
            if (!schoolCode && profile->schoolCode) schoolCode = profile->schoolCode;
            if (profile->mustChangePassword) mustChangePassword = *profile->mustChangePassword;
        }
        // The suspension found now is what the offline checks will rely on.
        if (user.schoolId && tenantStatus(*user.schoolId) == TenantAccessStatus::active) tenantSuspended = false;
    }
    LocalAuthSession session =
        LocalAuthSession::fromAppUser(user, schoolCode, tenantId, tenantSuspended, services_.clock->now());
    session.mustChangePassword = mustChangePassword;
    trace(QStringLiteral("_persistLocalSession calling store.save"));
    const FailureOr<void> saved = store_->save(session);
    if (!saved) {
        trace(QStringLiteral("_persistLocalSession FAILURE: ") + saved.failure().message + QLatin1Char('\n') +
              currentStackTrace());
        return saved;
    }
    trace(QStringLiteral("_persistLocalSession SUCCESS"));
    return {};
}

const StateProvider<AuthSessionSource> authSessionSourceProvider([](Ref&) { return AuthSessionSource::restoring; },
                                                                 "authSessionSourceProvider");

const Provider<AuthNotifierServices> authNotifierServicesProvider(defaultAuthNotifierServices,
                                                                  "authNotifierServicesProvider");

const NotifierProvider<AuthNotifier> authProvider("authProvider");

} // namespace morvik
