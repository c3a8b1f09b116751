/*
 * Checks the embedded cloud at two levels. The fixture tests run its plugins over an in-memory
 * document backend and a temporary folder, covering initialisation, named sign-in instances,
 * account profiles and the local analytics and push files. The later tests work on SQLite files
 * and check which folder holds accounts, documents and sessions, and with what permission bits.
 * The usual path is to make the plugins, initialise the cloud, create accounts through its
 * service, sign in through an authentication instance, then look at the caller or the documents.
 * The document plugin links these steps: a sign-in on the default instance sets the caller it acts
 * for.
 */
#include "cloud_core/embedded_cloud.h"
#include "document_database/tenant_access_rules.h"

#include "auth/document_account_directory.h"
#include "support/temporary_folder.h"

#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/sqlite_document_database.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString provisioner = QStringLiteral("MorvikTenantProvisioner");
const QString principalEmail = QStringLiteral("principal@school.in");
const QString principalPassword = QStringLiteral("assembly-at-nine");

// Holds what must outlive one set of cloud plugins: the folder, the document plugin and its
// backend. The plugins themselves are locals of each test, so a test can drop one set and make
// another over the same state.
class EmbeddedCloudTest : public ::testing::Test {
protected:
    // Can be called more than once in a test; a second call gets the same folder and document
    // plugin, which is how a restart is played. The callback captures the fixture, so the plugins
    // must not outlive it.
    EmbeddedCloudPlugins start() {
        return createEmbeddedCloudPlugins(
            folder.path(), documents,
            {PasswordHashCost::fastestForTests(), {}, [this](const QString& line) { lines << line; }});
    }

    // Needs an initialised cloud, since the service is asked for first. A failed ASSERT here
    // leaves this helper but not the calling test, which then goes on and fails at its first
    // sign-in.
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
    // The opener below hands out this one object each time it runs, so a test can also read
    // documents straight from it, under a caller of its own choosing.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    // Read when the opener runs, not when the plugin is built, so a test can set it at any time
    // before initialisation.
    bool failOpen = false;
    std::shared_ptr<DocumentDatabasePlugin> documents = std::make_shared<BackendDocumentDatabasePlugin>(
        [this]() -> PlatformResult<std::shared_ptr<DocumentDatabaseBackend>> {
            if (failOpen) return PlatformError(errorCodes::unavailable, QStringLiteral("database file locked"));
            return std::static_pointer_cast<DocumentDatabaseBackend>(backend);
        });
    // Log lines in the order they were reported; they add up over repeated calls of start().
    QStringList lines;
};

// Covers both sides of initialisation: beforehand the services answer with failedPrecondition
// instead of a usable object, and afterwards the same calls succeed.
TEST_F(EmbeddedCloudTest, RefusesEveryServiceUntilTheAppIsInitialised) {
    EmbeddedCloudPlugins plugins = start();
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 0);
    EXPECT_EQ(plugins.authentication->instance().error().code(), errorCodes::failedPrecondition);
    EXPECT_EQ(plugins.fileStorage->storage().error().code(), errorCodes::failedPrecondition);

    QFuture<void> initialised = plugins.cloudCore->initializeApp(CloudProjectOptions::fromBuild());
    // Asked before waitForFinished(), because after the wait it would be true in any case. It pins
    // down that the embedded cloud has done its work by the time initializeApp() returns.
    EXPECT_TRUE(initialised.isFinished());
    initialised.waitForFinished();
    EXPECT_TRUE(documents->isOpen());
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 1);
    EXPECT_TRUE(plugins.authentication->instance());
    ASSERT_TRUE(plugins.fileStorage->storage());
    ASSERT_TRUE((*plugins.fileStorage->storage())->putData(QStringLiteral("documents/s1/a.txt"), "a"));
    // The object's path is kept as a relative path under cloud/storage, so documents/s1/a.txt ends
    // up at cloud/storage/documents/s1/a.txt in the data folder.
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cloud/storage/documents/s1/a.txt"))));
}

TEST_F(EmbeddedCloudTest, AFailedOpenFailsTheInitialisation) {
    failOpen = true;
    EmbeddedCloudPlugins plugins = start();
    QFuture<void> initialised = plugins.cloudCore->initializeApp({});
    // The opener's error reaches the caller as an exception stored in the future, which
    // waitForFinished() throws again. The app must then stay uncounted.
    EXPECT_ANY_THROW(initialised.waitForFinished());
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 0);
}

