#pragma once

#include "app/features/communication/domain/queue_push_messaging.h"
#include "morvik/platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class Authentication;
class DelayScheduler;
class DocumentDatabase;
class PushMessagingPlugin;
struct PushMessage;

// The cloud clients the push service works through; each may be absent in a build or a test.
struct PushServiceClients {
    std::shared_ptr<PushMessagingPlugin> push;
    std::function<bool()> cloudAppExists;
    std::function<Authentication*()> authentication;
    std::function<std::shared_ptr<DocumentDatabase>()> database;
    const Clock* clock = &Clock::system();
    // Times the delayed opening of the message that started the program; a real timer when absent.
    DelayScheduler* delays = nullptr;
};

// The push client (the system's `FcmService`): registers the device token with the signed-in user,
// subscribes topics by role and school, stores every message received in the foreground as an in-app
// notification, hands opened messages to the caller, delivers pushes to one user and queues broadcasts.
// It reads the gateway configuration and writes the delivery log through the feature's repositories.
// Apart from `sendToUser` and `enqueueBroadcast`, which give a `SendResult`, no operation fails towards
// its caller: each failure is one console line beginning "[FCM".
class PushService final : public QObject, public QueuePushMessaging {
public:
    using MessageCallback = std::function<void(const PushMessage&)>;

    explicit PushService(PushServiceClients clients, QObject* parent = nullptr);
    ~PushService() override;

    // Runs once to its end; until then every call tries again (and replaces the callbacks held).
    void initialize(MessageCallback onOpen, MessageCallback onForeground = {});
    void saveTokenToDatabase(const QString& token, const std::optional<QString>& role = std::nullopt,
                             const std::optional<QString>& schoolId = std::nullopt);
    void subscribeForUser(const QString& role, const std::optional<QString>& schoolId);
    // Writes the user's notification record, then its delivery log entry; a record whose log entry
    // failed stays written, and the send reports the failure. Empty keys give both automatic ids.
    SendResult sendToUser(const QString& userId, const QString& title, const QString& body,
                          CommunicationCategory category, const std::optional<QString>& schoolId, const Json& data,
                          const PushSendKeys& keys) override;
    // Writes the broadcast as a new queue item (marked with its audience) for a sender outside the program;
    // the program's own queue sends no push to a whole audience and ends such an item failed.
    SendResult enqueueBroadcast(CommunicationAudience audience, const QString& title, const QString& body,
                                CommunicationCategory category, const std::optional<QString>& schoolId,
                                const Json& data);

    bool isInitialized() const { return initialized_; }
    const std::optional<QString>& currentToken() const { return currentToken_; }

private:
    void runInitialization();
    void attachListeners();
    std::optional<QString> safeGetToken();
    void persistIncomingNotification(const PushMessage& message);
    std::optional<QString> signedInUid() const;

    PushServiceClients clients_;
    std::unique_ptr<DelayScheduler> ownDelays_;
    MessageCallback onOpen_;
    MessageCallback onForeground_;
    bool initialized_ = false;
    bool listening_ = false;
    std::optional<QString> currentToken_;
};

} // namespace morvik
