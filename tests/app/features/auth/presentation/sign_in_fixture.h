/*
 * Gives sign-in tests a provider container whose outside services are all under the test's
 * control: a scripted authentication backend, an in-memory database, a manual clock and scheduler,
 * and a temporary folder. The constructor stores one account with its profile and tenant, builds
 * the container from overrides and lets the start-up restore finish. Tests then act through the
 * container and look at the result in the backend or the session store. The repository override
 * wraps the real implementation, so a test can step in while a request runs.
 */
#pragma once

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/preferences_store.h"
#include "app/features/auth/data/auth_providers.h"
#include "app/features/auth/data/auth_repository_impl.h"
#include "app/features/auth/data/local_auth_session_store.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/fake_authentication_backend.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace morvik::testing {

// The program's repository, with a hook that runs while a sign-in or reset request is under way.
class ObservedAuthRepository final : public AuthRepository {
public:
    ObservedAuthRepository(Authentication* authentication, std::shared_ptr<DocumentDatabase> database)
        : inner_(authentication, std::move(database)) {}

    // May be left empty. It runs for password sign-in, Google sign-in and reset mails; the other
    // calls go straight to the inner repository.
    std::function<void()> duringRequest;

    QFuture<FailureOr<AppUser>> signInWithEmailAndPassword(const QString& email, const QString& password) override {
        observe();
        return inner_.signInWithEmailAndPassword(email, password);
    }
    FailureOr<AppUser> signInWithGoogle() override {
        observe();
        return inner_.signInWithGoogle();
    }
    FailureOr<void> signOut() override { return inner_.signOut(); }
    FailureOr<std::optional<AppUser>> getCurrentUser() override { return inner_.getCurrentUser(); }
    Subscription authStateChanges(UserListener onChange) override {
        return inner_.authStateChanges(std::move(onChange));
    }
    FailureOr<void> sendPasswordResetEmail(const QString& email) override {
        observe();
        return inner_.sendPasswordResetEmail(email);
    }

private:
    // Called before the request is passed on, so the hook sees the state the caller set for the
    // request and no answer yet.
    void observe() const {
        if (duringRequest) duringRequest();
    }

    AuthRepositoryImpl inner_;
};

inline const QString teacherEmail = QStringLiteral("asha@alpha.school");
inline const QString teacherPassword = QStringLiteral("s3cret pass");

// The sign-in state of a program over a scripted sign-in service and an in-memory document database
// holding teacher u1 of school s1 (code ALPHA, tenant t1); nobody is signed in at the start.
class SignInFixture : public ::testing::Test {
protected:
    // `extra`: further replacements of a test suite (the router, for instance).
    explicit SignInFixture(std::vector<ProviderOverride> extra = {}) {
        // The records are tied together by their ids: the account's uid u1 names the profile
        // users/u1, whose tenantId t1 names saas_tenants/t1. Changing one of them alone breaks the
        // chain.
        backend->addAccount(teacherEmail, teacherPassword, AuthUser{QStringLiteral("u1"), teacherEmail, QString()});
        put(QStringLiteral("users/u1"), {{QStringLiteral("role"), QStringLiteral("teacher")},
                                         {QStringLiteral("schoolId"), QStringLiteral("s1")},
                                         {QStringLiteral("schoolCode"), QStringLiteral("ALPHA")},
                                         {QStringLiteral("tenantId"), QStringLiteral("t1")}});
        put(QStringLiteral("saas_tenants/t1"), {{QStringLiteral("schoolId"), QStringLiteral("s1")},
                                                {QStringLiteral("schoolCode"), QStringLiteral("ALPHA")},
                                                {QStringLiteral("status"), QStringLiteral("active")}});
        // The services hold pointers to members of this fixture, so those members have to outlive
        // the container.
        AuthNotifierServices services;
        services.clock = &clock;
        services.scheduler = &scheduler;
        services.preferences = &preferences;
        services.sessionFolder = folder.path();
        services.isOnline = [] { return true; };
        std::vector<ProviderOverride> overrides{authenticationProvider.overrideWithValue(&authentication),
                                                documentDatabaseProvider.overrideWithValue(database),
                                                authNotifierServicesProvider.overrideWithValue(services),
                                                authRepositoryProvider.overrideWithValue(repository)};
        for (ProviderOverride& replacement : extra)
            overrides.push_back(std::move(replacement));
        // Reading the provider creates the notifier, which must exist before the scheduler is
        // advanced, or its start-up work would not be there to run.
        container = std::make_unique<ProviderContainer>(std::move(overrides));
        (void)container->read(authProvider);
        scheduler.advance(std::chrono::milliseconds(0)); // the start-up restore: nobody to restore
    }

    // ASSERT_TRUE returns from the function it stands in and so cannot be used in a constructor;
    // this void helper makes it usable there. A failure ends put() only, not its caller.
    void put(const QString& path, const DocumentMap& data) { ASSERT_TRUE(database->documentAt(path).set(data)); }
    AuthNotifier& auth() { return container->notifier(authProvider); }
    // Reads through a separate store over the same preferences and folder as the notifier's, so it
    // shows what was really written.
    std::optional<LocalAuthSession> remembered() { return sessions.load(); }

    // Declared first, because the preferences and the session store take their paths from it; it
    // is also destroyed last.
    TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    // Works on the same clock as the notifier, so delays and time stamps agree.
    ManualDelayScheduler scheduler{&clock};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    LocalAuthSessionStore sessions{&preferences, folder.path(), clock};
    std::shared_ptr<FakeAuthenticationBackend> backend = std::make_shared<FakeAuthenticationBackend>();
    Authentication authentication{QStringLiteral("[DEFAULT]"), backend};
    std::shared_ptr<DocumentDatabase> database =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    std::shared_ptr<ObservedAuthRepository> repository =
        std::make_shared<ObservedAuthRepository>(&authentication, database);
    // Declared last and therefore destroyed first, while the services, database and repository it
    // refers to still exist.
    std::unique_ptr<ProviderContainer> container;
};

} // namespace morvik::testing
