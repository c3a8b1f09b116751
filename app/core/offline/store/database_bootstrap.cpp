/*
 * Loads the shared store on the caller's thread; later calls return at once.
 */
#include "app/core/offline/store/database_bootstrap.h"

namespace morvik {

LocalDatabase& DatabaseBootstrap::ensureInitialized() {
    auto& store = LocalDatabase::instance();
    store.initialize();
    return store;
}

} // namespace morvik
