#pragma once

#include "cloud_core/console_line.h"
#include "morvik/platform/push_messaging.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace morvik {

// The push client of this machine. There is no push transport here, so no message ever arrives:
// permission is granted, the device token is drawn at random once and kept with the subscribed
// topics in a state file (readable by its owner only), and the background handler is recorded. The
// first call says in one console line that push is local only.
class LocalPushMessaging final : public PushMessagingPlugin {
    Q_OBJECT

public:
    LocalPushMessaging(QString stateFile, ConsoleLineWriter writeLine);

    PlatformResult<PushAuthorizationStatus> requestPermission() override;
    PlatformResult<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) override;
    PlatformResult<QString> getToken() override;
    // Topic names as the hosted service takes them: 1 to 900 of A-Z, a-z, 0-9 and "-_.~%".
    PlatformResult<void> subscribeToTopic(const QString& topic) override;
    PlatformResult<void> unsubscribeFromTopic(const QString& topic) override;
    QStringList subscribedTopics() const override;
    void setBackgroundMessageHandler(BackgroundHandler handler) override;
    bool hasBackgroundMessageHandler() const override;
    std::optional<PushMessage> initialMessage() override;

private:
    void announceOnce();
    void load();
    PlatformResult<void> save();

    QString stateFile_;
    ConsoleLineWriter writeLine_;
    bool announced_ = false;
    QString token_;
    QStringList topics_;
    BackgroundHandler backgroundHandler_;
};

} // namespace morvik
