#pragma once

#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/data/local_auth_session.h"
#include "app/core/session/app_user.h"
#include "app/core/session/tenant_session.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class DocumentDatabase;

// What the tenant context needs of the sign-in state: the user of an authenticated state, and whether
// that state was restored from the remembered session without the network.
struct TenantAuthView {
    std::optional<AppUser> user{};
    bool offlineRestored = false;

    bool operator==(const TenantAuthView&) const = default;
};

// The sign-in state as the tenant context reads it; follows `authProvider`.
TenantAuthView currentTenantAuthView(Ref& ref);

extern const Provider<TenantAuthView> tenantAuthViewProvider;

// Where the derivation reads from besides the sign-in state.
struct TenantContextSources {
    std::function<std::shared_ptr<DocumentDatabase>()> documents;
    std::function<bool()> isOnline;
    std::function<std::optional<LocalAuthSession>()> loadRememberedSession;
};

TenantContextSources defaultTenantContextSources(Ref& ref);

extern const Provider<TenantContextSources> tenantContextSourcesProvider;

// Holds the tenant session and derives it again after every change of the sign-in state.
class TenantContextNotifier final : public Notifier<TenantSession> {
public:
    TenantContextNotifier();
    ~TenantContextNotifier() override;

    void openSchoolPreview(const QString& displayName, const QString& schoolCode, const QString& schoolId,
                           const QString& tenantId, std::optional<QString> branchId = std::nullopt);
    void clearPreview();
    void switchBranch(std::optional<QString> branchId);
    // Clears the forced password change once the password has been changed.
    void setMustChangePassword();

protected:
    TenantSession build(Ref& ref) override;

private:
    void scheduleSync();
    void syncFromAuth(quint64 run);
    TenantSession derive(const AppUser& user, bool offline);
    TenantSession fromRememberedSession(const AppUser& user, bool offline) const;
    std::optional<TenantSession> fromUserDocument(const AppUser& user) const;

    // Set to the newest run: a run overtaken by a later change of the sign-in state sets nothing.
    quint64 latestRun_ = 0;
    // The user the present session was derived for, and what a derivation keeps of the present session
    // (nothing when the user has changed).
    std::optional<QString> derivedFor_;
    TenantSession carried_;
    std::shared_ptr<bool> alive_;
};

extern const NotifierProvider<TenantContextNotifier> tenantContextProvider;

} // namespace morvik
