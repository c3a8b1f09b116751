/*
 * Keeps the analytics switch as a one-key JSON object in a state file and reads it back from
 * there. The file is the only copy: the object remembers no value, just whether its notice was
 * written.
 */
#include "cloud_core/local_analytics.h"

#include "cloud_core/ready_future.h"
#include "morvik/platform/atomic_file.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace morvik {

namespace {
const QString collectionEnabledKey = QStringLiteral("collectionEnabled");
}

LocalAnalytics::LocalAnalytics(QString stateFile, ConsoleLineWriter writeLine)
    : stateFile_(std::move(stateFile)), writeLine_(std::move(writeLine)) {}

QFuture<void> LocalAnalytics::setAnalyticsCollectionEnabled(bool enabled) {
    // The notice appears once per object and shows the value of the first call; later calls just
    // rewrite the file.
    if (!announced_) {
        announced_ = true;
        writeLine_(QStringLiteral("[Analytics] local only: nothing is collected or sent; collection enabled=%1 is "
                                  "kept in %2")
                       .arg(enabled ? QStringLiteral("true") : QStringLiteral("false"), stateFile_));
    }
    const QJsonObject state{{collectionEnabledKey, enabled}};
    return finishedFuture(writeFileAtomically(stateFile_, QJsonDocument(state).toJson(QJsonDocument::Compact)));
}

std::optional<bool> LocalAnalytics::collectionEnabled() const {
    QFile file(stateFile_);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Broken JSON yields an empty object, so it ends as "none" like a missing key.
    const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value(collectionEnabledKey);
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

} // namespace morvik
