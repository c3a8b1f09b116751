/*
 * Runs the tenant console's school provisioning against a real Postgres server, in a store
 * prepared fresh for each test. SetUp creates the store, reads the first super administrator's
 * initial password from the file the setup leaves, and signs that user in at the operator's desk.
 * The tests then provision schools through console, and check the outcome from a second desk and
 * by counting rows over the owner's own connection. The last test feeds the operator's documents
 * to the tenant context and looks for the demand to change the password.
 */
#include "app/features/tenant_console/data/secondary_auth_service.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/shell/tenant_access_rule_table.h"
#include "app/shell/tenancy_hooks.h"

#include "cloud_core/cloud_admin_tool.h"
#include "cloud_core/cloud_location.h"
#include "cloud_core/postgres_cloud.h"
#include "cloud_core/postgres_cloud_setup.h"
#include "document_database/postgres_connection.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "morvik/platform/collection_names.h"

#include "platform/document_database/document_database_fixture.h"
#include "support/event_loop.h"
#include "support/platform_result_code.h"
#include "support/postgres_test_server.h"
#include "support/scoped_environment_variable.h"
#include "support/session_bindings.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace morvik::testing {
namespace {

// The gate's role is the test server's, shared by every store this program makes.
const QString provisioningGatePassword = QStringLiteral("gate-of-the-provisioning-tests");

// One desk of the shared cloud: its own data folder and plugins, with the application's rules.
struct SharedCloudDesk {
    // Declared first so that it is destroyed last, after the plugins that were given its path.
    TemporaryFolder folder;
    PostgresCloudPlugins plugins;
    // Borrowed from the plugins' authentication, so it is usable only as long as the desk itself
    // lives.
    Authentication* auth = nullptr;
    std::shared_ptr<DocumentDatabase> documents;
};

// A store prepared by init, whose first super administrator signs in at the operator's desk.
class SharedCloudProvisioning : public ::testing::Test {
protected:
    void SetUp() override {
        // No store is acceptable only when the test has been marked as skipped; otherwise the
        // ASSERT fails. The check after it ends SetUp in the skipped case, before the empty
        // optional would be read.
        const std::optional<QString> store = freshPostgresStore();
        ASSERT_TRUE(store || IsSkipped());
        if (!store) return;
        ownerInfo_ = *store;
        // Takes what follows search_path= up to the next single quote, so a connection text ending
        // in search_path=abc' gives abc. operatorEmail, openDesk and console build on this value,
        // so it must be set before any of them is used.
        schema_ = ownerInfo_.section(QStringLiteral("search_path="), 1).section(u'\'', 0, 0);
        // Stays set until SetUp returns, which covers the run of the setup below: that run creates
        // the super administrator under this address.
        ScopedEnvironmentVariable adminEmail(CloudAdminTool::adminEmailVariable.toLatin1().constData(),
                                             operatorEmail());
        PostgresCloudSetup setup({ownerInfo_, tenantAccessRuleTable(), provisioningGatePassword, setupFolder_.path()},
                                 [](const QString&) {});
        ASSERT_EQ(codeOf(setup.run()), "ok");
        // The setup writes the password into its own folder, so the file can be read only after
        // the run. Trimming drops the surrounding white space, such as a line ending, that would
        // make the sign-in fail.
        QFile passwordFile(CloudAdminTool::initialPasswordFile(setupFolder_.path()));
        ASSERT_TRUE(passwordFile.open(QIODevice::ReadOnly));
        operatorPassword_ = QString::fromUtf8(passwordFile.readAll()).trimmed();
        operatorDesk_ = openDesk();
        ASSERT_TRUE(operatorDesk_);
        ASSERT_EQ(codeOf(operatorDesk_->auth->signInWithEmailAndPassword(operatorEmail(), operatorPassword_)), "ok");
    }

    QString operatorEmail() const { return QStringLiteral("operator@") + schema_ + QStringLiteral(".test"); }

