/*
 * Hands out a pointer to one shared preferences store; this opener never fails.
 */
#include "app/core/services/enterprise/preferences_opener.h"

#include "app/core/plugins/preferences_store.h"

namespace morvik {

FailureOr<PreferencesStore*> openApplicationPreferences() {
    return &JsonFilePreferencesStore::instance();
}

} // namespace morvik
