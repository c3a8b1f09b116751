#pragma once

#include "app/core/state/provider_container.h"

#include <memory>

namespace morvik {

class Authentication;
class DocumentDatabase;
class FileStorage;
class PluginRegistry;
class SecretSealerPlugin;

// The sign-in client and the document database of the default cloud app in a registry; null while
// the cloud app is not initialised or the plugin is missing.
Authentication* defaultAuthentication(PluginRegistry* plugins);
std::shared_ptr<DocumentDatabase> defaultDocumentDatabase(PluginRegistry* plugins);
// The cloud file storage of the default cloud app in a registry; null while it is not initialised or the
// plugin is missing.
FileStorage* defaultFileStorage(PluginRegistry* plugins);

// The plugins the host registered: the entry routine overrides it with the host's registry, tests with
// their own; null (no plugins) otherwise.
extern const Provider<PluginRegistry*> pluginRegistryProvider;
extern const Provider<Authentication*> authenticationProvider;
extern const Provider<std::shared_ptr<DocumentDatabase>> documentDatabaseProvider;
// Built again on its next read once nothing listens to it.
extern const Provider<FileStorage*> fileStorageProvider;
// What seals the schools' provider keys on this desk; null where it keeps none (no key to seal with).
extern const Provider<std::shared_ptr<SecretSealerPlugin>> secretSealerProvider;

} // namespace morvik
