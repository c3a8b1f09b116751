/*
 * Turns the plugin registry into the platform services the application reads. Each service
 * provider takes the registry from pluginRegistryProvider and looks its plugin up there, so
 * overriding that one provider decides what all the others find. A missing registry, a missing
 * plugin and a failed plugin call all end as null, so a reader has one case to check and cannot
 * tell the reasons apart.
 */
#include "app/core/plugins/platform_providers.h"

#include "morvik/platform/authentication.h"
#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/file_storage.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/secret_sealer_plugin.h"

namespace morvik {

// The default gives no registry, which makes the providers below yield null until an override
// supplies one.
const Provider<PluginRegistry*> pluginRegistryProvider([](Ref&) -> PluginRegistry* { return nullptr; },
                                                       "pluginRegistryProvider");

const Provider<Authentication*>
    authenticationProvider([](Ref& ref) { return defaultAuthentication(ref.watch(pluginRegistryProvider)); },
                           "authenticationProvider");

const Provider<std::shared_ptr<DocumentDatabase>>
    documentDatabaseProvider([](Ref& ref) { return defaultDocumentDatabase(ref.watch(pluginRegistryProvider)); },
                             "documentDatabaseProvider");

const Provider<FileStorage*> fileStorageProvider = Provider<FileStorage*>::autoDispose(
    [](Ref& ref) { return defaultFileStorage(ref.watch(pluginRegistryProvider)); }, "fileStorageProvider");

const Provider<std::shared_ptr<SecretSealerPlugin>> secretSealerProvider(
    [](Ref& ref) -> std::shared_ptr<SecretSealerPlugin> {
        PluginRegistry* plugins = ref.watch(pluginRegistryProvider);
        return plugins ? plugins->get<SecretSealerPlugin>(plugins::secretSealer) : nullptr;
    },
    "secretSealerProvider");

Authentication* defaultAuthentication(PluginRegistry* plugins) {
    if (!plugins) return nullptr;
    const auto plugin = plugins->get<AuthenticationPlugin>(plugins::authentication);
    if (!plugin) return nullptr;
    // The plugin can be present and still have no instance to give; that failure is dropped here
    // and becomes null.
    PlatformResult<Authentication*> instance = plugin->instance();
    return instance ? *instance : nullptr;
}

std::shared_ptr<DocumentDatabase> defaultDocumentDatabase(PluginRegistry* plugins) {
    if (!plugins) return nullptr;
    const auto plugin = plugins->get<DocumentDatabasePlugin>(plugins::documentDatabase);
    if (!plugin) return nullptr;
    PlatformResult<DocumentDatabase> database = plugin->database();
    // The database arrives by value inside the result, so it is moved into shared ownership; the
    // other two services are handed on as plain pointers that this code does not own.
    return database ? std::make_shared<DocumentDatabase>(*std::move(database)) : nullptr;
}

FileStorage* defaultFileStorage(PluginRegistry* plugins) {
    if (!plugins) return nullptr;
    const auto plugin = plugins->get<FileStoragePlugin>(plugins::fileStorage);
    if (!plugin) return nullptr;
    PlatformResult<FileStorage*> storage = plugin->storage();
    return storage ? *storage : nullptr;
}

} // namespace morvik
