#include "app/features/communication/data/push_service.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/enterprise/enterprise_platform_bootstrap.h"

#include "cloud_core/embedded_cloud.h"
#include "document_database/document_database_plugins.h"
#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/document_database.h"
#include "morvik/platform/push_messaging.h"
#include "support/app_rules_documents.h"
#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace std::chrono_literals;

// A push client whose answers the test sets.
class FakePush final : public PushMessagingPlugin {
public:
    PlatformResult<PushAuthorizationStatus> requestPermission() override {
        ++permissionRequests;
        return PushAuthorizationStatus::authorized;
    }
    PlatformResult<void> setForegroundPresentationOptions(bool, bool, bool) override { return {}; }
    PlatformResult<QString> getToken() override {
        if (token.isEmpty()) return PlatformError(QStringLiteral("unavailable"), QStringLiteral("no token here"));
        return token;
    }
    PlatformResult<void> subscribeToTopic(const QString& topic) override {
        if (topic == failingTopic) return PlatformError(QStringLiteral("unavailable"), QStringLiteral("offline"));
        topics << topic;
        return {};
    }
    PlatformResult<void> unsubscribeFromTopic(const QString&) override { return {}; }
    QStringList subscribedTopics() const override { return topics; }
    void setBackgroundMessageHandler(BackgroundHandler) override {}
    bool hasBackgroundMessageHandler() const override { return false; }
    std::optional<PushMessage> initialMessage() override { return startingMessage; }

    QString token = QStringLiteral("device-token-1");
    QString failingTopic;
    QStringList topics;
    std::optional<PushMessage> startingMessage;
    int permissionRequests = 0;
};

class PushServiceTest : public ::testing::Test {
protected:
    PushServiceTest() {
        EXPECT_TRUE(cloud.cloud->initialize());
        auto service = cloud.cloud->authenticationService();
        EXPECT_TRUE(service);
        EXPECT_TRUE((*service)->createAccountWithProfile({QStringLiteral("teacher-1"), email, password,
                                                          QStringLiteral("teacher"), QStringLiteral("s1"),
                                                          QStringLiteral("Asha"), QStringLiteral("Rao"), false}));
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

    std::vector<DocumentSnapshot> notifications() {
        auto snapshot = platformDb().collection(QStringLiteral("notifications")).get();
        EXPECT_TRUE(snapshot);
        return snapshot->documents();
    }

    const QString email = QStringLiteral("asha@alpha.school");
    const QString rootEmail = QStringLiteral("ravi@platform.example");
    const QString password = QStringLiteral("chalk and board");
    morvik::testing::ConsoleCapture console;
    morvik::testing::TemporaryFolder folder;
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    ManualDelayScheduler delays{&clock};
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    std::shared_ptr<DocumentDatabasePlugin> documents = morvik::testing::memoryDocumentsWithAppRules(backend);
    EmbeddedCloudPlugins cloud = createEmbeddedCloudPlugins(
        folder.path(), documents, {PasswordHashCost::fastestForTests(), {}, [](const QString&) {}});
    std::shared_ptr<FakePush> push = std::make_shared<FakePush>();
    bool cloudUp = true;
};

TEST_F(PushServiceTest, InitialisesOnceAndStoresTheTokenOfTheSignedInUser) {
    signIn();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    service->initialize([](const PushMessage&) {});

    EXPECT_TRUE(service->isInitialized());
    EXPECT_EQ(service->currentToken(), QStringLiteral("device-token-1"));
    EXPECT_EQ(push->permissionRequests, 1);
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] permission=authorized")) >= 0));
    const auto uid = auth()->currentUser()->uid;
    auto token =
        platformDb().documentAt(QStringLiteral("users/") + uid + QStringLiteral("/tokens/device-token-1")).get();
    ASSERT_TRUE(token && token->exists());
    // The running platform's label: "linux" on this build machine.
    EXPECT_EQ(token->data().value(QStringLiteral("platform")).toText(), runningPlatformLabel());
#ifdef Q_OS_LINUX
    EXPECT_EQ(token->data().value(QStringLiteral("platform")).toText(), QStringLiteral("linux"));
#endif
    EXPECT_TRUE(token->data().value(QStringLiteral("role")).isNull());
    auto user = platformDb().documentAt(QStringLiteral("users/") + uid).get();
    EXPECT_EQ(user->data().value(QStringLiteral("fcmToken")).toText(), QStringLiteral("device-token-1"));
}

