/*
 * Starts the cloud core if it has no application yet and writes one console line for the message.
 */
#include "app/core/push/push_background_handler.h"

#include "app/core/utils/console.h"

#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/push_messaging.h"

#include <QtCore/QStringList>

namespace morvik {

namespace {
QString dataText(const std::map<QString, QString>& data) {
    QStringList entries;
    // `std::map` iterates in key order: {a: 1, b: 2}, or {} when empty.
    for (const auto& [key, value] : data)
        entries << key + QStringLiteral(": ") + value;
    return u'{' + entries.join(QStringLiteral(", ")) + u'}';
}
} // namespace

void pushBackgroundHandler(PluginRegistry& plugins, const PushMessage& message) {
    // Without the plugin the start is skipped and the line is still written.
    if (const auto core = plugins.get<CloudCorePlugin>(plugins::cloudCore); core && core->initializedAppCount() == 0)
        core->initializeApp(CloudProjectOptions::fromBuild());
    // One `arg` call fills all three places in a single pass, so a "%3" inside a title stays as
    // text.
    Console::writeLine(QStringLiteral("[FCM:background] id=%1 title=%2 data=%3")
                           .arg(message.messageId, message.title, dataText(message.data)));
}

} // namespace morvik
