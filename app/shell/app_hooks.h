#pragma once

#include "app/shell/boot_hooks.h"
#include "app/shell/root_view_hooks.h"

namespace morvik {

class EngineContext;

// The services of later subsystems as this build has them: each subsystem fills its hooks here when
// it becomes part of the build.
BootHooks installedBootHooks(EngineContext& context);
RootViewHooks installedRootViewHooks(EngineContext& context);

} // namespace morvik
