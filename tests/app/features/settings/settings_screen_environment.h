#pragma once

#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/features/settings/presentation/cloud_backup_job.h"
#include "app/features/settings/presentation/settings_providers.h"
#include "morvik/platform/plugin_names.h"

#include "support/event_loop.h"
#include "support/memory_file_selector_plugin.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <QtCore/QDir>

#include <memory>

namespace morvik::testing {

// The settings screens of `user` over the application's rules, the document database alone (no offline
// stack), a documents folder, a file dialog in memory and the desktop's background tasks and notifications.
class SettingsScreensEnvironment : public RuledSignedInContainer {
public:
    // `specs`: the collections the container declares (none unless told).
    explicit SettingsScreensEnvironment(std::optional<AppUser> user, std::shared_ptr<const CollectionSpecs> specs =
                                                                         std::make_shared<const CollectionSpecs>())
        : RuledSignedInContainer(std::move(user)) {
        registry.registerPlugin(plugins::fileSelector, selector);
        start({hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>()),
               backupDocumentsFolderProvider.overrideWithValue(std::optional<QString>(documentsFolder)),
               cloudBackupDesktopProvider.overrideWithValue(CloudBackupDesktop{&tasks, &notifications}),
               pluginRegistryProvider.overrideWithValue(&registry),
               collectionSpecsProvider.overrideWithValue(std::move(specs))});
        QDir().mkpath(documentsFolder);
    }

    // Stores a document past the rules; false when it could not.
    bool seed(const QString& collection, const QString& id, const DocumentMap& data) {
        return static_cast<bool>(service().collection(collection).doc(id).set(data));
    }
    template <class Screen> std::unique_ptr<Screen> open() {
        auto screen = std::make_unique<Screen>(container());
        screen->resize(800, 600);
        screen->show();
        drainEvents();
        return screen;
    }

    DesktopBackgroundTaskManager tasks;
    DesktopNotificationService notifications{nullptr};
    TemporaryFolder files;
    QString documentsFolder = files.filePath(QStringLiteral("Documents"));
    std::shared_ptr<MemoryFileSelectorPlugin> selector = std::make_shared<MemoryFileSelectorPlugin>();
    PluginRegistry registry;
};

} // namespace morvik::testing
