// The application library's exported entry: the host resolves it by name and calls it once.
#include "app/main/application_main.h"

#include "morvik/platform/engine_context.h"

extern "C" __attribute__((visibility("default"))) int morvik_app_entry(morvik::EngineContext* context) {
    return context ? morvik::applicationMain(*context) : 1;
}
