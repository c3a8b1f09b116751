#pragma once

#include "app/core/plugins/preferences_store.h"
#include "app/core/state/provider_container.h"

namespace morvik {

// The preferences store of this process: "preferences.json" in the application support folder, opened
// on first use and kept until the process ends. Reach it through `preferencesStoreProvider`, or through
// an opener where a service is made outside the provider container.
PreferencesStore* applicationPreferencesStore();

// The preferences store the application reads and writes its settings through. Tests override it with a
// store in a temporary folder; null means no store could be opened.
extern const Provider<PreferencesStore*> preferencesStoreProvider;

} // namespace morvik
