/*
 * Checks that reading the file storage provider gives null until a registry is supplied, a plugin
 * is registered in it and that plugin hands out a storage, and then gives that very storage. One
 * registry and one plugin double last through the test and gain one piece at a time, while a new
 * container per stage makes the provider work out its answer again.
 */
#include "app/core/plugins/platform_providers.h"

#include "morvik/platform/file_storage.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"

#include "storage/folder_file_storage.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The file storage plugin of a cloud app that is, or is not yet, initialised.
class FileStoragePluginDouble final : public FileStoragePlugin {
public:
    // Not owned: it points at a storage declared before the registry and the plugin, so it
    // outlives both.
    FileStorage* storageGiven = nullptr;

    PlatformResult<FileStorage*> storage() override {
        if (!storageGiven) return PlatformError(errorCodes::failedPrecondition, QStringLiteral("not initialised"));
        return storageGiven;
    }
};

TEST(FirebaseStorageProvider, GivesTheRegisteredPluginsStorageOnceItIsInitialised) {
    testing::TemporaryFolder folder;
    FolderFileStorage storage(folder.filePath("storage"), folder.filePath("metadata"));
    PluginRegistry registry;
    auto plugin = std::make_shared<FileStoragePluginDouble>();

    {
        ProviderContainer container;
        EXPECT_EQ(container.read(fileStorageProvider), nullptr) << "no registry";
    }
    {
        ProviderContainer container({pluginRegistryProvider.overrideWithValue(&registry)});
        EXPECT_EQ(container.read(fileStorageProvider), nullptr) << "no plugin";
    }
    registry.registerPlugin(plugins::fileStorage, plugin);
    {
        ProviderContainer container({pluginRegistryProvider.overrideWithValue(&registry)});
        EXPECT_EQ(container.read(fileStorageProvider), nullptr) << "not initialised";
    }
    // The registry shares this object, so no second registration is needed.
    plugin->storageGiven = &storage;
    {
        ProviderContainer container({pluginRegistryProvider.overrideWithValue(&registry)});
        EXPECT_EQ(container.read(fileStorageProvider), &storage);
    }
    EXPECT_EQ(fileStorageProvider.lifetime(), ProviderLifetime::autoDispose);
}

} // namespace
} // namespace morvik
