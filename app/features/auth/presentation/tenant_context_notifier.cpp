/*
 * Derives the tenant session from the sign-in state and keeps it in step with later changes. build
 * listens to the auth view and queues a run on the event loop; the run reads the user's document
 * when online, and the remembered local session when offline or when that read fails. The public
 * setters write the state directly, and a later derivation for the same user takes over parts of
 * it through carried_. A run counter and a liveness token stop overtaken or orphaned timers from
 * writing state.
 */
#include "app/features/auth/presentation/tenant_context_notifier.h"

#include "morvik/platform/collection_names.h"

#include "app/core/utils/field_reader.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/data/local_auth_session_store.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QTimer>

#include <stdexcept>

namespace morvik {

// Watches both providers, so a change of either one recomputes the view. The user stays empty
// unless the state is authenticated, and the notifier treats an empty user as signed out.
TenantAuthView currentTenantAuthView(Ref& ref) {
    const AuthState state = ref.watch(authProvider);
    TenantAuthView view;
    if (state.isAuthenticated()) view.user = state.user();
    view.offlineRestored = ref.watch(authSessionSourceProvider) == AuthSessionSource::offlineRestored;
    return view;
}

TenantContextSources defaultTenantContextSources(Ref& ref) {
    auto documents = ref.read(documentDatabaseProvider);
    const AuthNotifierServices services = ref.read(authNotifierServicesProvider);
    // Shared, because the lambda below goes into a std::function, which must be copyable, and has
    // to keep the store alive after this function returns.
    auto store = std::make_shared<LocalAuthSessionStore>(services.preferences, services.sessionFolder, *services.clock);
    return TenantContextSources{
        [documents] { return documents; },
        // Without an offline stack the check answers online.
        [isOnline = services.isOnline] { return !isOnline || isOnline(); },
        [store] { return store->load(); },
    };
}

TenantContextNotifier::TenantContextNotifier() : alive_(std::make_shared<bool>(true)) {}

TenantContextNotifier::~TenantContextNotifier() = default;

// The first value is an empty session; the derived one arrives from a timer after build has
// returned, so readers must cope with an empty session first.
TenantSession TenantContextNotifier::build(Ref& ref) {
    ref.listen(tenantAuthViewProvider, [this](const TenantAuthView&) { scheduleSync(); });
    scheduleSync();
    return TenantSession{};
}

// Each call takes a new number and only the timer with the newest one goes on. If three changes
// queue runs 4, 5 and 6 before the event loop turns, 4 and 5 return at once and only 6 derives.
void TenantContextNotifier::scheduleSync() {
    const quint64 run = ++latestRun_;
    // The timer can fire after the notifier is gone. alive_ dies with the notifier, so the lock
    // then fails and `this` is not touched.
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, [this, alive, run] {
        if (alive.lock()) syncFromAuth(run);
    });
}

void TenantContextNotifier::syncFromAuth(quint64 run) {
    if (run != latestRun_) return;
    const TenantAuthView auth = ref().read(tenantAuthViewProvider);
    if (!auth.user) {
        // Forgetting the user makes the next sign-in start with nothing carried over, even when
        // the same user returns.
        derivedFor_.reset();
        setState(TenantSession{});
        return;
    }
    const AppUser& user = *auth.user;
    // Another user starts afresh: the last one's preview, branch and password flag are not theirs.
    carried_ = derivedFor_ == user.uid ? state() : TenantSession{};
    // Must follow the comparison above; set earlier, every user would look like the previous one
    // and inherit their session.
    derivedFor_ = user.uid;
    bool offline = auth.offlineRestored;
    if (!offline) {
        // A session restored offline skips this check, and an unset isOnline counts as online.
        const auto& isOnline = ref().read(tenantContextSourcesProvider).isOnline;
        try {
            offline = isOnline && !isOnline();
        } catch (...) {
            offline = false; // a failed connectivity check counts as online
        }
    }
    TenantSession next = derive(user, offline);
    // The platform's operator has no school; only the profile's password flag is theirs.
    if (user.role == UserRole::superAdmin && !carried_.isPreview && !user.schoolId)
        next = TenantSession{.mustChangePassword = next.mustChangePassword};
    // Checked again because derive calls out to the sources: if a newer run was queued meanwhile,
    // this result is dropped in its favour.
    if (run == latestRun_) setState(std::move(next));
}

// An empty result from the document, whatever the cause, falls back to the remembered session with
// offline false, which keeps less of the present session than a truly offline run does.
TenantSession TenantContextNotifier::derive(const AppUser& user, bool offline) {
    if (offline) return fromRememberedSession(user, true);
    if (auto online = fromUserDocument(user)) return *online;
    return fromRememberedSession(user, false);
}

