#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "morvik/platform/subscription.h"
#include "morvik/platform/clock.h"
#include "app/features/auth/data/local_auth_session_store.h"
#include "app/features/auth/domain/auth_repository.h"
#include "app/features/auth/domain/tenant_membership_repository.h"
#include "app/core/session/auth_state.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class DelayScheduler;
class HybridOfflineBootstrap;
class PreferencesStore;

// Where the present sign-in state came from.
enum class AuthSessionSource { restoring, online, offlineRestored, loggedOut };

// What the notifier works with besides the repository; tests replace the clock, the scheduler of its
// time-outs and the folder of the remembered session.
struct AuthNotifierServices {
    const Clock* clock = &Clock::system();
    DelayScheduler* scheduler = nullptr;
    PreferencesStore* preferences = nullptr;
    QString sessionFolder;
    // Empty while the offline stack is not ready: counted as online.
    std::function<bool()> isOnline;
    // Starts a full sync of the school after the background upgrade; empty while the offline stack is not ready.
    std::function<void(const QString& schoolId)> syncAll;
    // Empties every cache level (memory and saved copies) when the signed-in user leaves: at sign-out and
    // when another user takes over. Given the school of the user who leaves (empty without one).
    std::function<void(const QString& schoolId)> clearSchoolCaches;
};

AuthNotifierServices defaultAuthNotifierServices(Ref& ref);

// What `clearSchoolCaches` does by default: empties the running offline stack's cache (memory and saved
// copies), or, while the stack is not up, the saved copies in `preferences`. The first failure is given.
FailureOr<void> clearEveryCacheLevel(const HybridOfflineBootstrap& stack, PreferencesStore* preferences);

// The source of the present sign-in state, published beside it: the state of a user who moves from the
// remembered session to the cloud does not change, its source does.
extern const StateProvider<AuthSessionSource> authSessionSourceProvider;

extern const Provider<AuthNotifierServices> authNotifierServicesProvider;

// The application-wide sign-in state: restores the remembered or cloud user at start, signs in with an
// optional school scope, signs out and follows the cloud user. Every path to the authenticated state
// checks that the user's school is not suspended.
class AuthNotifier final : public Notifier<AuthState> {
public:
    static constexpr std::chrono::seconds restoreTimeout{5};
    static constexpr std::chrono::seconds restoreLookupTimeout{3};
    static constexpr std::chrono::seconds upgradeLookupTimeout{5};
    static constexpr std::chrono::seconds profileReadTimeout{2};

    AuthNotifier() = default;
    ~AuthNotifier() override;

    // None on success, else the text to show; answered on the event loop once the password is checked.
    QFuture<std::optional<QString>> signIn(const QString& email, const QString& password, bool rememberMe,
                                           const std::optional<QString>& schoolCodeOrTenantId);
    QString signInWithGoogle();
    void signOut();
    bool sendPasswordReset(const QString& email);
    // The signed-in user has replaced the temporary password: their remembered session stops asking for it.
    void recordPasswordChanged();

    AuthSessionSource sessionSource() const { return sessionSource_; }
    bool isSignedOut() const { return signedOut_; }
    bool isRestoreCompleted() const { return restoreCompleted_; }
    // Why a user was signed out without asking for it (a suspended school), for the sign-in screen.
    const std::optional<QString>& signedOutReason() const { return signedOutReason_; }

protected:
    AuthState build(Ref& ref) override;

private:
    void restoreSession();
    void restoreSessionBody();
    void tryUpgradeToCloudSession();
    void applyLocalSessionOrUnauthenticated();
    void finishRestore();
    void onCloudUser(const std::optional<AppUser>& user);

    bool userMatchesTenantScope(const QString& uid, const QString& code);
    TenantAccessStatus tenantStatus(const QString& schoolId);
    bool isOnline() const;
    // True when the user's school is known to be suspended; then the user is signed out with the reason.
    bool refuseSuspendedSchool(const AppUser& user, std::optional<bool> rememberedSuspension = std::nullopt);
    FailureOr<void> persistLocalSession(const AppUser& user, const std::optional<QString>& schoolCodeHint = {});

    // Publishes the state and its source; a change of the signed-in user empties the caches first and
    // then moves `cacheOwnerProvider` on.
    void become(AuthSessionSource source, AuthState state);
    void clearCaches(const QString& schoolId);
    std::optional<QString> decideSignIn(const FailureOr<AppUser>& signedIn, bool rememberMe, const QString& code);
    void becomeSignedOut() { become(AuthSessionSource::loggedOut, AuthState::unauthenticated()); }
    void trace(const QString& text) const;
    void schedule(std::chrono::milliseconds delay, std::function<void()> work);
    // The answer of `work`, or none when `limit` passed first: `onTimeout` has run then and the late
    // answer is dropped.
    template <class T>
    std::optional<T> answerWithin(std::chrono::milliseconds limit, const std::function<T()>& work,
                                  std::function<void()> onTimeout);
    std::shared_ptr<TenantMembershipRepository> tenants() const;

    AuthNotifierServices services_;
    std::shared_ptr<AuthRepository> repository_;
    std::unique_ptr<LocalAuthSessionStore> store_;
    Subscription cloudUsers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    AuthSessionSource sessionSource_ = AuthSessionSource::restoring;
    bool signedOut_ = false;
    bool restoreCompleted_ = false;
    // While a sign-in decides, the cloud events it causes are its own; they must not sign in first.
    bool signInDeciding_ = false;
    std::optional<QString> signedOutReason_;
};

extern const NotifierProvider<AuthNotifier> authProvider;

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

} // namespace morvik
