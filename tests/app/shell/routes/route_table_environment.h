/*
 * Sets up a container for route tests, with the real route table over in-memory documents. The
 * constructor signs the operator in first, then gathers the shell's overrides, appends those for
 * the tenant console, and starts the container last. After that, router() hands out the router and
 * putTenant() adds tenants to the same documents the console reads. The operator's authentication
 * is separate from the signed-in `user`, so the console has its operator whichever user is passed.
 */
#pragma once

#include "app/shell/app_router_provider.h"
#include "app/shell/tenancy_hooks.h"
#include "app/core/state/provider_container.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"

#include "app/features/auth/fake_authentication_backend.h"
#include "support/signed_in_container.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik::testing {

inline AppUser operatorUser() {
    return AppUser{.uid = QStringLiteral("u-operator"),
                   .email = QStringLiteral("operator@platform.example"),
                   .firstName = QStringLiteral("Asha"),
                   .lastName = QStringLiteral("Rao"),
                   .role = UserRole::superAdmin};
}

// The application's container as the real router sees it, over an in-memory cloud: the sign-in state
// restored for `user`, the appearance in a temporary preferences file, the tenant console's services over
// the same documents with the operator signed in to them (no second sign-in app: nothing is provisioned),
// and the real route table.
class RouteTableEnvironment : public SignedInContainer {
public:
    explicit RouteTableEnvironment(std::optional<AppUser> user = operatorUser()) : SignedInContainer(std::move(user)) {
        // Runs before start(), so the operator's session and role document are in place before the
        // container can build a provider.
        signInOperator();
        std::vector<ProviderOverride> overrides = shellProviderOverrides();
        // Both lambdas capture `this` and run when a provider is built, so the environment must
        // stay at the same address while the container is in use.
        overrides.insert(
            overrides.end(),
            {
                tenantContextSourcesProvider.overrideWith([this](Ref&) {
                    return TenantContextSources{[this] { return sharedDocuments(); }, [] { return true; },
                                                [] { return std::optional<LocalAuthSession>(); }};
                }),
                tenantLifecycleServiceProvider.overrideWith([this](Ref&) {
                    // The service gets a clock of its own, set to the environment's time at the
                    // moment the service is built, and newUuid returns the same id on every call.
                    return std::make_shared<TenantLifecycleService>(TenantLifecycleService::Dependencies{
                        .documents = sharedDocuments(),
                        .operatorAuthentication = &operatorAuthentication_,
                        .secondaryAuth = nullptr,
                        .settings = {QStringLiteral("schools.example.org"), QStringLiteral("sign-in.example.org")},
                        .clock = std::make_shared<ManualClock>(clock().now()),
                        .newUuid = [] { return QStringLiteral("00000000-0000-4000-8000-000000000001"); },
                        .schoolDefaults = featureSchoolDefaults()});
                }),
            });
        start(std::move(overrides));
    }

    AppRouter& router() { return *container().read(appRouterProvider); }

    // A tenant of the console, told apart on its page by its academic session.
    void putTenant(const QString& id, const QString& session) {
        // For id "T1" this stores schoolId "school-T1", schoolCode "T1" and displayName "School
        // T1". A failed write ends only this function and marks the test as failed.
        ASSERT_TRUE(documents()
                        .collection(QStringLiteral("saas_tenants"))
                        .doc(id)
                        .set(DocumentMap{{"schoolId", QStringLiteral("school-") + id},
                                         {"schoolCode", id},
                                         {"displayName", QStringLiteral("School ") + id},
                                         {"status", QStringLiteral("active")},
                                         {"currentAcademicSession", session}}));
    }

private:
    // A void function because ASSERT_TRUE returns from where it stands, which a constructor does
    // not allow. The account has to be added before the sign-in that uses the same password.
    void signInOperator() {
        const AppUser console = operatorUser();
        operatorBackend_->addAccount(console.email, QStringLiteral("operator-password"),
                                     AuthUser{console.uid, console.email, QString()});
        ASSERT_TRUE(
            operatorAuthentication_.signInWithEmailAndPassword(console.email, QStringLiteral("operator-password")));
        ASSERT_TRUE(documents()
                        .collection(QStringLiteral("users"))
                        .doc(console.uid)
                        .set(DocumentMap{{"role", QStringLiteral("superadmin")}}));
    }

    // Declared before operatorAuthentication_, whose initialiser reads it; members are initialised
    // in declaration order.
    std::shared_ptr<FakeAuthenticationBackend> operatorBackend_ = std::make_shared<FakeAuthenticationBackend>();
    Authentication operatorAuthentication_{QStringLiteral("[DEFAULT]"), operatorBackend_};
};

} // namespace morvik::testing
