#include "cloud_core/embedded_cloud.h"
#include "document_database/tenant_access_rules.h"

#include "auth/document_account_directory.h"
#include "support/temporary_folder.h"

#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString provisioner = QStringLiteral("MorvikTenantProvisioner");
const QString principalEmail = QStringLiteral("principal@school.in");
const QString principalPassword = QStringLiteral("assembly-at-nine");

class EmbeddedCloudTest : public ::testing::Test {
protected:
    EmbeddedCloudPlugins start() {
        return createEmbeddedCloudPlugins(
            folder.path(), documents,
            {PasswordHashCost::fastestForTests(), {}, [this](const QString& line) { lines << line; }});
    }

    void addPrincipal(EmbeddedCloud& cloud) {
        auto service = cloud.authenticationService();
        ASSERT_TRUE(service);
        ASSERT_TRUE((*service)->createAccountWithProfile({QStringLiteral("principal-1"),
                                                          principalEmail,
                                                          principalPassword,
                                                          QStringLiteral("principal"),
                                                          QStringLiteral("s1"),
                                                          {},
                                                          {},
                                                          false}));
    }

    // The caller the application's handle acts for.
    CallerIdentity caller() { return documents->database()->caller(); }

    testing::TemporaryFolder folder;
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    bool failOpen = false;
    std::shared_ptr<DocumentDatabasePlugin> documents = std::make_shared<BackendDocumentDatabasePlugin>(
        [this]() -> PlatformResult<std::shared_ptr<DocumentDatabaseBackend>> {
            if (failOpen) return PlatformError(errorCodes::unavailable, QStringLiteral("database file locked"));
            return std::static_pointer_cast<DocumentDatabaseBackend>(backend);
        });
    QStringList lines;
};

TEST_F(EmbeddedCloudTest, RefusesEveryServiceUntilTheAppIsInitialised) {
    EmbeddedCloudPlugins plugins = start();
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 0);
    EXPECT_EQ(plugins.authentication->instance().error().code(), errorCodes::failedPrecondition);
    EXPECT_EQ(plugins.fileStorage->storage().error().code(), errorCodes::failedPrecondition);

    QFuture<void> initialised = plugins.cloudCore->initializeApp(CloudProjectOptions::fromBuild());
    EXPECT_TRUE(initialised.isFinished());
    initialised.waitForFinished();
    EXPECT_TRUE(documents->isOpen());
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 1);
    EXPECT_TRUE(plugins.authentication->instance());
    ASSERT_TRUE(plugins.fileStorage->storage());
    ASSERT_TRUE((*plugins.fileStorage->storage())->putData(QStringLiteral("documents/s1/a.txt"), "a"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cloud/storage/documents/s1/a.txt"))));
}

TEST_F(EmbeddedCloudTest, AFailedOpenFailsTheInitialisation) {
    failOpen = true;
    EmbeddedCloudPlugins plugins = start();
    QFuture<void> initialised = plugins.cloudCore->initializeApp({});
    EXPECT_ANY_THROW(initialised.waitForFinished());
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 0);
}

TEST_F(EmbeddedCloudTest, NamedInstancesAreMadeOnceAndCounted) {
    EmbeddedCloudPlugins plugins = start();
    ASSERT_TRUE(plugins.cloud->initialize());
    auto first = plugins.authentication->instance(provisioner);
    auto again = plugins.authentication->instance(provisioner);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*first, *again);
    EXPECT_NE(*first, *plugins.authentication->instance());
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 2);
}

TEST_F(EmbeddedCloudTest, TheDatabaseActsForTheDefaultUserWithTheRoleOfTheProfile) {
    EmbeddedCloudPlugins plugins = start();
    ASSERT_TRUE(plugins.cloud->initialize());
    addPrincipal(*plugins.cloud);
    Authentication* primary = *plugins.authentication->instance();
    Authentication* secondary = *plugins.authentication->instance(provisioner);

    ASSERT_TRUE(secondary->signInWithEmailAndPassword(principalEmail, principalPassword));
    EXPECT_EQ(caller(), CallerIdentity{}) << "the second instance speaks for nobody here";

    ASSERT_TRUE(primary->signInWithEmailAndPassword(principalEmail, principalPassword));
    EXPECT_EQ(caller(),
              (CallerIdentity{QStringLiteral("principal-1"), QStringLiteral("principal"), QStringLiteral("s1")}));
    ASSERT_TRUE(primary->signOut());
    EXPECT_EQ(caller(), CallerIdentity{});
}

