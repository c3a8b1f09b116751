#include "host/native_plugins.h"

#include "cloud_core/embedded_cloud.h"
#include "cloud_core/cloud_location.h"
#include "cloud_core/postgres_cloud.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/cloud_core_plugin.h"
#include "morvik/platform/desktop_notifications_plugin.h"
#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/file_selector_plugin.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/printing_plugin.h"
#include "morvik/platform/secret_sealer_plugin.h"
#include "morvik/platform/system_tray_plugin.h"
#include "morvik/platform/url_launcher_plugin.h"
#include "morvik/platform/window_manager_plugin.h"

#include "support/scoped_environment_variable.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <optional>
#include <ostream>

namespace morvik {
namespace {

TEST(RegisterNativePlugins, RegistersEveryPluginInItsSetOrder) {
    testing::TemporaryFolder dataFolder;
    QWidget mainWindow;
    PluginRegistry registry;

    RegisterNativePlugins(registry, dataFolder.path(), &mainWindow, QStringLiteral(MORVIK_SOURCE_DIR "/assets"));

    // The native plugins first, in their set order, then those served beside the cloud core and the
    // desktop notifications.
    EXPECT_EQ(registry.registrationOrder(),
              (QStringList{"document_database", "network_connectivity", "file_selector", "app_check", "authentication",
                           "cloud_core", "file_storage", "embedded_database", "printing", "screen_information",
                           "system_tray", "url_launcher", "window_manager", "analytics", "push_messaging",
                           "secret_sealer", "desktop_notifications"}));

    for (const QString& missing : {plugins::networkConnectivity, plugins::screenInformation}) {
        EXPECT_TRUE(registry.isRegistered(missing)) << missing.toStdString();
        EXPECT_FALSE(registry.isAvailable(missing)) << missing.toStdString();
        EXPECT_TRUE(registry.unavailableReason(missing).endsWith(QStringLiteral("this build does not include it yet")))
            << registry.unavailableReason(missing).toStdString();
    }
    EXPECT_NE(registry.get<SystemTrayPlugin>(plugins::systemTray), nullptr);
    EXPECT_NE(registry.get<WindowManagerPlugin>(plugins::windowManager), nullptr);
    EXPECT_NE(registry.get<DesktopNotificationsPlugin>(plugins::desktopNotifications), nullptr);
    EXPECT_NE(registry.get<FileSelectorPlugin>(plugins::fileSelector), nullptr);
    EXPECT_NE(registry.get<UrlLauncherPlugin>(plugins::urlLauncher), nullptr);
    EXPECT_NE(registry.get<PrintingPlugin>(plugins::printing), nullptr);
}

// The launcher opens the files of this data folder's file storage and nothing beside them.
TEST(RegisterNativePlugins, LauncherServesTheDataFolderStorage) {
    testing::TemporaryFolder dataFolder;
    QWidget mainWindow;
    PluginRegistry registry;
    RegisterNativePlugins(registry, dataFolder.path(), &mainWindow, QStringLiteral(MORVIK_SOURCE_DIR "/assets"));
    const auto launcher = registry.get<UrlLauncherPlugin>(plugins::urlLauncher);
    ASSERT_NE(launcher, nullptr);

    const QString root = EmbeddedCloudLayout(dataFolder.path()).storageRoot;
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/homework_attachments")));
    const QString stored = root + QStringLiteral("/homework_attachments/sheet.pdf");
    const QString beside = dataFolder.filePath(QStringLiteral("sheet.pdf"));
    for (const QString& path : {stored, beside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
    }

    EXPECT_TRUE(launcher->canLaunch(QUrl::fromLocalFile(stored).toString()));
    EXPECT_FALSE(launcher->canLaunch(QUrl::fromLocalFile(beside).toString()));
}

// What MORVIK_CLOUD says and the cloud the host registers for it.
struct HostCloudChoiceCase {
    const char* name;
    std::optional<QString> setting;
    enum class Cloud { embedded, postgres, refused } cloud;

    friend void PrintTo(const HostCloudChoiceCase& each, std::ostream* out) { *out << each.name; }
};

class RegisterNativePluginsCloud : public ::testing::TestWithParam<HostCloudChoiceCase> {};

TEST_P(RegisterNativePluginsCloud, RegistersTheCloudTheSettingNames) {
    const HostCloudChoiceCase& each = GetParam();
    using Cloud = HostCloudChoiceCase::Cloud;
    testing::ScopedEnvironmentVariable setting(CloudLocation::cloudVariable, each.setting);
    testing::ScopedEnvironmentVariable sharedFolder(EmbeddedCloudLayout::cloudDirVariable, std::nullopt);
    testing::ScopedEnvironmentVariable secretsKey(PostgresCloud::secretsKeyVariable, std::nullopt);
    testing::TemporaryFolder dataFolder;
    QWidget mainWindow;
    PluginRegistry registry;
    QStringList lines;
    RegisterNativePlugins(registry, dataFolder.path(), &mainWindow, QStringLiteral(MORVIK_SOURCE_DIR "/assets"),
                          [&lines](const QString& line) { lines << line; });

    // Analytics and push messages are this desk's whatever the cloud.
    EXPECT_NE(registry.get<AnalyticsPlugin>(plugins::analytics), nullptr);
    EXPECT_NE(registry.get<PushMessagingPlugin>(plugins::pushMessaging), nullptr);
    // Provider keys are sealed with the embedded cloud's own key; a shared cloud's desk needs the copy
    // MORVIK_CLOUD_SECRETS_KEY names.
    EXPECT_EQ(registry.get<SecretSealerPlugin>(plugins::secretSealer) != nullptr, each.cloud == Cloud::embedded);
    EXPECT_TRUE(registry.isRegistered(plugins::secretSealer));
    const QStringList cloudPlugins{plugins::documentDatabase, plugins::cloudCore, plugins::authentication,
                                   plugins::fileStorage};
    if (each.cloud == Cloud::refused) {
        for (const QString& name : cloudPlugins) {
            EXPECT_FALSE(registry.isAvailable(name)) << name.toStdString();
            EXPECT_TRUE(registry.unavailableReason(name).contains(QStringLiteral("MORVIK_CLOUD")))
                << registry.unavailableReason(name).toStdString();
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[Morvik][ERROR][cloud] MORVIK_CLOUD ")))
            << lines.front().toStdString();
        EXPECT_TRUE(lines.front().endsWith(QStringLiteral("the program works offline without a cloud")));
        EXPECT_FALSE(lines.front().contains(QStringLiteral("secret")));
        return;
    }
    EXPECT_TRUE(lines.isEmpty());
    for (const QString& name : cloudPlugins)
        EXPECT_TRUE(registry.isAvailable(name)) << name.toStdString();
    const auto core = registry.get<CloudCorePlugin>(plugins::cloudCore);
    QFuture<void> initialised = core->initializeApp({});
    ASSERT_NO_THROW(initialised.waitForFinished());
    auto auth = registry.get<AuthenticationPlugin>(plugins::authentication)->instance();
    ASSERT_TRUE(auth);
    // Nothing listens on the server's port: the shared cloud's sign-in cannot reach it, the embedded
    // cloud's answers from the data folder.
    const auto signedIn =
        (*auth)->signInWithEmailAndPassword(QStringLiteral("nobody@school.test"), QStringLiteral("Correct-Horse-7"));
    ASSERT_FALSE(signedIn);
    const bool embedded = each.cloud == Cloud::embedded;
    EXPECT_EQ(signedIn.error().code() == authErrorCodes::networkRequestFailed, !embedded)
        << signedIn.error().code().toStdString();
    EXPECT_EQ(QFile::exists(EmbeddedCloudLayout(dataFolder.path()).accountStore), embedded);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RegisterNativePluginsCloud,
    ::testing::Values(HostCloudChoiceCase{"unset", std::nullopt, HostCloudChoiceCase::Cloud::embedded},
                      HostCloudChoiceCase{"empty", QString(), HostCloudChoiceCase::Cloud::embedded},
                      HostCloudChoiceCase{"a PostgreSQL URI", QStringLiteral("postgresql://127.0.0.1:1/school"),
                                          HostCloudChoiceCase::Cloud::postgres},
                      HostCloudChoiceCase{"another scheme", QStringLiteral("mysql://127.0.0.1/school"),
                                          HostCloudChoiceCase::Cloud::refused},
                      HostCloudChoiceCase{"a password in the setting",
                                          QStringLiteral("postgres://desk:secret@127.0.0.1/school"),
                                          HostCloudChoiceCase::Cloud::refused},
                      HostCloudChoiceCase{"a remote server without TLS",
                                          QStringLiteral("postgres://db.school.test/school?sslmode=disable"),
                                          HostCloudChoiceCase::Cloud::refused}),
    [](const ::testing::TestParamInfo<HostCloudChoiceCase>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

} // namespace
} // namespace morvik
