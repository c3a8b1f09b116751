#pragma once

#include "app/core/plugins/preferences_store.h"
#include "app/core/state/provider_container.h"

namespace morvik {

// The preferences store the application reads and writes its settings through: the process-wide store
// in the data folder. Tests override it with a store in a temporary folder; null means no store could be
// opened.
inline const auto preferencesStoreProvider = Provider<PreferencesStore*>(
    [](Ref&) -> PreferencesStore* { return &JsonFilePreferencesStore::instance(); }, "preferencesStoreProvider");

} // namespace morvik
