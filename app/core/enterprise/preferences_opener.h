#pragma once

#include "app/core/errors/failure_or.h"

#include <functional>

namespace morvik {

class PreferencesStore;

// Gives the preferences store the enterprise and maintenance services read and write; the store
// must outlive the service. Tests hand in a store of their own.
using PreferencesOpener = std::function<FailureOr<PreferencesStore*>()>;

// The process-wide store.
FailureOr<PreferencesStore*> openApplicationPreferences();

} // namespace morvik
