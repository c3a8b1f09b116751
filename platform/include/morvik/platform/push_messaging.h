#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <optional>

namespace morvik {

// A push message as the push client hands it over.
struct PushMessage {
    QString messageId;
    QString title; // the notification's title, empty when it has none
    QString body;
    std::map<QString, QString> data;

    bool operator==(const PushMessage&) const = default;
};

enum class PushAuthorizationStatus { notDetermined, denied, authorized, provisional };

// The push messaging client: notification permission, the device token, topics, and the messages
// received in the foreground, opened by the user or received in the background. Calls answer at once.
class PushMessagingPlugin : public QObject, public Plugin {
    Q_OBJECT

public:
    using BackgroundHandler = std::function<void(const PushMessage&)>;

    virtual PlatformResult<PushAuthorizationStatus> requestPermission() = 0;
    virtual PlatformResult<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) = 0;
    virtual PlatformResult<QString> getToken() = 0;
    virtual PlatformResult<void> subscribeToTopic(const QString& topic) = 0;
    virtual PlatformResult<void> unsubscribeFromTopic(const QString& topic) = 0;
    virtual QStringList subscribedTopics() const = 0;
    // The handler run for each message received while the program is in the background.
    virtual void setBackgroundMessageHandler(BackgroundHandler handler) = 0;
    virtual bool hasBackgroundMessageHandler() const = 0;
    // The message whose opening started the program, if one did.
    virtual std::optional<PushMessage> initialMessage() = 0;

Q_SIGNALS:
    void tokenRefreshed(const QString& token);
    void messageReceived(const morvik::PushMessage& message);
    void messageOpened(const morvik::PushMessage& message);
};

} // namespace morvik
