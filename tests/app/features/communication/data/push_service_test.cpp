/*
 * Drives a push service against an in-memory document database and a scripted push client, and
 * judges it by the documents it leaves, the lines it prints and the results it returns. One
 * fixture signs accounts in to an embedded cloud and covers start-up, token saving, topics and
 * incoming messages; the other hands a made-up user to the application's access rules and covers
 * sends, queued sends and broadcasts. In both, the service acts through a handle bound to the
 * user, while seeds and checks use a service identity, so a refusal comes from the behaviour being
 * tested. A manual clock and delay scheduler make timestamps exact and let delays run when a test
 * advances them.
 */
#include "app/features/communication/data/push_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"

#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/data/outbound_message_dto.h"

#include "cloud_core/embedded_cloud.h"
#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/push_messaging.h"
#include "support/app_rules_documents.h"
#include "support/console_capture.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace std::chrono_literals;

// A push client whose answers the test sets.
class FakePush final : public PushMessagingPlugin {
public:
    PlatformResult<PushAuthorizationStatus> requestPermission() override {
        // The count shows how far initialisation got: it stays 0 when the cloud app is missing or
        // push is switched off, and one initialised service adds 1.
        ++permissionRequests;
        return PushAuthorizationStatus::authorized;
    }
    PlatformResult<void> setForegroundPresentationOptions(bool, bool, bool) override { return {}; }
    PlatformResult<QString> getToken() override {
        // A test reaches the failure path by clearing the token; the code and text given here come
        // back in the service's console line.
        if (token.isEmpty()) return PlatformError(QStringLiteral("unavailable"), QStringLiteral("no token here"));
        return token;
    }
    PlatformResult<void> subscribeToTopic(const QString& topic) override {
        // The refusal comes before the topic is recorded, so `topics` lists the successful
        // subscriptions in the order they were made.
        if (topic == failingTopic) return PlatformError(QStringLiteral("unavailable"), QStringLiteral("offline"));
        topics << topic;
        return {};
    }
    PlatformResult<void> unsubscribeFromTopic(const QString&) override { return {}; }
    QStringList subscribedTopics() const override { return topics; }
    void setBackgroundMessageHandler(BackgroundHandler) override {}
    bool hasBackgroundMessageHandler() const override { return false; }
    // The message is handed out without being cleared, so it has to be set before the service is
    // initialised and would be given again to a second caller.
    std::optional<PushMessage> initialMessage() override { return startingMessage; }

    QString token = QStringLiteral("device-token-1");
    QString failingTopic;
    QStringList topics;
    std::optional<PushMessage> startingMessage;
    int permissionRequests = 0;
};

class PushServiceTest : public ::testing::Test {
protected:
    // Both accounts exist before a test body runs, so a test just picks which one to sign in. The
    // checks are EXPECT_TRUE because the ASSERT macros return from the function, which a
    // constructor does not allow.
    PushServiceTest() {
        EXPECT_TRUE(cloud.cloud->initialize());
        auto service = cloud.cloud->authenticationService();
        EXPECT_TRUE(service);
        EXPECT_TRUE((*service)->createAccountWithProfile({QStringLiteral("teacher-1"), email, password,
                                                          QStringLiteral("teacher"), QStringLiteral("s1"),
                                                          QStringLiteral("Asha"), QStringLiteral("Rao"), false}));
        // The superadmin's profile has a null string where the teacher's has s1, so this account
        // belongs to no school.
        EXPECT_TRUE((*service)->createAccountWithProfile({QStringLiteral("root-1"), rootEmail, password,
                                                          QStringLiteral("superadmin"), QString(),
                                                          QStringLiteral("Ravi"), QStringLiteral("Menon"), false}));
    }

    Authentication* auth() { return *cloud.authentication->instance(); }
    // The program's handle, acting for whoever is signed in.
    DocumentDatabase database() { return *documents->database(); }
    // Seeds and checks pass the isolation rules as the cloud's own services do.
    DocumentDatabase platformDb() { return DocumentDatabase(backend, serviceCallerIdentity()); }
    void signIn(const QString& account) { ASSERT_TRUE(auth()->signInWithEmailAndPassword(account, password)); }
    void signIn() { signIn(email); }

    // Builds a new, uninitialised service over the fixture's shared push client, so permission
    // counts and topics add up across services. The cloud state, the user and the database are
    // passed as callbacks and looked up when the service asks, which lets a test flip `cloudUp` or
    // sign in later. The callbacks capture the fixture and the clock and delays are raw pointers,
    // so the service must not outlive the test.
    std::unique_ptr<PushService> makeService() {
        PushServiceClients clients;
        clients.push = push;
        clients.cloudAppExists = [this] { return cloudUp; };
        clients.authentication = [this] { return auth(); };
        clients.database = [this] { return std::make_shared<DocumentDatabase>(database()); };
        clients.clock = &clock;
        clients.delays = &delays;
        return std::make_unique<PushService>(std::move(clients));
    }

