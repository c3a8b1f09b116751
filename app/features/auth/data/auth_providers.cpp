#include "app/features/auth/data/auth_providers.h"

#include "app/core/platform/platform_providers.h"
#include "app/features/auth/data/auth_repository_impl.h"

#include "morvik/platform/document_database_plugin.h"
#include "morvik/platform/plugin_names.h"

namespace morvik {

Authentication* defaultAuthenticationInstance(Ref& ref) {
    PluginRegistry* registry = ref.watch(pluginRegistryProvider);
    if (!registry) return nullptr;
    const auto plugin = registry->get<AuthenticationPlugin>(plugins::authentication);
    if (!plugin) return nullptr;
    PlatformResult<Authentication*> instance = plugin->instance();
    return instance ? *instance : nullptr;
}

std::shared_ptr<DocumentDatabase> defaultDocumentDatabase(Ref& ref) {
    PluginRegistry* registry = ref.watch(pluginRegistryProvider);
    if (!registry) return nullptr;
    const auto plugin = registry->get<DocumentDatabasePlugin>(plugins::documentDatabase);
    if (!plugin) return nullptr;
    PlatformResult<DocumentDatabase> database = plugin->database();
    return database ? std::make_shared<DocumentDatabase>(*std::move(database)) : nullptr;
}

std::shared_ptr<AuthRepository> makeAuthRepository(Ref& ref) {
    return std::make_shared<AuthRepositoryImpl>(ref.watch(firebaseAuthInstanceProvider),
                                                ref.watch(firebaseFirestoreInstanceProvider));
}

} // namespace morvik