TEST_F(EmbeddedCloudTest, NamedInstancesAreMadeOnceAndCounted) {
    EmbeddedCloudPlugins plugins = start();
    ASSERT_TRUE(plugins.cloud->initialize());
    auto first = plugins.authentication->instance(provisioner);
    auto again = plugins.authentication->instance(provisioner);
    ASSERT_TRUE(first && again);
    // Compares the pointers, not the contents: asking twice for one name must give the same
    // object, or the two holders would have separate sign-in states.
    EXPECT_EQ(*first, *again);
    EXPECT_NE(*first, *plugins.authentication->instance());
    // The default app and the provisioner make 2; the repeated request for the provisioner adds
    // nothing.
    EXPECT_EQ(plugins.cloudCore->initializedAppCount(), 2);
}

TEST_F(EmbeddedCloudTest, TheDatabaseActsForTheDefaultUserWithTheRoleOfTheProfile) {
    EmbeddedCloudPlugins plugins = start();
    ASSERT_TRUE(plugins.cloud->initialize());
    addPrincipal(*plugins.cloud);
    Authentication* primary = *plugins.authentication->instance();
    Authentication* secondary = *plugins.authentication->instance(provisioner);

    // The second instance signs in while the default one is still signed out. In the other order
    // the caller would already be the principal, and an empty caller could not show that this
    // sign-in has no effect on it.
    ASSERT_TRUE(secondary->signInWithEmailAndPassword(principalEmail, principalPassword));
    EXPECT_EQ(caller(), CallerIdentity{}) << "the second instance speaks for nobody here";

    ASSERT_TRUE(primary->signInWithEmailAndPassword(principalEmail, principalPassword));
    // Uid, role and school are the values addPrincipal() stored; the sign-in itself passed just
    // the e-mail and password.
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
    // The inner block has destroyed the first set of plugins by now, so the signed-in user has to
    // come from what was kept outside them.
    EmbeddedCloudPlugins restarted = start();
    ASSERT_TRUE(restarted.cloud->initialize());
    ASSERT_TRUE((*restarted.authentication->instance())->currentUser());
    EXPECT_EQ((*restarted.authentication->instance())->currentUser()->uid, QStringLiteral("principal-1"));
    EXPECT_EQ(caller().uid, QStringLiteral("principal-1"));
    // The provisioner had signed in before the restart as well, yet its session must not come
    // back; that is the default instance's alone.
    EXPECT_FALSE((*restarted.authentication->instance(provisioner))->currentUser());
}

TEST_F(EmbeddedCloudTest, AdministeredAccountsGetTheirProfileInTheUsersCollection) {
    EmbeddedCloudPlugins plugins = start();
    ASSERT_TRUE(plugins.cloud->initialize());
    auto service = *plugins.cloud->authenticationService();
    // The uid is left empty here, and the account is found again by its e-mail address.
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
    // Reads through a separate handle with the service identity, so the result does not depend on
    // what the signed-in owner may see.
    auto profile = DocumentDatabase(backend, serviceCallerIdentity())
                       .collection(QStringLiteral("users"))
                       .doc(QStringLiteral("parent-9"))
                       .get();
    ASSERT_TRUE(profile && profile->exists());
    EXPECT_EQ(profile->get(QStringLiteral("role")).toText(), QStringLiteral("parent"));
    EXPECT_EQ(profile->get(QStringLiteral("schoolId")).toText(), QStringLiteral("s1"));
    EXPECT_EQ(profile->get(QStringLiteral("email")).toText(), QStringLiteral("parent9@school.in"));
    // The cloud holds every other caller to the tenant rules: nobody signed in reads no profile, and is
    // told to sign in.
    const auto anonymous =
        DocumentDatabase(backend).collection(QStringLiteral("users")).doc(QStringLiteral("parent-9")).get();
    ASSERT_FALSE(anonymous);
    EXPECT_EQ(anonymous.error().code(), QStringLiteral("unauthenticated"));
    EXPECT_TRUE(profile->get(QStringLiteral("mustChangePassword")).toBool());
    EXPECT_TRUE(profile->get(QStringLiteral("isActive")).toBool());
    // The creating call passes no times, so the test can check the kind of value but not a fixed
    // one.
    EXPECT_TRUE(profile->get(QStringLiteral("createdAt")).isTimestamp());
    EXPECT_TRUE(profile->get(QStringLiteral("updatedAt")).isTimestamp());
    EXPECT_EQ(primary->currentUser()->email, QStringLiteral("owner@morvik.local"))
        << "the administrator stays signed in";
}

// Nothing initialises the cloud in this test: analytics and push have to work straight after
// start().
TEST_F(EmbeddedCloudTest, AnalyticsAndPushAreServedBesideTheCloudAndSayTheyAreLocal) {
    EmbeddedCloudPlugins plugins = start();
    plugins.analytics->setAnalyticsCollectionEnabled(true).waitForFinished();
    ASSERT_TRUE(plugins.pushMessaging->getToken());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cloud/analytics.json"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("cloud/push.json"))));
    // Must be fatal, since the next lines index the list and an index past its end is not allowed.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("local only")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("local only")));
}