    std::unique_ptr<SharedCloudDesk> openDesk() const {
        // The options value is percent-encoded because it contains a space and an equals sign: -c
        // search_path=abc becomes -c%20search_path%3Dabc. It goes in with the last arg call, so no
        // later one can take its %20 for a place marker.
        const QString uri = QStringLiteral("postgresql://127.0.0.1:%1/%2?options=%3")
                                .arg(PostgresTestServer::shared().port())
                                .arg(PostgresTestServer::database,
                                     QString::fromLatin1(QUrl::toPercentEncoding("-c search_path=" + schema_)));
        auto location = CloudLocation::fromSetting(uri);
        EXPECT_TRUE(location) << location.error().message().toStdString();
        if (!location) return nullptr;
        auto desk = std::make_unique<SharedCloudDesk>();
        // The gate password has to be the one given to PostgresCloudSetup in SetUp. Each desk gets
        // a folder of its own, so two desks share only the server's store.
        desk->plugins = createPostgresCloudPlugins(*location, desk->folder.path(),
                                                   {[](const QString&) {}, provisioningGatePassword});
        desk->plugins.documents->setTenantAccessRules(tenantAccessRuleTable());
        EXPECT_EQ(codeOf(desk->plugins.cloud->initialize()), "ok");
        desk->auth = *desk->plugins.authentication->instance();
        desk->documents = std::make_shared<DocumentDatabase>(*desk->plugins.documents->database());
        return desk;
    }

    // The tenant console's service on the operator's desk, as the program assembles it.
    TenantLifecycleService console() const {
        // The secondary service works on a separately named authentication instance, apart from
        // the default one on which the operator is signed in.
        auto secondary = std::make_shared<SecondaryAuthService>(
            [this] { return operatorDesk_->plugins.authentication->instance(SecondaryAuthService::appName); });
        // Every call builds a new service, but the ids come from the fixture's counter and go on
        // from uuid-1 to uuid-2 and so forth, so two consoles in one test never hand out the same
        // one. The service calls back into the fixture and must not outlive it.
        return TenantLifecycleService(
            {operatorDesk_->documents, operatorDesk_->auth, secondary,
             TenantDeploymentSettings{QStringLiteral("schools.example.org"), schema_ + QStringLiteral(".test")}, clock_,
             [this] { return QStringLiteral("uuid-%1").arg(++uuids_); }, featureSchoolDefaults()});
    }

    // Connects with the store's owner settings, not through a desk, so the count does not depend
    // on who is signed in there. The query must return its number in the first column of the first
    // row. A failure gives -1, which no expected count equals.
    qint64 ownerCount(const char* sql) const {
        auto owner = PostgresConnection::open(ownerInfo_);
        EXPECT_TRUE(owner);
        if (!owner) return -1;
        auto rows = (*owner)->run(sql);
        EXPECT_TRUE(rows) << rows.error().message.toStdString();
        return rows ? rows->integer(0, 0) : -1;
    }

    TenantProvisionRequest request(const QString& code) const {
        TenantProvisionRequest request;
        request.schoolName = QStringLiteral("Green Park School");
        request.schoolCode = code;
        request.principalName = QStringLiteral("Meera Rao");
        return request;
    }

    QString ownerInfo_;
    QString schema_;
    TemporaryFolder setupFolder_;
    QString operatorPassword_;
    std::unique_ptr<SharedCloudDesk> operatorDesk_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    // Mutable because console is const, while the id callback it hands out advances the counter.
    mutable int uuids_ = 0;
};

TEST_F(SharedCloudProvisioning, TheNewSchoolsAdministratorSignsInOnAnotherDesk) {
    const auto provisioned =
        morvik::testing::finishedResult(console().provisionSchool(request(QStringLiteral("GPS01"))));
    ASSERT_TRUE(provisioned) << provisioned.failure().message.toStdString();
    const TenantProvisionResult& school = *provisioned;
    EXPECT_TRUE(school.warnings.isEmpty()) << school.warnings.join("; ").toStdString();
    EXPECT_TRUE(school.authUsersCreated);
    ASSERT_FALSE(school.adminTempPassword.isEmpty());
    ASSERT_FALSE(school.principalTempPassword.isEmpty());
    EXPECT_EQ(ownerCount("SELECT count(*) FROM accounts"), 3) << "the operator, the administrator, the principal";
    const auto users = console().listTenantUsers(school.schoolId);
    ASSERT_TRUE(users);
    // One fewer than the accounts: the operator belongs to no school and is not listed among the
    // tenant's users.
    EXPECT_EQ(users->size(), 2u);

    // A desk opened afterwards knows nothing of the console's session, so the sign-in can succeed
    // only through what provisioning stored on the server.
    const auto desk = openDesk();
    ASSERT_TRUE(desk);
    auto admin = desk->auth->signInWithEmailAndPassword(school.adminEmail, school.adminTempPassword);
    ASSERT_EQ(codeOf(admin), "ok");
    // The documents handle takes its caller from the desk's authentication, so the reads below run
    // as the new administrator and under the tenant access rules.
    EXPECT_EQ(desk->documents->caller().role, "schooladmin");
    EXPECT_EQ(desk->documents->caller().schoolId, school.schoolId);
    auto profile = desk->documents->collection(collections::users).doc(admin->uid).get();
    ASSERT_TRUE(profile) << profile.error().message().toStdString();
    EXPECT_TRUE(profile->get("mustChangePassword").toBool());
    EXPECT_EQ(profile->get("tenantId").toText(), school.tenantId) << "the console's fields joined the profile";
    EXPECT_EQ(profile->get("uid").toText(), admin->uid) << "and the server's stayed";
    auto own = desk->documents->collection(collections::schools).doc(school.schoolId).get();
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->exists());

