#pragma once

#include "app/core/desktop/delay_scheduler.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/platform/preferences_providers.h"
#include "app/core/platform/preferences_store.h"
#include "app/core/presentation/shell/dashboard_frame_builder.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/domain/auth_repository.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <QtWidgets/QLabel>

#include <memory>
#include <optional>
#include <vector>

// Header only: the frame's tests (core_tests) and the notification count's (app_tests) share it.
namespace morvik::testing {

// The cloud user of these tests: whoever the test says is signed in, no remote calls.
class ScriptedAuthRepository final : public AuthRepository {
public:
    std::optional<AppUser> cloudUser;
    int signOuts = 0;

    FailureOr<AppUser> signInWithEmailAndPassword(const QString&, const QString&) override {
        if (!cloudUser)
            return InvalidCredentialsFailure(QStringLiteral("Invalid email or password. Please try again."));
        return *cloudUser;
    }
    FailureOr<AppUser> signInWithGoogle() override { return UnknownFailure(QStringLiteral("not available")); }
    FailureOr<void> signOut() override {
        ++signOuts;
        cloudUser.reset();
        return {};
    }
    FailureOr<std::optional<AppUser>> getCurrentUser() override { return cloudUser; }
    Subscription authStateChanges(UserListener) override { return {}; }
    FailureOr<void> sendPasswordResetEmail(const QString&) override { return {}; }
};

inline AppUser userWithRole(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role),
                   .email = QStringLiteral("asha@alpha.school"),
                   .firstName = QStringLiteral("Asha"),
                   .lastName = QStringLiteral("Rao"),
                   .role = role};
}

// Pages of the test tree: labels named after their location.
inline QWidget* locationLabel(const RouteState& state) {
    auto* label = new QLabel(state.matchedLocation);
    label->setObjectName(state.matchedLocation);
    return label;
}

// Every "/dashboard/<area>[/<page>[/<detail>]]" inside the real frame, and "/login" outside it.
inline std::vector<Route> shellTestRoutes(ProviderContainer& container) {
    const Route detail{.pattern = QStringLiteral(":detail"), .page = locationLabel};
    const Route page{.pattern = QStringLiteral(":page"), .page = locationLabel, .children = {detail}};
    const Route area{.pattern = QStringLiteral("/dashboard/:area"), .page = locationLabel, .children = {page}};
    return {
        Route{.pattern = QStringLiteral("/login"), .page = locationLabel},
        Route{.pattern = QString(), .frame = dashboardFrameBuilder(container), .children = {area}},
    };
}

// A container for the frame: the sign-in state restored from the scripted cloud user, the appearance
// settings in a temporary preferences file, an in-memory document database, and a router without a gate
// over shellTestRoutes starting at `location`.
class ShellEnvironment {
public:
    explicit ShellEnvironment(std::optional<AppUser> user,
                              const QString& location = QStringLiteral("/dashboard/library")) {
        repository_->cloudUser = std::move(user);
        AuthNotifierServices services;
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
            appRouterProvider.overrideWith([location](Ref& ref) {
                return std::make_shared<AppRouter>(shellTestRoutes(ref.container()), AppRouter::Redirect{}, location);
            }),
        };
        container_ = std::make_unique<ProviderContainer>(std::move(overrides));
        (void)container_->read(authProvider);
        scheduler_.advance(std::chrono::milliseconds(0)); // the start-up restore finds the cloud user
    }

    ProviderContainer& container() { return *container_; }
    AppRouter& router() { return *container_->read(appRouterProvider); }
    AuthNotifier& auth() { return container_->notifier(authProvider); }
    DocumentDatabase& documents() { return *documents_; }
    ScriptedAuthRepository& repository() { return *repository_; }
    QString location() { return router().current().state.matchedLocation; }

private:
    ConsoleCapture console_; // the sign-in trace stays out of the test output
    TemporaryFolder folder_;
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler scheduler_{&clock_};
    JsonFilePreferencesStore preferences_{folder_.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<ScriptedAuthRepository> repository_ = std::make_shared<ScriptedAuthRepository>();
    std::shared_ptr<DocumentDatabase> documents_ =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    std::unique_ptr<ProviderContainer> container_;
};

} // namespace morvik::testing
