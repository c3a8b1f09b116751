#include "app/features/auth/presentation/auth_notifier.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_owner_provider.h"
#include "app/core/cache/memory_cache.h"
#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/sync/sync_manager.h"
#include "app/core/utils/console.h"
#include "app/features/auth/data/auth_providers.h"

#include "morvik/platform/application_folders.h"

#include <exception>

// The notifier's frame: its services, its start, the cloud user events and how a state is published. The
// start-up restore, sign-in, sign-out, the tenant checks and the remembered session have files of their own.
namespace morvik {
namespace {

DelayScheduler& applicationScheduler() {
    static QtDelayScheduler scheduler;
    return scheduler;
}

} // namespace

FailureOr<void> clearEveryCacheLevel(const HybridOfflineBootstrap& stack, PreferencesStore* preferences) {
    if (stack.isReady()) return stack.cache().clearAll();
    if (!preferences) return {};
    AppCache cache(std::make_unique<MemoryCache>(),
                   [preferences]() -> FailureOr<PreferencesStore*> { return preferences; });
    cache.initialize();
    return cache.clearAll();
}

AuthNotifierServices defaultAuthNotifierServices(Ref& ref) {
    AuthNotifierServices services;
    services.scheduler = &applicationScheduler();
    services.preferences = ref.watch(preferencesStoreProvider);
    services.sessionFolder = ApplicationFolders::applicationSupport();
    const std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
    // A copy that stays because its removal failed is dropped by the next sign-out.
    services.clearSchoolCaches = [stack, preferences = services.preferences](const QString&) {
        (void)clearEveryCacheLevel(*stack, preferences);
    };
    services.isOnline = [stack] { return !stack->isReady() || stack->connectivity().online(); };
    services.syncAll = [stack](const QString& schoolId) {
        if (stack->isReady())
            (void)stack->syncManager().syncAll(schoolId.isEmpty() ? std::nullopt : std::optional(schoolId));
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

void AuthNotifier::trace(const QString& text) const {
    Console::writeLine(QStringLiteral("[WIN_SESSION] ") + text);
}

void AuthNotifier::become(AuthSessionSource source, AuthState state) {
    // A sign-out or another user: what the last user was shown goes before anyone else reads it.
    const std::optional<QString> owner = state.user() ? std::optional(state.user()->uid) : std::nullopt;
    ProviderContainer& container = ref().container();
    const std::optional<QString> previousOwner = container.read(cacheOwnerProvider);
    const bool ownerChanges = owner != previousOwner;
    if (ownerChanges && previousOwner) {
        const std::optional<AppUser>& leaving = this->state().user();
        clearCaches(leaving && leaving->uid == *previousOwner ? leaving->schoolId.value_or(QString()) : QString());
    }
    sessionSource_ = source;
    setState(std::move(state));
    container.set(authSessionSourceProvider, source);
    if (ownerChanges) container.set(cacheOwnerProvider, owner);
}

void AuthNotifier::clearCaches(const QString& schoolId) {
    if (!services_.clearSchoolCaches) return;
    try {
        services_.clearSchoolCaches(schoolId);
    } catch (const std::exception&) {
        // The cache is an optimisation; a failure to drop it must not keep the user signed in.
    }
}

std::shared_ptr<TenantMembershipRepository> AuthNotifier::tenants() const {
    return ref().read(tenantMembershipRepositoryProvider);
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

const StateProvider<AuthSessionSource> authSessionSourceProvider([](Ref&) { return AuthSessionSource::restoring; },
                                                                 "authSessionSourceProvider");

const Provider<AuthNotifierServices> authNotifierServicesProvider(defaultAuthNotifierServices,
                                                                  "authNotifierServicesProvider");

const NotifierProvider<AuthNotifier> authProvider("authProvider");

} // namespace morvik