    ASSERT_EQ(codeOf(desk->auth->signInWithEmailAndPassword(school.principalEmail, school.principalTempPassword)),
              "ok");
    EXPECT_EQ(desk->documents->caller().role, "principal");
}

TEST_F(SharedCloudProvisioning, AnAccountTheServerRefusesIsNeitherShownNorCounted) {
    const auto first = morvik::testing::finishedResult(console().provisionSchool(request(QStringLiteral("GPS01"))));
    ASSERT_TRUE(first) << first.failure().message.toStdString();
    // The first school gives up its code, so the code is free again while its e-mails still belong to
    // the first school's accounts: the server refuses both new accounts.
    ASSERT_EQ(ownerCount("SELECT count(*) FROM accounts"), 3);
    // The merge changes the code and the name and leaves the school's other fields alone. Its
    // accounts are not touched, which is what makes the next request collide.
    ASSERT_TRUE(operatorDesk_->documents->documentAt("schools/" + first->schoolId)
                    .set({{"schoolCode", "GONE"}, {"name", "Renamed"}}, SetOptions::merged()));
    const auto second = morvik::testing::finishedResult(console().provisionSchool(request(QStringLiteral("GPS01"))));
    // Provisioning still succeeds when the accounts are refused. The result reports it through
    // authUsersCreated, two warnings for the two accounts, and empty temporary passwords, so no
    // password is shown that would not work.
    ASSERT_TRUE(second) << second.failure().message.toStdString();
    EXPECT_FALSE(second->authUsersCreated);
    EXPECT_TRUE(second->adminTempPassword.isEmpty());
    EXPECT_TRUE(second->principalTempPassword.isEmpty());
    EXPECT_EQ(second->warnings.size(), 2);
    EXPECT_EQ(ownerCount("SELECT count(*) FROM accounts"), 3);
    const auto users = console().listTenantUsers(second->schoolId);
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->empty());
}

// The desk's session of the super administrator init made: its profile asks for the change, so the
// program sends it to the change page.
TEST_F(SharedCloudProvisioning, TheFirstSuperAdministratorIsAskedToChangeThePassword) {
    const auto signedIn = operatorDesk_->auth->currentUser();
    ASSERT_TRUE(signedIn);
    const AppUser user{.uid = signedIn->uid, .role = UserRole::superAdmin};
    const auto documents = operatorDesk_->documents;
    // Only the signed-in user and the sources of the context are replaced. The documents are the
    // operator desk's own, so the profile read is the real one from the server.
    ProviderContainer container(withSessionBindings({tenantAuthViewProvider.overrideWith([user](Ref&) {
                                                         return TenantAuthView{user, false};
                                                     }),
                                                     tenantContextSourcesProvider.overrideWith([documents, user](Ref&) {
                                                         // A remembered session that says otherwise: the flag can only
                                                         // come from the profile.
                                                         return TenantContextSources{
                                                             [documents] { return documents; }, [] { return true; },
                                                             [user] {
                                                                 LocalAuthSession remembered;
                                                                 remembered.uid = user.uid;
                                                                 remembered.mustChangePassword = false;
                                                                 return std::optional<LocalAuthSession>(remembered);
                                                             }};
                                                     })}));
    (void)container.read(tenantContextProvider);
    // The first read creates the provider and sets its loading going; the drain lets that finish,
    // so the reads after it see the settled state.
    drainEvents();
    EXPECT_TRUE(container.read(tenantContextProvider).mustChangePassword);
    EXPECT_FALSE(container.read(tenantContextProvider).hasSchool());
}

} // namespace
} // namespace morvik::testing
