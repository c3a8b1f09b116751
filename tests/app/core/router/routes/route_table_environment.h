#pragma once

#include "app/core/desktop/delay_scheduler.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/platform/preferences_providers.h"
#include "app/core/platform/preferences_store.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/domain/auth_repository.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/saas/data/tenant_lifecycle_service.h"
#include "app/features/saas/presentation/tenant_context_providers.h"
#include "app/features/saas/presentation/tenant_lifecycle_providers.h"

#include "app/features/auth/fake_authentication_backend.h"
#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik::testing {

// The cloud user of the route tests: whoever the test names, without remote calls.
class SignedInRepository final : public AuthRepository {
public:
    explicit SignedInRepository(std::optional<AppUser> user) : user_(std::move(user)) {}

    // The address and password are ignored: any pair succeeds while a user is held. With no user
    // from the start, or after signOut has cleared it, the same call gives the invalid credentials
    // failure.
    FailureOr<AppUser> signInWithEmailAndPassword(const QString&, const QString&) override {
        if (!user_) return InvalidCredentialsFailure(QStringLiteral("Invalid email or password. Please try again."));
        return *user_;
    }
    FailureOr<AppUser> signInWithGoogle() override { return UnknownFailure(QStringLiteral("not available")); }
    FailureOr<void> signOut() override {
        user_.reset();
        return {};
    }
    FailureOr<std::optional<AppUser>> getCurrentUser() override { return user_; }
    // The listener is dropped and an empty subscription returned, so a later signOut here is not
    // announced; callers learn of it by asking getCurrentUser.
    Subscription authStateChanges(UserListener) override { return {}; }
    FailureOr<void> sendPasswordResetEmail(const QString&) override { return {}; }

private:
    std::optional<AppUser> user_;
};

inline AppUser operatorUser() {
    // The school id is left absent, so this user belongs to no school.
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
class RouteTableEnvironment {
public:
    // The user given here is the one the app restores; passing nullopt starts the app signed out.
    // The console operator is signed in separately either way.
    explicit RouteTableEnvironment(std::optional<AppUser> user = operatorUser())
        : repository_(std::make_shared<SignedInRepository>(std::move(user))) {
        signInOperator();
        AuthNotifierServices services;
        // The services receive addresses of members and the lambdas below capture this, so the
        // environment has to stay at the place where it was constructed.
        services.clock = &clock_;
        services.scheduler = &scheduler_;
        services.preferences = &preferences_;
        services.sessionFolder = folder_.path();
        std::vector<ProviderOverride> overrides{
            preferencesStoreProvider.overrideWithValue(&preferences_),
            firebaseAuthInstanceProvider.overrideWithValue(nullptr),
            firebaseFirestoreInstanceProvider.overrideWithValue(documents_),
            authRepositoryProvider.overrideWithValue(repository_),
            authNotifierServicesProvider.overrideWithValue(services),
            tenantContextSourcesProvider.overrideWith([this](Ref&) {
                return TenantContextSources{[this] { return documents_; }, [] { return true; },
                                            [] { return std::optional<LocalAuthSession>(); }};
            }),
            tenantLifecycleServiceProvider.overrideWith([this](Ref&) {
                return std::make_shared<TenantLifecycleService>(TenantLifecycleService::Dependencies{
                    .documents = documents_,
                    .operatorAuthentication = &operatorAuthentication_,
                    .secondaryAuth = nullptr,
                    .settings = {QStringLiteral("schools.example.org"), QStringLiteral("sign-in.example.org")},
                    .clock = std::make_shared<ManualClock>(clock_.now()),
                    .newUuid = [] { return QStringLiteral("00000000-0000-4000-8000-000000000001"); }});
            }),
        };
        container_ = std::make_unique<ProviderContainer>(std::move(overrides));
        (void)container_->read(authProvider);
        scheduler_.advance(std::chrono::milliseconds(0)); // the start-up restore finds the cloud user
    }

    ProviderContainer& container() { return *container_; }
    // The reference points at the router held through the container, so it must not be kept beyond
    // the life of the environment.
    AppRouter& router() { return *container_->read(appRouterProvider); }

    // A tenant of the console, told apart on its page by its academic session.
    void putTenant(const QString& id, const QString& session) {
        // For the id "a1" this stores the school id "school-a1", the code "a1" and the name
        // "School a1". Storing the same id again writes to the same document. A failed write ends
        // only this helper, while the calling test goes on with the failure recorded.
        ASSERT_TRUE(documents_->collection(QStringLiteral("saas_tenants"))
                        .doc(id)
                        .set(DocumentMap{{"schoolId", QStringLiteral("school-") + id},
                                         {"schoolCode", id},
                                         {"displayName", QStringLiteral("School ") + id},
                                         {"status", QStringLiteral("active")},
                                         {"currentAcademicSession", session}}));
    }

private:
    // Kept apart from the constructor because the fatal ASSERT macros return from the enclosing
    // function and so compile only where the return type is void.
    void signInOperator() {
        const AppUser console = operatorUser();
        // The account has to be known to the backend before the sign-in below, which must use the
        // same address and password.
        operatorBackend_->addAccount(console.email, QStringLiteral("operator-password"),
                                     AuthUser{console.uid, console.email, QString()});
        ASSERT_TRUE(
            operatorAuthentication_.signInWithEmailAndPassword(console.email, QStringLiteral("operator-password")));
        // The role document is keyed by the uid given to the account above, so the signed-in
        // operator and the stored role refer to the same user.
        ASSERT_TRUE(documents_->collection(QStringLiteral("users"))
                        .doc(console.uid)
                        .set(DocumentMap{{"role", QStringLiteral("superadmin")}}));
    }

    ConsoleCapture console_; // the sign-in and router traces stay out of the test output
    // Declaration order matters from here on. The folder precedes the preferences file inside it,
    // the clock precedes the scheduler that points to it, and the backend precedes the
    // authentication built on it.
    TemporaryFolder folder_;
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler scheduler_{&clock_};
    JsonFilePreferencesStore preferences_{folder_.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<SignedInRepository> repository_;
    std::shared_ptr<DocumentDatabase> documents_ =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    std::shared_ptr<FakeAuthenticationBackend> operatorBackend_ = std::make_shared<FakeAuthenticationBackend>();
    Authentication operatorAuthentication_{QStringLiteral("[DEFAULT]"), operatorBackend_};
    // Declared last so that it is destroyed first, while the clock, scheduler and preferences that
    // its overrides point to still exist.
    std::unique_ptr<ProviderContainer> container_;
};

} // namespace morvik::testing
