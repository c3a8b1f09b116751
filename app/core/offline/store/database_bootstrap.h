#pragma once

#include "app/core/offline/store/local_database.h"

namespace morvik {

class DatabaseBootstrap {
public:
    // Initialises the process-wide local store (once) and returns it.
    static LocalDatabase& ensureInitialized();
};

} // namespace morvik