TEST_F(EmbeddedCloudTest, TheDefaultUserIsBackAfterARestart) {
    {
        EmbeddedCloudPlugins plugins = start();
        ASSERT_TRUE(plugins.cloud->initialize());
        addPrincipal(*plugins.cloud);
        ASSERT_TRUE(
            (*plugins.authentication->instance())->signInWithEmailAndPassword(principalEmail, principalPassword));
        ASSERT_TRUE((*plugins.authentication->instance(provisioner))
                        ->signInWithEmailAndPassword(principalEmail, principalPassword));
    }
    EmbeddedCloudPlugins restarted = start();
    ASSERT_TRUE(restarted.cloud->initialize());
    ASSERT_TRUE((*restarted.authentication->instance())->currentUser());
    EXPECT_EQ((*restarted.authentication->instance())->currentUser()->uid, QStringLiteral("principal-1"));
    EXPECT_EQ(caller().uid, QStringLiteral("principal-1"));
    EXPECT_FALSE((*restarted.authentication->instance(provisioner))->currentUser());
}

TEST_F(EmbeddedCloudTest, AdministeredAccountsGetTheirProfileInTheUsersCollection) {
    EmbeddedCloudPlugins plugins = start();
    ASSERT_TRUE(plugins.cloud->initialize());
    auto service = *plugins.cloud->authenticationService();
    ASSERT_TRUE(service->createAccountWithProfile({{},
                                                   QStringLiteral("owner@morvik.local"),
                                                   QStringLiteral("platform-owner"),
                                                   QStringLiteral("superadmin"),
                                                   {},
                                                   {},
                                                   {},
                                                   false}));
    Authentication* primary = *plugins.authentication->instance();
    ASSERT_TRUE(
        primary->signInWithEmailAndPassword(QStringLiteral("owner@morvik.local"), QStringLiteral("platform-owner")));

    auto uid = primary->createAdministeredAccount({QStringLiteral("parent-9"), QStringLiteral("parent9@school.in"),
                                                   QStringLiteral("first-visit"), QStringLiteral("parent"),
                                                   QStringLiteral("s1"), QStringLiteral("Kiran"), QString(), true});
    ASSERT_TRUE(uid) << uid.error().message().toStdString();
    auto profile = DocumentDatabase(backend, serviceCallerIdentity()).collection(QStringLiteral("users")).doc(QStringLiteral("parent-9")).get();
    ASSERT_TRUE(profile && profile->exists());
    EXPECT_EQ(profile->get(QStringLiteral("role")).toText(), QStringLiteral("parent"));
    EXPECT_EQ(profile->get(QStringLiteral("schoolId")).toText(), QStringLiteral("s1"));
    EXPECT_EQ(profile->get(QStringLiteral("email")).toText(), QStringLiteral("parent9@school.in"));
    // The cloud holds every other caller to the tenant rules: nobody signed in reads no profile, and is
    // told to sign in.
    const auto anonymous = DocumentDatabase(backend).collection(QStringLiteral("users")).doc(QStringLiteral("parent-9")).get();
    ASSERT_FALSE(anonymous);
    EXPECT_EQ(anonymous.error().code(), QStringLiteral("unauthenticated"));
    EXPECT_TRUE(profile->get(QStringLiteral("mustChangePassword")).toBool());
    EXPECT_TRUE(profile->get(QStringLiteral("isActive")).toBool());
    EXPECT_TRUE(profile->get(QStringLiteral("createdAt")).isTimestamp());
    EXPECT_TRUE(profile->get(QStringLiteral("updatedAt")).isTimestamp());
    EXPECT_EQ(primary->currentUser()->email, QStringLiteral("owner@morvik.local"))
        << "the administrator stays signed in";
}

TEST_F(EmbeddedCloudTest, AnalyticsAndPushAreServedBesideTheCloudAndSayTheyAreLocal) {
    EmbeddedCloudPlugins plugins = start();
    plugins.analytics->setAnalyticsCollectionEnabled(true).waitForFinished();
    ASSERT_TRUE(plugins.pushMessaging->getToken());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cloud/analytics.json"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cloud/push.json"))));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("local only")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("local only")));
}

} // namespace
} // namespace morvik
