/*
 * Checks the handler of a push message that arrives in the background: it brings the cloud up if a
 * cloud plugin is registered and has not been started yet, and prints a line for the message
 * either way. A counting plugin and a captured console show both effects.
 */
#include "app/core/push/push_background_handler.h"

#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/push_messaging.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Each start counts up and returns a finished future, so nobody waits. The same count is reported
// as the number of apps: 0 before the first start and 1 after it.
class CountingCloudCore final : public CloudCorePlugin {
public:
    QFuture<void> initializeApp(const CloudProjectOptions&) override {
        ++initializations;
        return QtFuture::makeReadyFuture();
    }
    int initializedAppCount() const override { return initializations; }
    int initializations = 0;
};

TEST(FirebaseMessagingBackgroundHandler, BringsTheCloudUpOnceAndPrintsTheMessage) {
    PluginRegistry plugins;
    // The test keeps its own pointer beside the registry's, to read the counter afterwards.
    const auto core = std::make_shared<CountingCloudCore>();
    plugins.registerPlugin(plugins::cloudCore, core);
    testing::ConsoleCapture console;

    const PushMessage message{QStringLiteral("m1"),
                              QStringLiteral("Fee reminder"),
                              QStringLiteral("Due Friday"),
                              {{QStringLiteral("route"), QStringLiteral("/dashboard/fees")}}};
    // The same message twice gives two lines and one start, so a repeated id is not filtered out.
    // The body, "Due Friday", is not printed.
    pushBackgroundHandler(plugins, message);
    pushBackgroundHandler(plugins, message);

    EXPECT_EQ(core->initializations, 1);
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("[FCM:background] id=m1 title=Fee reminder data={route: /dashboard/fees}"),
                           QStringLiteral("[FCM:background] id=m1 title=Fee reminder data={route: /dashboard/fees}")}));
}

TEST(FirebaseMessagingBackgroundHandler, PrintsEvenWithoutACloud) {
    // An empty registry, so there is no cloud to start; the line still comes, with an empty title
    // and {} for the data.
    PluginRegistry plugins;
    testing::ConsoleCapture console;
    pushBackgroundHandler(plugins, PushMessage{QStringLiteral("m2"), {}, {}, {}});
    EXPECT_EQ(console.lines(), QStringList{QStringLiteral("[FCM:background] id=m2 title= data={}")});
}

} // namespace
} // namespace morvik
