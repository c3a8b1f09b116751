#pragma once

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

// The push client: registers the device token with the signed-in user, subscribes topics by role and
// school, stores every message received in the foreground as an in-app notification, and hands
// opened messages to the caller. No operation fails towards its caller: each failure is one console
// line beginning "[FCM".
class PushService final : public QObject {
public:
    using MessageCallback = std::function<void(const PushMessage&)>;

    explicit PushService(PushServiceClients clients, QObject* parent = nullptr);
    ~PushService() override;

    // Runs once to its end; until then every call tries again (and replaces the callbacks held).
    void initialize(MessageCallback onOpen, MessageCallback onForeground = {});
    void saveTokenToDatabase(const QString& token, const std::optional<QString>& role = std::nullopt,
                             const std::optional<QString>& schoolId = std::nullopt);
    void subscribeForUser(const QString& role, const std::optional<QString>& schoolId);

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
