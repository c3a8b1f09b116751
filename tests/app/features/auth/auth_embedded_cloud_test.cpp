/*
 * Takes one account through sign-in, a restart, sign-out and another restart, over an embedded
 * cloud that works in a temporary folder. The fixture puts the document database and the
 * authentication plugin into one registry. A run of the program is a new provider container over
 * that same registry, clock, preferences file and folder, so a session survives a restart through
 * what these hold. The cloud must be initialized and the account created before the first run.
 */
#include "app/core/async/delay_scheduler.h"
#include "support/event_loop.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/plugins/preferences_store.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include "cloud_core/embedded_cloud.h"
#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "morvik/platform/plugin_names.h"
#include "support/app_rules_documents.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace std::chrono_literals;

const QString principalEmail = QStringLiteral("principal@alpha.school");
// The spaces at both ends belong to the password; the test signs in once with them trimmed away to
// show that they count.
const QString principalPassword = QStringLiteral(" assembly at nine ");

// The sign-in state over the cloud of this machine, reached through the host's plugins as the program
// reaches it, with the tenant isolation rules of the document database in force.
class AuthEmbeddedCloudTest : public ::testing::Test {
protected:
    AuthEmbeddedCloudTest() {
        registry.registerPlugin(plugins::documentDatabase, documents);
        registry.registerPlugin(plugins::authentication, cloud.authentication);
    }

    // Begins a new run. The old container is destroyed before the next is built, so two runs do
    // not work on the same preferences and session folder at once. Reading the provider creates
    // the notifier, and advancing by zero milliseconds lets work that is already due run, so
    // callers can check the restored state straight away.
    void startProgram() {
        container.reset();
        AuthNotifierServices services;
        services.clock = &clock;
        services.scheduler = &scheduler;
        services.preferences = &preferences;
        services.sessionFolder = folder.path();
        container = std::make_unique<ProviderContainer>(
            std::vector<ProviderOverride>{pluginRegistryProvider.overrideWithValue(&registry),
                                          authNotifierServicesProvider.overrideWithValue(services)});
        (void)container->read(authProvider);
        scheduler.advance(0ms);
    }

    AuthNotifier& auth() { return container->notifier(authProvider); }

    morvik::testing::ConsoleCapture console;
    // The order of these members matters: the folder precedes the preferences and the cloud that
    // take paths in it, the clock precedes its scheduler, and the documents precede the cloud
    // built on them. The container comes last and so is destroyed first, while the objects its
    // services point to still exist.
    morvik::testing::TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler scheduler{&clock};
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<DocumentDatabasePlugin> documents = morvik::testing::memoryDocumentsWithAppRules(backend);
    EmbeddedCloudPlugins cloud = createEmbeddedCloudPlugins(
        folder.path(), documents, {PasswordHashCost::fastestForTests(), {}, [](const QString&) {}});
    PluginRegistry registry;
    std::unique_ptr<ProviderContainer> container;
};

TEST_F(AuthEmbeddedCloudTest, SignsInThroughTheProfileAndIsRestoredAfterARestart) {
    ASSERT_TRUE(cloud.cloud->initialize());
    auto service = cloud.cloud->authenticationService();
    ASSERT_TRUE(service);
    ASSERT_TRUE((*service)->createAccountWithProfile({QStringLiteral("principal-1"), principalEmail, principalPassword,
                                                      QStringLiteral("principal"), QStringLiteral("s1"),
                                                      QStringLiteral("Meera"), QStringLiteral("Iyer"), false}));
    startProgram();
    // The account exists in the cloud by now, but nobody has signed in, so the first run has
    // nothing to restore.
    ASSERT_EQ(auth().state(), AuthState::unauthenticated());

    EXPECT_EQ(
        morvik::testing::finishedResult(auth().signIn(principalEmail, principalPassword.trimmed(), true, std::nullopt)),
        QStringLiteral("Invalid email or password. Please try again."));
    // An empty optional means success; a refusal would carry the message for the user. The code s1
    // is the school the account was created with.
    EXPECT_EQ(
        morvik::testing::finishedResult(auth().signIn(principalEmail, principalPassword, true, QStringLiteral("s1"))),
        std::nullopt);
    ASSERT_TRUE(auth().state().isAuthenticated());
    EXPECT_EQ(auth().state().user()->role, UserRole::principal);
    EXPECT_EQ(auth().state().user()->firstName, QStringLiteral("Meera"));

    // The next run starts from the remembered session and upgrades to the kept cloud session.
    startProgram();
    ASSERT_TRUE(auth().state().isAuthenticated());
    EXPECT_EQ(auth().sessionSource(), AuthSessionSource::online);

    auth().signOut();
    EXPECT_EQ(auth().state(), AuthState::unauthenticated());
    // This run shows that the sign-out left neither a remembered session nor a cloud session to
    // restore from.
    startProgram();
    EXPECT_EQ(auth().state(), AuthState::unauthenticated());
}

} // namespace
} // namespace morvik
