/*
 * Builds the process-wide preferences store in a function-local static, so even simultaneous first
 * calls create it once, and exposes it through a provider.
 */
#include "app/core/plugins/preferences_providers.h"

#include <memory>

namespace morvik {

PreferencesStore* applicationPreferencesStore() {
    static const auto store = std::make_unique<JsonFilePreferencesStore>(JsonFilePreferencesStore::defaultFilePath());
    return store.get();
}

const Provider<PreferencesStore*>
preferencesStoreProvider([](Ref&) -> PreferencesStore* { return applicationPreferencesStore(); },
                         "preferencesStoreProvider");

} // namespace morvik
