/*
 * Forwards to the shared preferences store, as a plain function that fits a PreferencesOpener.
 */
#include "app/core/enterprise/preferences_opener.h"

#include "app/core/plugins/preferences_providers.h"

namespace morvik {

FailureOr<PreferencesStore*> openApplicationPreferences() {
    return applicationPreferencesStore();
}

} // namespace morvik