// Sets MORVIK_CLOUD_DIR while it lives.
class ScopedCloudDir {
public:
    // Must be constructed before the desks that are to use the folder, because a desk works out
    // its cloud folder in its constructor.
    explicit ScopedCloudDir(const QString& folder) {
        qputenv(EmbeddedCloudLayout::cloudDirVariable, folder.toLocal8Bit());
    }
    // Removes the variable instead of putting back an earlier value, so these objects are not
    // meant to be nested.
    ~ScopedCloudDir() { qunsetenv(EmbeddedCloudLayout::cloudDirVariable); }
    // A copy's destructor would clear the variable while the original still counts on it.
    ScopedCloudDir(const ScopedCloudDir&) = delete;
    ScopedCloudDir& operator=(const ScopedCloudDir&) = delete;
};

// Rules as the application hands them over: principals keep the school's students.
TenantAccessRuleTable studentRules() {
    TenantAccessRule students;
    students.collection = QStringLiteral("students");
    students.scopeField = QStringLiteral("schoolId");
    students.readPermissions = students.writePermissions = QStringList{QStringLiteral("studentManage")};
    // Teachers hold the same permission as principals. When a teacher of s2 is refused a student
    // of s1 below, the cause is therefore the schoolId scope and not a missing permission.
    return TenantAccessRuleTable{{students},
                                 {{QStringLiteral("principal"), {QStringLiteral("studentManage")}},
                                  {QStringLiteral("teacher"), {QStringLiteral("studentManage")}}}};
}

// One desk: a data folder with the embedded cloud the host would make for it.
struct Desk {
    // The document plugin gets the cloud folder the layout works out, which the environment
    // setting can move, while the cloud plugins get the data folder itself.
    explicit Desk(const QString& dataFolder)
        : documents(createEmbeddedDocumentDatabasePlugin(EmbeddedCloudLayout(dataFolder).cloudFolder)),
          plugins(createEmbeddedCloudPlugins(dataFolder, documents,
                                             {PasswordHashCost::fastestForTests(), {}, [](const QString&) {}})) {
        // Set before the test calls initialize(), so the rules are in place by the time the first
        // document is read or written.
        documents->setTenantAccessRules(studentRules());
    }

    // Uses EXPECT because ASSERT returns without a value and would not compile in a function that
    // returns one. The cloud must be initialised first, as the instance is dereferenced unchecked.
    Authentication* signIn(const QString& email, const QString& password) {
        Authentication* authentication = *plugins.authentication->instance();
        auto signedIn = authentication->signInWithEmailAndPassword(email, password);
        EXPECT_TRUE(signedIn) << signedIn.error().message().toStdString();
        return authentication;
    }
    DocumentDatabase database() { return *documents->database(); }

    // Must stay declared above plugins: members are initialised in declaration order, and the
    // initialiser of plugins uses this pointer.
    std::shared_ptr<DocumentDatabasePlugin> documents;
    EmbeddedCloudPlugins plugins;
};

// The permission bits as chmod writes them ("700").
QString modeOf(const QString& path) {
    // A missing path gives a word that matches no mode, so a failed comparison says what happened.
    if (!QFileInfo::exists(path)) return QStringLiteral("missing");
    // Qt keeps four bits for each class of user: owner from bit 12, current user from bit 8, group
    // from bit 4, others from bit 0. The current user's bits are left out because chmod has no
    // such digit. Owner read and write with nothing for group and others gives 6, 0, 0, so "600".
    const int permissions = static_cast<int>(QFileInfo(path).permissions());
    return QString::number((permissions >> 12) & 7) + QString::number((permissions >> 4) & 7) +
           QString::number(permissions & 7);
}