// A refreshed token is saved without role and school, also over the same token that a sign-in binding
// saved with them, until the next binding saves them again.
TEST_F(PushServiceTest, ATokenRefreshStoresNullRoleAndSchool) {
    signIn();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    service->saveTokenToDatabase(QStringLiteral("device-token-1"), QStringLiteral("teacher"), QStringLiteral("s1"));
    const QString tokens = QStringLiteral("users/") + auth()->currentUser()->uid + QStringLiteral("/tokens/");
    const auto bound = platformDb().documentAt(tokens + QStringLiteral("device-token-1")).get();
    ASSERT_TRUE(bound && bound->exists());
    ASSERT_EQ(bound->data().value(QStringLiteral("role")).toText(), QStringLiteral("teacher"));

    for (const QString& refreshed : {QStringLiteral("device-token-1"), QStringLiteral("device-token-2")}) {
        Q_EMIT push->tokenRefreshed(refreshed);
        EXPECT_EQ(service->currentToken(), refreshed);
        const auto token = platformDb().documentAt(tokens + refreshed).get();
        ASSERT_TRUE(token && token->exists()) << refreshed.toStdString();
        EXPECT_TRUE(token->data().value(QStringLiteral("role")).isNull()) << refreshed.toStdString();
        EXPECT_TRUE(token->data().value(QStringLiteral("schoolId")).isNull()) << refreshed.toStdString();
    }
    const auto user = platformDb().documentAt(QStringLiteral("users/") + auth()->currentUser()->uid).get();
    EXPECT_EQ(user->data().value(QStringLiteral("fcmToken")).toText(), QStringLiteral("device-token-2"));
}

TEST_F(PushServiceTest, StaysUninitialisedWithoutACloudAppAndRetriesLater) {
    cloudUp = false;
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    EXPECT_FALSE(service->isInitialized());
    EXPECT_EQ(push->permissionRequests, 0);

    cloudUp = true;
    service->initialize([](const PushMessage&) {});
    EXPECT_TRUE(service->isInitialized());
}

// Only the platform reads the global configuration; for anyone else it is unreadable and push stays on.
TEST_F(PushServiceTest, AGlobalConfigurationSwitchesPushOffButASchoolOneDoesNot) {
    signIn(rootEmail);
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
    auto switchedOff = makeService();
    switchedOff->initialize([](const PushMessage&) {});
    EXPECT_TRUE(switchedOff->isInitialized());
    EXPECT_EQ(push->permissionRequests, 1);
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] disabled via communication_config")) >= 0));
}

TEST_F(PushServiceTest, WithoutATokenNothingIsStored) {
    signIn();
    push->token.clear();
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    EXPECT_TRUE(service->isInitialized());
    EXPECT_FALSE(service->currentToken());
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM] getToken failed: unavailable: no token here")) >= 0));
}

TEST_F(PushServiceTest, SubscribesTopicsByRoleAndSchool) {
    struct Case {
        const char* name;
        std::optional<QString> schoolId;
        QString configuredPrefix;
        QStringList expected;
        QString role = QStringLiteral("teacher");
    };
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
        if (!c.configuredPrefix.isEmpty()) {
            ASSERT_TRUE(platformDb()
                            .collection(QStringLiteral("communication_config"))
                            .doc(*c.schoolId)
                            .set(DocumentMap{{QStringLiteral("schoolId"), *c.schoolId},
                                             {QStringLiteral("fcm"),
                                              DocumentMap{{QStringLiteral("topicPrefix"), c.configuredPrefix}}}}));
        }
        push->topics.clear();
        makeService()->subscribeForUser(c.role, c.schoolId);
        EXPECT_EQ(push->topics, c.expected) << c.name;
    }
}

TEST_F(PushServiceTest, TheFirstFailingTopicEndsTheSubscription) {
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

    Q_EMIT push->messageReceived(
        PushMessage{QStringLiteral("m1"), {}, {}, {{QStringLiteral("type"), QStringLiteral("feeReminder")}}});
    Q_EMIT push->messageReceived(
        PushMessage{QStringLiteral("m2"), QStringLiteral("Sports day"), QStringLiteral("Friday"), {}});

    const auto stored = notifications();
    ASSERT_EQ(stored.size(), 2u);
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
    EXPECT_EQ(byMessage[QStringLiteral("m2")].value(QStringLiteral("timestamp")).toText(),
              QStringLiteral("2026-06-01T09:00:00.000"));
    EXPECT_EQ(foreground, (QStringList{QStringLiteral("m1"), QStringLiteral("m2")}));
}

TEST_F(PushServiceTest, NoMessageIsStoredWithoutASignedInUser) {
    auto service = makeService();
    service->initialize([](const PushMessage&) {});
    Q_EMIT push->messageReceived(PushMessage{QStringLiteral("m1"), QStringLiteral("Hello"), {}, {}});
    EXPECT_TRUE(notifications().empty());
}

TEST_F(PushServiceTest, OpenedMessagesAndTheStartingMessageReachTheOpenCallback) {
    push->startingMessage = PushMessage{QStringLiteral("start"), {}, {}, {}};
    auto service = makeService();
    QStringList opened;
    service->initialize([&](const PushMessage& m) { opened << m.messageId; });
    EXPECT_TRUE(opened.isEmpty());
    delays.advance(599ms);
    EXPECT_TRUE(opened.isEmpty());
    delays.advance(1ms);
    EXPECT_EQ(opened, QStringList{QStringLiteral("start")});

    Q_EMIT push->messageOpened(PushMessage{QStringLiteral("tap"), {}, {}, {}});
    EXPECT_EQ(opened, (QStringList{QStringLiteral("start"), QStringLiteral("tap")}));
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM:terminated-open] start")) >= 0));
    EXPECT_TRUE((console.indexOf(QStringLiteral("[FCM:opened] tap")) >= 0));
}

} // namespace
} // namespace morvik
