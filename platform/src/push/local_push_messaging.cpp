/*
 * Keeps a device token and a list of topics in memory, with a JSON copy in the state file. The
 * constructor reads that file once; afterwards memory is what the methods answer from, and each
 * change is written out at once. A change that cannot be saved is undone in memory before the
 * error is returned, so the two stay in step.
 */
#include "push/local_push_messaging.h"

#include "auth/secrets.h"
#include "morvik/platform/atomic_file.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

namespace morvik {

LocalPushMessaging::LocalPushMessaging(QString stateFile, ConsoleLineWriter writeLine)
    : stateFile_(std::move(stateFile)), writeLine_(std::move(writeLine)) {
    load();
}

PlatformResult<PushAuthorizationStatus> LocalPushMessaging::requestPermission() {
    announceOnce();
    return PushAuthorizationStatus::authorized;
}

PlatformResult<void> LocalPushMessaging::setForegroundPresentationOptions(bool, bool, bool) {
    announceOnce();
    return {};
}

PlatformResult<QString> LocalPushMessaging::getToken() {
    announceOnce();
    // An empty token means none has been drawn yet. Subscribing before the first call here saves
    // "token" as an empty string, which load() reads back as empty, so a token is still drawn
    // later.
    if (token_.isEmpty()) {
        token_ = secrets::randomToken();
        if (auto kept = save(); !kept) {
            token_.clear();
            return kept.error();
        }
    }
    return token_;
}

PlatformResult<void> LocalPushMessaging::subscribeToTopic(const QString& topic) {
    announceOnce();
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_.~%-]{1,900}$"));
    if (!form.match(topic).hasMatch())
        return PlatformError(errorCodes::invalidArgument, QStringLiteral("Invalid topic name: ") + topic);
    // A repeated subscription succeeds without writing the file. This test also means the
    // removeAll below takes out just the entry appended here.
    if (topics_.contains(topic)) return {};
    topics_.append(topic);
    if (auto kept = save(); !kept) {
        topics_.removeAll(topic);
        return kept;
    }
    return {};
}

PlatformResult<void> LocalPushMessaging::unsubscribeFromTopic(const QString& topic) {
    announceOnce();
    // removeAll gives the number of entries removed; zero means the topic was not subscribed,
    // which is a success with nothing to save.
    if (!topics_.removeAll(topic)) return {};
    if (auto kept = save(); !kept) {
        // The topic comes back at the end of the list, so a failed save can change its position.
        topics_.append(topic);
        return kept;
    }
    return {};
}

QStringList LocalPushMessaging::subscribedTopics() const {
    return topics_;
}

void LocalPushMessaging::setBackgroundMessageHandler(BackgroundHandler handler) {
    announceOnce();
    backgroundHandler_ = std::move(handler);
}

bool LocalPushMessaging::hasBackgroundMessageHandler() const {
    return static_cast<bool>(backgroundHandler_);
}

std::optional<PushMessage> LocalPushMessaging::initialMessage() {
    return std::nullopt;
}

// Called first by the methods that request or change something and by getToken; subscribedTopics,
// hasBackgroundMessageHandler and initialMessage stay silent.
void LocalPushMessaging::announceOnce() {
    if (announced_) return;
    announced_ = true;
    writeLine_(QStringLiteral("[Push] local only: no push service is reachable from this machine, so no message "
                              "arrives; permission, device token and topics are kept in ") +
               stateFile_);
}

void LocalPushMessaging::load() {
    QFile file(stateFile_);
    // A file that cannot be opened leaves the token and topics empty, as on a first start. Content
    // that is not a JSON object ends the same way, since object() then gives an empty one.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    token_ = state.value(QStringLiteral("token")).toString();
    for (const QJsonValue& topic : state.value(QStringLiteral("topics")).toArray())
        topics_.append(topic.toString());
}

PlatformResult<void> LocalPushMessaging::save() {
    const QJsonObject state{{QStringLiteral("token"), token_},
                            {QStringLiteral("topics"), QJsonArray::fromStringList(topics_)}};
    return writeFileAtomically(stateFile_, QJsonDocument(state).toJson(QJsonDocument::Compact));
}

} // namespace morvik