    // Reads the whole collection with the service identity, so an empty result means that nothing
    // was stored for anyone, not that the signed-in user may not see it.
    std::vector<DocumentSnapshot> notifications() {
        auto snapshot = platformDb().collection(QStringLiteral("notifications")).get();
        EXPECT_TRUE(snapshot);
        return snapshot->documents();
    }

    const QString email = QStringLiteral("asha@alpha.school");
    const QString rootEmail = QStringLiteral("ravi@platform.example");
    const QString password = QStringLiteral("chalk and board");
    // Members are built in the order they are declared, and later ones use earlier ones: `delays`
    // takes the clock, `documents` the backend, and `cloud` both the folder and `documents`.
    // Moving one above what it uses would pass on an object that is not built yet.
    morvik::testing::ConsoleCapture console;
    morvik::testing::TemporaryFolder folder;
    // The fixed start appears in stored records as the text 2026-06-01T09:00:00.000.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler delays{&clock};
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<DocumentDatabasePlugin> documents = morvik::testing::memoryDocumentsWithAppRules(backend);
    // GoogleTest builds a new fixture for each test and the constructor creates two accounts each
    // time, so the cheapest password hash keeps the suite quick.
    EmbeddedCloudPlugins cloud = createEmbeddedCloudPlugins(
        folder.path(), documents, {PasswordHashCost::fastestForTests(), {}, [](const QString&) {}});
    std::shared_ptr<FakePush> push = std::make_shared<FakePush>();
    bool cloudUp = true;
};

TEST_F(PushServiceTest, InitialisesOnceAndStoresTheTokenOfTheSignedInUser) {
    signIn();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    // The repeated call has to stop before the permission request; otherwise the count checked
    // below would be 2.
    service->initialize([](const PushMessage&) {});

    EXPECT_TRUE(service->isInitialized());
    EXPECT_EQ(service->currentToken(), QStringLiteral("device-token-1"));
    EXPECT_EQ(push->permissionRequests, 1);
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] permission=authorized")) >= 0));
    const auto uid = auth()->currentUser()->uid;
    // The token is itself the document's id below the user, so saving the same token again hits
    // the same document and another token gets its own.
    auto token =
        platformDb().documentAt(QStringLiteral("users/") + uid + QStringLiteral("/tokens/device-token-1")).get();
    ASSERT_TRUE(token && token->exists());
    // The running platform's label: "linux" on this build machine.
    EXPECT_EQ(token->data().value(QStringLiteral("platform")).toText(), runningPlatformLabel());
#ifdef Q_OS_LINUX
    EXPECT_EQ(token->data().value(QStringLiteral("platform")).toText(), QStringLiteral("linux"));
#endif
    // Initialisation is given no role, so none is stored. Role and school come in through
    // saveTokenToDatabase, which the next test uses.
    EXPECT_TRUE(token->data().value(QStringLiteral("role")).isNull());
    // The token is also kept on the user's own document, as a single value next to the per-token
    // documents.
    auto user = platformDb().documentAt(QStringLiteral("users/") + uid).get();
    EXPECT_EQ(user->data().value(QStringLiteral("fcmToken")).toText(), QStringLiteral("device-token-1"));
}

// A refreshed token is saved without role and school, also over the same token that a sign-in binding
// saved with them, until the next binding saves them again.
TEST_F(PushServiceTest, ATokenRefreshStoresNullRoleAndSchool) {
    signIn();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    // Stands in for the sign-in binding. It writes to the document that initialisation has just
    // created, now with a role and school, so that the first round of the loop below has something
    // to overwrite.
    service->saveTokenToDatabase(QStringLiteral("device-token-1"), QStringLiteral("teacher"), QStringLiteral("s1"));
    const QString tokens = QStringLiteral("users/") + auth()->currentUser()->uid + QStringLiteral("/tokens/");
    const auto bound = platformDb().documentAt(tokens + QStringLiteral("device-token-1")).get();
    ASSERT_TRUE(bound && bound->exists());
    ASSERT_EQ(bound->data().value(QStringLiteral("role")).toText(), QStringLiteral("teacher"));

    // The first round repeats the token that is already bound and must blank its role and school;
    // the second brings a new token, whose document does not exist yet.
    for (const QString& refreshed : {QStringLiteral("device-token-1"), QStringLiteral("device-token-2")}) {
        // No event loop runs between the signal and the reads that follow, so the service has to
        // have saved the token by the time the emit returns.
        Q_EMIT push->tokenRefreshed(refreshed);
        EXPECT_EQ(service->currentToken(), refreshed);
        const auto token = platformDb().documentAt(tokens + refreshed).get();
        ASSERT_TRUE(token && token->exists()) << refreshed.toStdString();
        EXPECT_TRUE(token->data().value(QStringLiteral("role")).isNull()) << refreshed.toStdString();
        EXPECT_TRUE(token->data().value(QStringLiteral("schoolId")).isNull()) << refreshed.toStdString();
    }
    const auto user = platformDb().documentAt(QStringLiteral("users/") + auth()->currentUser()->uid).get();
    // The single value on the user follows the latest refresh, here the second token.
    EXPECT_EQ(user->data().value(QStringLiteral("fcmToken")).toText(), QStringLiteral("device-token-2"));
}

