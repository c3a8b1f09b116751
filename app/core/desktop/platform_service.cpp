/*
 * Passes start-up on to the path resolver, which does the work.
 */
#include "app/core/desktop/platform_service.h"

#include "app/core/desktop/native_path_resolver.h"

namespace morvik {

void PlatformService::initialize() {
    paths_.initialize();
}

} // namespace morvik
