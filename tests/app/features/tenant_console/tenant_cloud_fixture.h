/*
 * Assembles a complete in-process cloud for the tenant console's tests: memory documents under the
 * application's rules, embedded authentication, and an operator account already signed in. Tests
 * either take dependencies to build the lifecycle service directly or call startProgram for a
 * provider container over the same cloud. Both share the manual clock, and stored data can be
 * checked through the inspector whoever is signed in. If the cloud does not initialize, the
 * constructor stops early, so a test should check initialized before it uses the service or the
 * documents.
 */
#pragma once

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/plugins/preferences_store.h"
#include "morvik/platform/clock.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/tenant_console/data/secondary_auth_service.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/shell/tenancy_hooks.h"

#include "cloud_core/embedded_cloud.h"
#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/plugin_names.h"
#include "support/app_rules_documents.h"
#include "support/temporary_folder.h"
#include "support/session_bindings.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvik::testing {

// The cloud of this machine over a memory document database, with the tenant isolation rules in force and
// the platform operator signed in on the default app, as the tenant console finds it.
class TenantCloudFixture {
public:
    static inline const QString operatorEmail = QStringLiteral("operator@platform.in");
    static inline const QString operatorPassword = QStringLiteral("operator-password");

    TenantCloudFixture() {
        registry.registerPlugin(plugins::documentDatabase, documentsPlugin);
        registry.registerPlugin(plugins::authentication, cloud.authentication);
        initialized = bool(cloud.cloud->initialize());
        if (!initialized) return;
        service = *cloud.cloud->authenticationService();
        documents = std::make_shared<DocumentDatabase>(*documentsPlugin->database());
        operatorUid = addAccount(operatorEmail, operatorPassword, QStringLiteral("superadmin"), QString());
        // The account has to exist before this sign-in. The ASSERT sits in a void method of its
        // own because GoogleTest's fatal assertions cannot be used directly in a constructor.
        signInOperator();
    }

    Authentication& instance(const QString& appName = QString::fromLatin1(AuthenticationPlugin::defaultAppName)) {
        return **cloud.cloud->authentication(appName);
    }
    Authentication& defaultInstance() { return instance(); }
    Authentication& provisionerInstance() { return instance(SecondaryAuthService::appName); }

    void signInOperator() {
        ASSERT_TRUE(defaultInstance().signInWithEmailAndPassword(operatorEmail, operatorPassword));
    }

    // An account with its users profile, made at this machine.
    QString addAccount(const QString& email, const QString& password, const QString& role, const QString& schoolId) {
        // The profile is created together with the account, so the role and school are there from
        // the first sign-in. On failure the test is marked as failed and the caller gets an empty
        // uid.
        auto uid = service->createAccountWithProfile({{}, email, password, role, schoolId, {}, {}, false});
        EXPECT_TRUE(uid) << uid.error().message().toStdString();
        return uid ? *uid : QString();
    }

    // Whether the pair signs in, tried on an app of its own that nothing else uses.
    bool signsIn(const QString& email, const QString& password) {
        // Trying the pair on the default app would replace the operator's session there. The probe
        // signs out again, so one attempt leaves nothing for the next.
        Authentication& probe = instance(QStringLiteral("SignInProbe"));
        const bool worked = bool(probe.signInWithEmailAndPassword(email, password));
        (void)probe.signOut();
        return worked;
    }

    qint64 accountCount() { return *service->accountCount(); }

    // A document as stored, whoever is signed in.
    DocumentSnapshot stored(const QString& collection, const QString& id) const {
        return *inspector.collection(collection).doc(id).get();
    }

    TenantLifecycleService::Dependencies dependencies() {
        auto secondary = std::make_shared<SecondaryAuthService>(
            [this] { return cloud.authentication->instance(SecondaryAuthService::appName); });
        return {documents,
                &defaultInstance(),
                secondary,
                settings,
                clock,
                [this] { return nextUuid(); },
                featureSchoolDefaults()};
    }

    // The program's provider container over this cloud: the sign-in state runs on the test's clock and
    // scheduler, with its remembered session and preferences in the test's folder.
    std::unique_ptr<ProviderContainer> startProgram(std::vector<ProviderOverride> overrides = {}) {
        // The services and overrides hold plain pointers to members of this fixture, so the
        // returned container must be destroyed before it.
        AuthNotifierServices services;
        services.clock = clock.get();
        services.scheduler = &scheduler;
        services.preferences = &preferences;
        services.sessionFolder = folder.path();
        overrides.push_back(pluginRegistryProvider.overrideWithValue(&registry));
        overrides.push_back(preferencesStoreProvider.overrideWithValue(static_cast<PreferencesStore*>(&preferences)));
        overrides.push_back(authNotifierServicesProvider.overrideWithValue(services));
        auto container = std::make_unique<ProviderContainer>(testing::withSessionBindings(std::move(overrides)));
        (void)container->read(authProvider);
        // The read above creates the sign-in state; advancing by zero then runs the work already
        // due without moving the test's clock.
        scheduler.advance(std::chrono::milliseconds(0));
        return container;
    }

    // The counter fills three digits, so the first id starts with 001aaaaa and the second with
    // 002aaaaa. Ids are therefore predictable and differ within one fixture.
    QString nextUuid() {
        return QStringLiteral("%1aaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee").arg(++uuids, 3, 10, QChar(u'0'));
    }

    // The order of the members matters, since later ones are built from earlier ones: the cloud
    // and the preferences need the folder, the plugin and the inspector need the backend, and the
    // scheduler needs the clock. Destruction runs the other way, so the folder goes last.
    TemporaryFolder folder;
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<DocumentDatabasePlugin> documentsPlugin = morvik::testing::memoryDocumentsWithAppRules(backend);
    // Password hashing runs at its cheapest setting, which keeps the many sign-ins of these tests
    // quick.
    EmbeddedCloudPlugins cloud = createEmbeddedCloudPlugins(
        folder.path(), documentsPlugin, {PasswordHashCost::fastestForTests(), {}, [](const QString&) {}});
    PluginRegistry registry;
    bool initialized = false;
    std::shared_ptr<AuthenticationService> service;
    std::shared_ptr<DocumentDatabase> documents;
    // Reads past the access rules, for the tests' own checks.
    DocumentDatabase inspector{backend, serviceCallerIdentity()};
    QString operatorUid;
    TenantDeploymentSettings settings{QStringLiteral("schools.example.org"), QStringLiteral("sign-in.example.org")};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    ManualDelayScheduler scheduler{clock.get()};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    int uuids = 0;
};

} // namespace morvik::testing
