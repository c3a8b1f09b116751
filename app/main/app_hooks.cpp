#include "app/main/app_hooks.h"

namespace morvik {

BootHooks installedBootHooks(EngineContext&) {
    // The preferences store is the process-wide one (BootSequence's default).
    return {};
}

RootViewHooks installedRootViewHooks(EngineContext&) { return {}; }

} // namespace morvik