// An unset loader, a throwing loader, no stored session and one stored for another uid all take
// the same early return, with the school taken from the user alone.
TenantSession TenantContextNotifier::fromRememberedSession(const AppUser& user, bool offline) const {
    const auto& load = ref().read(tenantContextSourcesProvider).loadRememberedSession;
    std::optional<LocalAuthSession> remembered;
    try {
        if (load) remembered = load();
    } catch (...) {
        remembered.reset();
    }
    TenantSession next{.schoolId = user.schoolId, .isPreview = carried_.isPreview};
    if (!remembered || remembered->uid != user.uid) {
        // Offline the preview flag stays; the fallback after a failed read drops it.
        if (!offline) next.isPreview = false;
        // Nothing says the password was changed: fail closed and ask for the change.
        next.mustChangePassword = true;
        return next;
    }
    // The remembered school replaces the user's only when there is one; the fields below are
    // copied even when empty.
    if (remembered->schoolId) next.schoolId = remembered->schoolId;
    next.tenantId = remembered->tenantId;
    next.schoolCode = remembered->schoolCode;
    next.displayName = remembered->displayName;
    // Fails closed: a remembered session that does not say whether the password must change asks for it.
    next.mustChangePassword = remembered->mustChangePassword.value_or(true);
    // Only an offline run keeps the chosen branch; after a failed online read it stays empty.
    if (offline) next.branchId = carried_.branchId;
    return next;
}

// Empty means the document could not be used: no database, no snapshot, a field of the wrong type
// or a standard exception. A document that does not exist is no failure; it reads as an empty map,
// so the school comes from the user and the branch from carried_.
std::optional<TenantSession> TenantContextNotifier::fromUserDocument(const AppUser& user) const {
    try {
        const auto documents = ref().read(tenantContextSourcesProvider).documents;
        auto database = documents ? documents() : nullptr;
        if (!database) return std::nullopt;
        auto snapshot = database->collection(collections::users).doc(user.uid).get();
        if (!snapshot) return std::nullopt;
        const DocumentMap data = snapshot->exists() ? snapshot->data() : DocumentMap();
        // A profile field of another type than the session's fails the read of the whole document.
        DocumentFieldReader read(data, FieldReadMode::strict);
        TenantSession next;
        next.schoolId = read.optionalText("schoolId");
        if (!next.schoolId) next.schoolId = user.schoolId;
        next.tenantId = read.optionalText("tenantId");
        next.schoolCode = read.optionalText("schoolCode");
        next.branchId = read.optionalText("branchId");
        if (!next.branchId) next.branchId = carried_.branchId;
        next.displayName = read.optionalText("displayName");
        next.mustChangePassword = read.flag("mustChangePassword", false);
        next.isPreview = carried_.isPreview;
        auto session = read.result(std::move(next));
        if (!session) return std::nullopt;
        return std::move(*session);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Replaces the whole session, so no field of the previous one shows through in the preview.
void TenantContextNotifier::openSchoolPreview(const QString& displayName, const QString& schoolCode,
                                              const QString& schoolId, const QString& tenantId,
                                              std::optional<QString> branchId) {
    setState(TenantSession{.schoolId = schoolId,
                           .tenantId = tenantId,
                           .schoolCode = schoolCode,
                           .branchId = std::move(branchId),
                           .displayName = displayName,
                           .mustChangePassword = false,
                           .isPreview = true});
}

void TenantContextNotifier::clearPreview() {
    setState(TenantSession{});
}

// An empty optional alone means "leave the branch as it is" to copyWith, so the second argument
// has to say that the branch is to be cleared.
void TenantContextNotifier::switchBranch(std::optional<QString> branchId) {
    const bool clear = !branchId;
    setState(state().copyWith(std::move(branchId), clear));
}

// The empty branch with a false clear flag leaves the branch alone; the last argument is the new
// password flag. It holds until the next derivation, which reads the flag anew.
void TenantContextNotifier::setMustChangePassword() {
    setState(state().copyWith(std::nullopt, false, false));
}

const Provider<TenantAuthView> tenantAuthViewProvider(currentTenantAuthView, "tenantAuthViewProvider");

const Provider<TenantContextSources> tenantContextSourcesProvider(defaultTenantContextSources,
                                                                  "tenantContextSourcesProvider");

const NotifierProvider<TenantContextNotifier> tenantContextProvider("tenantContextProvider");

} // namespace morvik
