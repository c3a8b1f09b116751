#pragma once

#include "app/shell/boot_hooks.h"
#include "app/shell/root_view_hooks.h"

namespace morvik {

class EngineContext;
class ProviderContainer;

// The services of later subsystems as this build has them: each subsystem fills its hooks here when
// it becomes part of the build.
// The boot's hooks reach the program's services through `container`, which outlives the boot.
BootHooks installedBootHooks(EngineContext& context, ProviderContainer& container);
RootViewHooks installedRootViewHooks(EngineContext& context);

} // namespace morvik