TEST_F(PushServiceTest, StaysUninitialisedWithoutACloudAppAndRetriesLater) {
    cloudUp = false;
    auto service = makeService();
    // Without a cloud app the call has to end before it asks for permission and must leave the
    // service uninitialised. That flag is what lets the later call on the same service go through
    // once the app is there.
    service->initialize([](const PushMessage&) {});
    EXPECT_FALSE(service->isInitialized());
    EXPECT_EQ(push->permissionRequests, 0);

    cloudUp = true;
    service->initialize([](const PushMessage&) {});
    EXPECT_TRUE(service->isInitialized());
}

TEST_F(PushServiceTest, AGlobalConfigurationSwitchesPushOffButASchoolOneDoesNot) {
    signIn(rootEmail);
    // A document under a school's id must not affect initialisation: push is still set up, and the
    // permission count reaches 1.
    ASSERT_TRUE(platformDb()
                    .collection(QStringLiteral("communication_config"))
                    .doc(QStringLiteral("s1"))
                    .set(DocumentMap{{QStringLiteral("fcm"), DocumentMap{{QStringLiteral("enabled"), false}}}}));
    auto schoolOnly = makeService();
    schoolOnly->initialize([](const PushMessage&) {});
    EXPECT_EQ(push->permissionRequests, 1);

    ASSERT_TRUE(platformDb()
                    .collection(QStringLiteral("communication_config"))
                    .doc(QStringLiteral("global"))
                    .set(DocumentMap{{QStringLiteral("fcm"), DocumentMap{{QStringLiteral("enabled"), false}}}}));
    // The first service is already initialised and would return early, so the global switch needs
    // a new one. The count then stays at 1, the request made by the first service.
    auto switchedOff = makeService();
    switchedOff->initialize([](const PushMessage&) {});
    // Being switched off counts as initialised, in contrast to a missing cloud app, which leaves
    // the flag false.
    EXPECT_TRUE(switchedOff->isInitialized());
    EXPECT_EQ(push->permissionRequests, 1);
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] disabled via communication_config")) >= 0));
}

// Every signed-in user reads the global configuration, so it switches push off for a school's staff too.
TEST_F(PushServiceTest, AGlobalConfigurationSwitchesPushOffForASchoolUser) {
    // The setting can be written before anyone signs in because this handle carries the service
    // identity. It has to be there before initialize, which reads it.
    ASSERT_TRUE(platformDb()
                    .collection(QStringLiteral("communication_config"))
                    .doc(QStringLiteral("global"))
                    .set(DocumentMap{{QStringLiteral("fcm"), DocumentMap{{QStringLiteral("enabled"), false}}}}));
    signIn();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    EXPECT_TRUE(service->isInitialized());
    EXPECT_EQ(push->permissionRequests, 0);
}

TEST_F(PushServiceTest, WithoutATokenNothingIsStored) {
    signIn();
    // Clearing the token makes the fake's getToken fail. Initialisation still completes: the flag
    // is set, no current token is kept, and the failure goes to the console.
    push->token.clear();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    EXPECT_TRUE(service->isInitialized());
    EXPECT_FALSE(service->currentToken());
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] getToken failed: unavailable: no token here")) >= 0));
}

