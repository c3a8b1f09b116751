#pragma once

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/plugins/preferences_store.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/domain/auth_repository.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/console_capture.h"
#include "support/session_bindings.h"
#include "support/temporary_folder.h"

#include <memory>
#include <optional>
#include <vector>

// Header only: tests of core_tests and app_tests share it.
namespace morvik::testing {

// The cloud user of these tests: whoever the test says is signed in, no remote calls.
class ScriptedAuthRepository final : public AuthRepository {
public:
    std::optional<AppUser> cloudUser;
    int signOuts = 0;

    QFuture<FailureOr<AppUser>> signInWithEmailAndPassword(const QString&, const QString&) override {
        if (!cloudUser) {
            return QtFuture::makeReadyFuture(FailureOr<AppUser>(
                InvalidCredentialsFailure(QStringLiteral("Invalid email or password. Please try again."))));
        }
        return QtFuture::makeReadyFuture(FailureOr<AppUser>(*cloudUser));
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

// A container whose sign-in state is restored from the scripted cloud user, with the appearance in a
// temporary preferences file and an in-memory document database. A test environment adds its own
// overrides through `start`.
class SignedInContainer {
public:
    explicit SignedInContainer(std::optional<AppUser> user) { repository_->cloudUser = std::move(user); }
    // Over `documents` instead of a rule-less in-memory database of its own.
    SignedInContainer(std::optional<AppUser> user, std::shared_ptr<DocumentDatabase> documents)
        : documents_(std::move(documents)) {
        repository_->cloudUser = std::move(user);
    }

    ProviderContainer& container() { return *container_; }
    AuthNotifier& auth() { return container_->notifier(authProvider); }
    DocumentDatabase& documents() { return *documents_; }
    ScriptedAuthRepository& repository() { return *repository_; }

protected:
    // Builds the container with `overrides` after the sign-in ones and the session bindings (a session
    // provider in `overrides` replaces its binding) and lets the start-up restore run.
    void start(std::vector<ProviderOverride> overrides) {
        AuthNotifierServices services;
        services.clock = &clock_;
        services.scheduler = &scheduler_;
        services.preferences = &preferences_;
        services.sessionFolder = folder_.path();
        overrides.insert(overrides.begin(), {
                                                preferencesStoreProvider.overrideWithValue(&preferences_),
                                                authenticationProvider.overrideWithValue(nullptr),
                                                documentDatabaseProvider.overrideWithValue(documents_),
                                                authRepositoryProvider.overrideWithValue(repository_),
                                                authNotifierServicesProvider.overrideWithValue(services),
                                            });
        container_ = std::make_unique<ProviderContainer>(withSessionBindings(std::move(overrides)));
        (void)container_->read(authProvider);
        scheduler_.advance(std::chrono::milliseconds(0)); // the start-up restore finds the cloud user
    }

    const ManualClock& clock() const { return clock_; }
    const std::shared_ptr<DocumentDatabase>& sharedDocuments() const { return documents_; }

private:
    ConsoleCapture console_; // the sign-in and router traces stay out of the test output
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