TEST(EmbeddedCloudFolder, TwoDataFoldersShareTheCloudTheSettingNamesAndKeepTheirOwnSessions) {
    testing::TemporaryFolder shared;
    testing::TemporaryFolder firstData;
    testing::TemporaryFolder secondData;
    const ScopedCloudDir setting(shared.path());

    Desk first(firstData.path());
    ASSERT_TRUE(first.plugins.cloud->initialize());
    EXPECT_EQ(first.plugins.cloud->layout().cloudFolder, QDir::cleanPath(shared.path()));
    auto service = *first.plugins.cloud->authenticationService();
    // Both accounts are made through the first desk alone and share one password; they differ in
    // role and school.
    for (const auto& [uid, email, role, school] : std::vector<std::tuple<QString, QString, QString, QString>>{
             {"principal-1", principalEmail, "principal", "s1"}, {"teacher-2", "teacher@two.in", "teacher", "s2"}})
        ASSERT_TRUE(service->createAccountWithProfile({uid, email, principalPassword, role, school, {}, {}, false}));
    first.signIn(principalEmail, principalPassword);
    // Allowed because the principal holds studentManage and the document's schoolId equals the
    // principal's school, s1.
    ASSERT_TRUE(first.database().collection("students").doc("st1").set({{"schoolId", "s1"}, {"name", "Asha"}}));

    // The second desk opens the same cloud: the same accounts and documents, under the same rules.
    Desk second(secondData.path());
    ASSERT_TRUE(second.plugins.cloud->initialize());
    // No account was created through this desk, so the sign-in works just because both desks use
    // the same account store.
    second.signIn(principalEmail, principalPassword);
    auto student = second.database().collection("students").doc("st1").get();
    ASSERT_TRUE(student) << student.error().message().toStdString();
    EXPECT_EQ(student->get("name").toText(), "Asha");
    // Replaces the principal on the second desk's default instance. The first desk must not
    // notice, which the uid checks below confirm.
    Authentication* other = second.signIn("teacher@two.in", principalPassword);
    auto refused = second.database().collection("students").doc("st1").get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code(), errorCodes::permissionDenied) << "another school's teacher reads nothing of s1";

    // Each desk keeps its own session: the first is still the principal's.
    EXPECT_EQ((*first.plugins.authentication->instance())->currentUser()->uid, "principal-1");
    EXPECT_EQ(other->currentUser()->uid, "teacher-2");
    // Session tokens stay under each data folder's own cloud folder even though the setting moved
    // the stores elsewhere. If they were shared, the teacher's sign-in would overwrite the
    // principal's session.
    EXPECT_TRUE(QFile::exists(firstData.filePath("cloud/session-default.token")));
    EXPECT_TRUE(QFile::exists(secondData.filePath("cloud/session-default.token")));
    EXPECT_TRUE(QFile::exists(shared.filePath(SqliteDocumentDatabase::fileName)));
    EXPECT_TRUE(QFile::exists(shared.filePath("auth.sqlite")));
    EXPECT_FALSE(QFile::exists(firstData.filePath("cloud/" + SqliteDocumentDatabase::fileName)));
    EXPECT_FALSE(QFile::exists(secondData.filePath("cloud/auth.sqlite")));
}

TEST(EmbeddedCloudFolder, WithoutTheSettingTheCloudIsInTheDataFolderAndOnlyItsOwnerReadsIt) {
    testing::TemporaryFolder data;
    Desk desk(data.path());
    ASSERT_TRUE(desk.plugins.cloud->initialize());
    const QString cloud = data.filePath("cloud");
    EXPECT_EQ(desk.plugins.cloud->layout().cloudFolder, cloud);
    // Each call of database() returns a handle by value, so the write on the next line counts on
    // the caller being shared between handles and not kept in this temporary one.
    desk.database().setCaller(serviceCallerIdentity());
    ASSERT_TRUE(desk.database().collection("students").doc("st1").set({{"schoolId", "s1"}}));
    ASSERT_TRUE(QFile::exists(cloud + "/documents.sqlite3-wal")) << "the journal is open while the store is";

    for (const QString& folder : {cloud, cloud + "/storage", cloud + "/storage-metadata"})
        EXPECT_EQ(modeOf(folder), "700") << folder.toStdString();
    // The journal files hold document and account data too, so they need the same mode as the
    // databases beside them.
    for (const QString& file : {cloud + "/documents.sqlite3", cloud + "/documents.sqlite3-wal",
                                cloud + "/documents.sqlite3-shm", cloud + "/auth.sqlite", cloud + "/auth.sqlite-wal"})
        EXPECT_EQ(modeOf(file), "600") << file.toStdString();
}

TEST(EmbeddedCloudFolder, AStoreLeftReadableByOthersIsMadePrivateWhenItOpens) {
    testing::TemporaryFolder cloud;
    {
        // The block closes the store again, so the later open meets existing files and cannot get
        // the right modes merely by creating them.
        auto opened = SqliteDocumentDatabase::open(cloud.path());
        ASSERT_TRUE(opened);
    }
    const QString file = cloud.filePath(SqliteDocumentDatabase::fileName);
    // Gives the file mode 644, and the next statement gives the folder 705. Opening must bring
    // these down to 600 and 700.
    ASSERT_TRUE(QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ReadOther));
    ASSERT_TRUE(QFile(cloud.path())
                    .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther));
    auto reopened = SqliteDocumentDatabase::open(cloud.path());
    ASSERT_TRUE(reopened) << reopened.error().message().toStdString();
    EXPECT_EQ(modeOf(file), "600");
    EXPECT_EQ(modeOf(cloud.path()), "700");
}

} // namespace
} // namespace morvik