// The expected topics are all_users, then role_ with the role, then, for a school that is neither
// missing nor empty, the prefix with the school and the same with the role added. The prefix is
// "school" unless the school's configuration sets one: alpha, s1 and teacher give alpha_s1 and
// alpha_s1_teacher.
TEST_F(PushServiceTest, SubscribesTopicsByRoleAndSchool) {
    struct Case {
        const char* name;
        std::optional<QString> schoolId;
        QString configuredPrefix;
        QStringList expected;
        // The role comes last and has a default, so that a case for a teacher can leave it out.
        QString role = QStringLiteral("teacher");
    };
    // The order of the cases matters, because the database is not reset between them. The default
    // prefix has to be tried before the next case stores "alpha" for s1. The last case finds that
    // same configuration and still expects "school", and as the signed-in account stays the
    // teacher, the difference follows from the role passed in.
    const std::vector<Case> cases{
        {"no school", std::nullopt, {}, {"all_users", "role_teacher"}},
        {"empty school", QString(), {}, {"all_users", "role_teacher"}},
        {"default prefix", QStringLiteral("s1"), {}, {"all_users", "role_teacher", "school_s1", "school_s1_teacher"}},
        {"school prefix",
         QStringLiteral("s1"),
         QStringLiteral("alpha"),
         {"all_users", "role_teacher", "alpha_s1", "alpha_s1_teacher"}},
        {"a family's, by the global defaults",
         QStringLiteral("s1"),
         QStringLiteral("alpha"),
         {"all_users", "role_parent", "school_s1", "school_s1_parent"},
         QStringLiteral("parent")},
    };
    signIn();
    for (const Case& c : cases) {
        // A case with a prefix must also have a school, since the school's id names the
        // configuration document and is dereferenced here.
        if (!c.configuredPrefix.isEmpty()) {
            ASSERT_TRUE(platformDb()
                            .collection(QStringLiteral("communication_config"))
                            .doc(*c.schoolId)
                            .set(DocumentMap{{QStringLiteral("schoolId"), *c.schoolId},
                                             {QStringLiteral("fcm"),
                                              DocumentMap{{QStringLiteral("topicPrefix"), c.configuredPrefix}}}}));
        }
        // The fake is shared by the services of all rounds, so topics left from the previous case
        // would otherwise be counted again.
        push->topics.clear();
        makeService()->subscribeForUser(c.role, c.schoolId);
        EXPECT_EQ(push->topics, c.expected) << c.name;
    }
}

TEST_F(PushServiceTest, TheFirstFailingTopicEndsTheSubscription) {
    // The refused topic is the second of the four that a teacher of s1 gets. The one before it
    // stays subscribed, and the two school topics after it must not be tried.
    push->failingTopic = QStringLiteral("role_teacher");
    makeService()->subscribeForUser(QStringLiteral("teacher"), QStringLiteral("s1"));
    EXPECT_EQ(push->topics, QStringList{QStringLiteral("all_users")});
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] subscribe failed: unavailable: offline")) >= 0));
}

TEST_F(PushServiceTest, AForegroundMessageBecomesAnInAppNotificationOfTheSignedInUser) {
    signIn();
    auto service = makeService();
    QStringList foreground;
    service->initialize([](const PushMessage&) {}, [&](const PushMessage& m) { foreground << m.messageId; });
    // Retried initialisations never attach a second listener.
    service->initialize([](const PushMessage&) {});

    // The first message has no title or body, so the record falls back to the title "Notification"
    // and an empty text; its type sets both the category, Warning, and the notification type. The
    // second has texts but no type, which gives Info and general.
    Q_EMIT push->messageReceived(
        PushMessage{QStringLiteral("m1"), {}, {}, {{QStringLiteral("type"), QStringLiteral("feeReminder")}}});
    Q_EMIT push->messageReceived(
        PushMessage{QStringLiteral("m2"), QStringLiteral("Sports day"), QStringLiteral("Friday"), {}});

    const auto stored = notifications();
    // One record for each message also covers the repeated initialize above: a second listener
    // would handle each message again.
    ASSERT_EQ(stored.size(), 2u);
    // Records are looked up by message id, so the test does not depend on the order in which the
    // collection returns them.
    std::map<QString, DocumentMap> byMessage;
    for (const auto& doc : stored)
        byMessage[doc.data().value(QStringLiteral("fcmMessageId")).toText()] = doc.data();
    EXPECT_EQ(byMessage[QStringLiteral("m1")].value(QStringLiteral("title")).toText(), QStringLiteral("Notification"));
    EXPECT_EQ(byMessage[QStringLiteral("m1")].value(QStringLiteral("message")).toText(), QString());
    EXPECT_EQ(byMessage[QStringLiteral("m1")].value(QStringLiteral("category")).toText(), QStringLiteral("Warning"));
    EXPECT_EQ(byMessage[QStringLiteral("m1")].value(QStringLiteral("notificationType")).toText(),
              QStringLiteral("feeReminder"));
    EXPECT_EQ(byMessage[QStringLiteral("m2")].value(QStringLiteral("category")).toText(), QStringLiteral("Info"));
    EXPECT_EQ(byMessage[QStringLiteral("m2")].value(QStringLiteral("notificationType")).toText(),
              QStringLiteral("general"));
    EXPECT_EQ(byMessage[QStringLiteral("m2")].value(QStringLiteral("userId")).toText(), auth()->currentUser()->uid);
    EXPECT_EQ(byMessage[QStringLiteral("m2")].value(QStringLiteral("isRead")).toBool(), false);
    // The time is stored as text with milliseconds, taken from the fixture's clock, which this
    // test does not advance.
    EXPECT_EQ(byMessage[QStringLiteral("m2")].value(QStringLiteral("timestamp")).toText(),
              QStringLiteral("2026-06-01T09:00:00.000"));
    // The foreground callback given to the first initialize stays in use after the second call,
    // which passes none.
    EXPECT_EQ(foreground, (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

TEST_F(PushServiceTest, NoMessageIsStoredWithoutASignedInUser) {
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    // The service is initialised and receives the message, but there is no user whose id could go
    // into the record, so it has to drop it.
    Q_EMIT push->messageReceived(PushMessage{QStringLiteral("m1"), QStringLiteral("Hello"), {}, {}});
    EXPECT_TRUE(notifications().empty());
}

TEST_F(PushServiceTest, OpenedMessagesAndTheStartingMessageReachTheOpenCallback) {
    // Has to be set before initialize, during which the service asks the client for the message
    // that started the app.
    push->startingMessage = PushMessage{QStringLiteral("start"), {}, {}, {}};
    auto service = makeService();
    QStringList opened;
    service->initialize([&](const PushMessage& m) { opened << m.messageId; });
    // The starting message is held back for exactly 600 ms: it is not delivered during initialize,
    // nor at 599 ms, but one millisecond later. This pins both the delay and its use of the
    // injected scheduler.
    EXPECT_TRUE(opened.isEmpty());
    delays.advance(599ms);
    EXPECT_TRUE(opened.isEmpty());
    delays.advance(1ms);
    EXPECT_EQ(opened, QStringList{QStringLiteral("start")});

    // A message opened while the app runs reaches the same callback at once, with no delay to
    // advance. The console prefix tells the two ways apart.
    Q_EMIT push->messageOpened(PushMessage{QStringLiteral("tap"), {}, {}, {}});
    EXPECT_EQ(opened, (QStringList{QStringLiteral("start"), QStringLiteral("tap")}));
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM:terminated-open] start")) >= 0));
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM:opened] tap")) >= 0));
}

// Pushes sent by a user of school s1 under the application's access rules, to the student st1 of s1 and
// the student st2 of s2.
class PushSendingTest : public ::testing::Test {
protected:
    // The user is handed straight to the access rules, so it needs no account or sign-in. Pass
    // std::nullopt for a sender without a school, as the platform's broadcast case does.
    static AppUser sender(UserRole role, std::optional<QString> schoolId = QStringLiteral("s1")) {
        AppUser user;
        user.uid = QStringLiteral("sender-1");
        user.role = role;
        user.schoolId = std::move(schoolId);
        return user;
    }

    // Each call makes a separate set of documents, so the cases of a loop do not see each other's
    // records. The two students are written with the service identity, outside the sender's
    // rights; st2 of school s2 is there for a send that the rules have to refuse.
    std::unique_ptr<morvik::testing::RuledDocuments> documentsOf(const AppUser& user) {
        auto documents = std::make_unique<morvik::testing::RuledDocuments>(user);
        for (const auto& [uid, school] : {std::pair{"st1", "s1"}, std::pair{"st2", "s2"}}) {
            EXPECT_TRUE(documents->service()
                            .collection(QStringLiteral("users"))
                            .doc(QString::fromLatin1(uid))
                            .set(DocumentMap{{QStringLiteral("role"), QStringLiteral("student")},
                                             {QStringLiteral("schoolId"), QString::fromLatin1(school)}}));
        }
        return documents;
    }

    // Sets no push client, authentication or cloud check, because sending and broadcasting are
    // tested here purely as database writes. The user's handle is taken once and captured, so
    // everything the service does runs under that user's rights. The service points to the
    // fixture's clock and delays and must not outlive them.
    std::unique_ptr<PushService> serviceOver(const morvik::testing::RuledDocuments& documents) {
        PushServiceClients clients;
        clients.database = [database = documents.asSignedInUser()] { return database; };
        clients.clock = &clock;
        clients.delays = &delays;
        return std::make_unique<PushService>(std::move(clients));
    }

    // A failed read is recorded as a test failure and gives an empty list, so the caller can go on
    // without touching a missing snapshot.
    static std::vector<DocumentSnapshot> stored(const morvik::testing::RuledDocuments& documents,
                                                const QString& collection) {
        auto snapshot = documents.service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>{};
    }

    // Without keys the caller has to take the record's id from the result; with keys the ids are
    // known beforehand.
    SendResult sendFeeReminder(PushService& service, const QString& userId, const PushSendKeys& keys = {}) {
        return service.sendToUser(userId, QStringLiteral("Fee due"), QStringLiteral("Term 2 fees are due"),
                                  CommunicationCategory::feeReminder, QStringLiteral("s1"), feeData, keys);
    }

    // Holds a text and a number, so comparing it after the way through the database also checks
    // that value types survive.
    const Json feeData = Json{{"feeId", "f1"}, {"amount", 1500}};
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler delays{&clock};
};

TEST_F(PushSendingTest, SendToUserWritesTheRecordThenItsLogEntry) {
    const auto documents = documentsOf(sender(UserRole::schoolAdmin));
    // The service is a temporary that is destroyed at the end of this statement, so both writes
    // have to be finished when sendToUser returns.
    const SendResult result = sendFeeReminder(*serviceOver(*documents), QStringLiteral("st1"));

    const auto records = stored(*documents, QStringLiteral("notifications"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(result, SendResult::ok(records[0].id()));
    const DocumentMap& record = records[0].data();
    // List equality compares the order as well as the names, so adding, dropping or moving a field
    // of the record fails here.
    EXPECT_EQ(record.keys(), (QStringList{"userId", "title", "message", "category", "notificationType", "timestamp",
                                          "createdAt", "isRead", "isArchived", "schoolId", "data", "channel"}));
    EXPECT_EQ(record.value(QStringLiteral("userId")).toText(), QStringLiteral("st1"));
    EXPECT_EQ(record.value(QStringLiteral("title")).toText(), QStringLiteral("Fee due"));
    EXPECT_EQ(record.value(QStringLiteral("message")).toText(), QStringLiteral("Term 2 fees are due"));
    EXPECT_EQ(record.value(QStringLiteral("category")).toText(), QStringLiteral("Warning"));
    EXPECT_EQ(record.value(QStringLiteral("notificationType")).toText(), QStringLiteral("feeReminder"));
    // The record carries its time twice: as text from the manual clock, checked exactly, and as a
    // database timestamp in createdAt, of which just the type is checked.
    EXPECT_EQ(record.value(QStringLiteral("timestamp")).toText(), QStringLiteral("2026-06-01T09:00:00.000"));
    EXPECT_TRUE(record.value(QStringLiteral("createdAt")).isTimestamp());
    EXPECT_FALSE(record.value(QStringLiteral("isRead")).toBool());
    EXPECT_FALSE(record.value(QStringLiteral("isArchived")).toBool());
    EXPECT_EQ(record.value(QStringLiteral("schoolId")).toText(), QStringLiteral("s1"));
    EXPECT_EQ(documentMapToJson(record.value(QStringLiteral("data")).toMap()), feeData);
    EXPECT_EQ(record.value(QStringLiteral("channel")).toText(), QStringLiteral("fcm"));

    const auto entries = stored(*documents, QStringLiteral("communication_logs"));
    ASSERT_EQ(entries.size(), 1u);
    const auto entry = communicationLogFromDocument(entries[0], clock.now());
    ASSERT_TRUE(entry);
    CommunicationLog expected;
    expected.id = entries[0].id();
    expected.channel = CommunicationChannel::fcm;
    expected.category = CommunicationCategory::feeReminder;
    expected.status = DeliveryStatus::sent;
    expected.title = QStringLiteral("Fee due");
    expected.body = QStringLiteral("Term 2 fees are due");
    expected.createdAt = clock.now();
    expected.schoolId = QStringLiteral("s1");
    expected.userId = QStringLiteral("st1");
    // The log entry points back to the notification through this id, the same one that the send
    // returned.
    expected.providerMessageId = records[0].id();
    expected.attempts = 1;
    expected.metadata = feeData;
    EXPECT_EQ(*entry, expected);
}

// A write the rules refuse fails the send with its error; a record written before stays.
TEST_F(PushSendingTest, ARefusedWriteFailsTheSendAndKeepsWhatWasWritten) {
    struct Case {
        const char* name;
        UserRole role;
        QString addressee;
        // The number of notifications that remain after the failure, which shows which of the two
        // writes was refused.
        std::size_t records;
    };
    // The first send is refused at the notification, so nothing is stored. The second gets its
    // notification through and is refused at the log entry, so one record stays although the send
    // reports failure.
    const std::vector<Case> cases{
        {"a student of another school", UserRole::schoolAdmin, QStringLiteral("st2"), 0},
        {"a sender who may notify but not log", UserRole::accountant, QStringLiteral("st1"), 1},
    };
    for (const Case& c : cases) {
        const auto documents = documentsOf(sender(c.role));
        const SendResult result = sendFeeReminder(*serviceOver(*documents), c.addressee);
        EXPECT_FALSE(result.success) << c.name;
        EXPECT_FALSE(result.simulated) << c.name;
        EXPECT_TRUE(result.lastError && result.lastError->startsWith(QStringLiteral("permission-denied"))) << c.name;
        EXPECT_EQ(stored(*documents, QStringLiteral("notifications")).size(), c.records) << c.name;
        EXPECT_TRUE(stored(*documents, QStringLiteral("communication_logs")).empty()) << c.name;
    }
}

// A queue attempt's send repeated after its run ended keeps one record and one log entry under the
// attempt's keys, and reports the same record.
TEST_F(PushSendingTest, AQueuedSendIsWrittenOnceUnderItsKeys) {
    const auto documents = documentsOf(sender(UserRole::schoolAdmin));
    const auto service = serviceOver(*documents);
    // The first key becomes the id of the notification and the second that of the log entry. They
    // follow the pattern the queue uses: q_ with the item's id, and the item's id with the attempt
    // number, here attempt 2 of item1.
    const PushSendKeys keys{QStringLiteral("q_item1"), QStringLiteral("item1_2")};
    EXPECT_EQ(sendFeeReminder(*service, QStringLiteral("st1"), keys), SendResult::ok(QStringLiteral("q_item1")));
    clock.advanceSeconds(301);
    // The repeat comes from a new service and at a later time, so nothing held in memory can
    // recognise it; the fixed document ids have to keep it to one record and one entry.
    EXPECT_EQ(serviceOver(*documents)
                  ->sendToUser(QStringLiteral("st1"), QStringLiteral("Fee due"), QStringLiteral("Term 2 fees are due"),
                               CommunicationCategory::feeReminder, QStringLiteral("s1"), feeData, keys),
              SendResult::ok(QStringLiteral("q_item1")));

    const auto records = stored(*documents, QStringLiteral("notifications"));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id(), QStringLiteral("q_item1"));
    const auto entries = stored(*documents, QStringLiteral("communication_logs"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id(), QStringLiteral("item1_2"));
    EXPECT_EQ(entries[0].data().value(QStringLiteral("providerMessageId")).toText(), QStringLiteral("q_item1"));
}

// The queue over this push service, as the school's administrator: a push item reaches its user, and
// one whose run ended after its send and before its outcome was stored is finished by a later run, once
// the claim is stale, without a second record or log entry.
TEST_F(PushSendingTest, TheQueueSendsPushItemsOnceAlsoAfterALostRun) {
    const AppUser admin = sender(UserRole::schoolAdmin);
    const auto documents = documentsOf(admin);
    const std::shared_ptr<PushService> push = serviceOver(*documents);
    const DocumentDatabase asAdmin = *documents->asSignedInUser();
    // The queue, its log and the push service share one clock and act with the administrator's
    // rights. The null entries are not needed here because both queued messages are fcm.
    const CommunicationQueueService queue(
        CommunicationQueueDeps{asAdmin, std::make_shared<CommunicationConfigRepository>(asAdmin),
                               std::make_shared<CommunicationLogRepository>(asAdmin, clock), push, nullptr, nullptr,
                               nullptr, &clock, admin, QStringLiteral("s1")});
    OutboundMessage message;
    message.channel = CommunicationChannel::fcm;
    message.title = QStringLiteral("Results");
    message.body = QStringLiteral("Term 1 results are out");
    message.schoolId = QStringLiteral("s1");
    message.userId = QStringLiteral("st1");
    const QString lost = queue.enqueue(message).value();
    clock.advanceSeconds(1);
    const QString fresh = queue.enqueue(message).value();

    // The lost run claimed its item as attempt 1 and sent it.
    const DocumentReference lostItem = documents->service().collection(QStringLiteral("communication_queue")).doc(lost);
    // Puts the item by hand into the state a run leaves behind when it ends midway: claimed,
    // counted as attempt 1, with no outcome. The service identity is used to write it.
    ASSERT_TRUE(lostItem.update(DocumentMap{{QStringLiteral("status"), QStringLiteral("processing")},
                                            {QStringLiteral("attempts"), 1},
                                            {QStringLiteral("claimedAt"), Timestamp::fromDateTime(clock.now())}}));
    // These must be the same ids the queue forms for attempt 1 of this item; with others, the
    // later run would add a second record and entry.
    ASSERT_TRUE(push->sendToUser(QStringLiteral("st1"), message.title, message.body, message.category, message.schoolId,
                                 message.data, PushSendKeys{QStringLiteral("q_") + lost, lost + QStringLiteral("_1")})
                    .success);
    // After 301 seconds the abandoned claim counts as stale, so the run takes up both items: the
    // one never tried and the lost one.
    clock.advanceSeconds(301);
    EXPECT_EQ(queue.processDue(), 2);

    QStringList records;
    for (const DocumentSnapshot& record : stored(*documents, QStringLiteral("notifications")))
        records << record.id() + u':' + record.data().value(QStringLiteral("userId")).toText();
    // The ids are generated, so neither their values nor their order is known beforehand; both
    // lists are sorted before they are compared.
    QStringList expectedRecords{"q_" + fresh + ":st1", "q_" + lost + ":st1"};
    records.sort();
    expectedRecords.sort();
    EXPECT_EQ(records, expectedRecords);
    QStringList entries;
    for (const DocumentSnapshot& entry : stored(*documents, QStringLiteral("communication_logs")))
        entries << entry.id();
    // The lost item is finished under its old attempt number. Had the later run counted a second
    // attempt, its entry would end in _2 and there would be three entries.
    QStringList expectedEntries{fresh + "_1", lost + "_1"};
    entries.sort();
    expectedEntries.sort();
    EXPECT_EQ(entries, expectedEntries);
    for (const QString& id : {lost, fresh}) {
        const auto item = queuedMessageFromDocument(
            documents->service().collection(QStringLiteral("communication_queue")).doc(id).get().value(), clock.now());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->status, DeliveryStatus::sent) << id.toStdString();
        // The attempt stored by the lost run is not counted again, so both items end with 1.
        EXPECT_EQ(item->attempts, 1) << id.toStdString();
        EXPECT_EQ(item->providerMessageId, QStringLiteral("q_") + id);
    }
}

// The broadcast is an ordinary queue item with the audience at the top as well, and no addressee.
TEST_F(PushSendingTest, EnqueueBroadcastWritesTheBroadcastQueueDocument) {
    struct Case {
        const char* name;
        AppUser user;
        std::optional<QString> schoolId;
    };
    const std::vector<Case> cases{
        {"a school's", sender(UserRole::schoolAdmin), QStringLiteral("s1")},
        {"the platform's, without a school", sender(UserRole::superAdmin, std::nullopt), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto documents = documentsOf(c.user);
        const SendResult result =
            serviceOver(*documents)
                ->enqueueBroadcast(CommunicationAudience::parent, QStringLiteral("Sports day"),
                                   QStringLiteral("Friday at 9"), CommunicationCategory::announcement, c.schoolId,
                                   Json{{"eventId", "e1"}});

        const auto items = stored(*documents, QStringLiteral("communication_queue"));
        ASSERT_EQ(items.size(), 1u) << c.name;
        EXPECT_EQ(result, SendResult::ok(items[0].id())) << c.name;
        const DocumentMap& item = items[0].data();
        Json message{{"id", toStd(items[0].id())},
                     {"channel", "fcm"},
                     {"category", "announcement"},
                     {"title", "Sports day"},
                     {"body", "Friday at 9"}};
        // The top-level keys are compared in order. The school stands between the attempts and the
        // channel, and for a platform broadcast it is left out altogether, not stored as null.
        QStringList keys{"message", "status", "createdAt", "attempts"};
        if (c.schoolId) {
            message["schoolId"] = "s1";
            keys << "schoolId";
        }
        message["audience"] = "parent";
        message["variables"] = Json::object();
        message["data"] = Json{{"eventId", "e1"}};
        // enqueueBroadcast takes neither a priority nor a retry limit, so these are the values
        // that every broadcast here is queued with.
        message["priority"] = 0;
        message["maxRetries"] = 3;
        keys << "channel"
             << "category"
             << "audience";
        EXPECT_EQ(item.keys(), keys) << c.name;
        // The whole message is compared, so an addressee or a null school in it would fail the
        // test.
        EXPECT_EQ(documentMapToJson(item.value(QStringLiteral("message")).toMap()), message) << c.name;
        EXPECT_EQ(item.value(QStringLiteral("status")).toText(), QStringLiteral("queued")) << c.name;
        EXPECT_TRUE(item.value(QStringLiteral("createdAt")).isTimestamp()) << c.name;
        EXPECT_EQ(item.value(QStringLiteral("attempts")).toInteger(), 0) << c.name;
        EXPECT_EQ(item.value(QStringLiteral("channel")).toText(), QStringLiteral("fcm")) << c.name;
        EXPECT_EQ(item.value(QStringLiteral("category")).toText(), QStringLiteral("announcement")) << c.name;
        EXPECT_EQ(item.value(QStringLiteral("audience")).toText(), QStringLiteral("parent")) << c.name;
    }
}

TEST_F(PushSendingTest, OnlyTheSchoolsSendersQueueItsBroadcasts) {
    struct Case {
        const char* name;
        UserRole role;
        // The school the broadcast is meant for. The sender belongs to s1 in each case, so s2 and
        // no school at all both go beyond a school sender's rights.
        std::optional<QString> schoolId;
        bool queued;
    };
    const std::vector<Case> cases{
        {"a teacher, for their school", UserRole::teacher, QStringLiteral("s1"), true},
        {"an accountant, who sends no messages", UserRole::accountant, QStringLiteral("s1"), false},
        {"an administrator, for another school", UserRole::schoolAdmin, QStringLiteral("s2"), false},
        {"an administrator, without a school", UserRole::schoolAdmin, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto documents = documentsOf(sender(c.role));
        const SendResult result =
            serviceOver(*documents)
                ->enqueueBroadcast(CommunicationAudience::all, QStringLiteral("Closed"), QStringLiteral("Rain"),
                                   CommunicationCategory::emergencyNotice, c.schoolId, Json::object());
        EXPECT_EQ(result.success, c.queued) << c.name;
        // A refused broadcast must leave no queue item behind, besides reporting failure.
        EXPECT_EQ(stored(*documents, QStringLiteral("communication_queue")).size(), c.queued ? 1u : 0u) << c.name;
    }
}

} // namespace
} // namespace morvik
