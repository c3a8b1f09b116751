// An application library whose entry routine refuses to start, as one would on a host it cannot run on.
namespace morvik {
class EngineContext;
}

extern "C" __attribute__((visibility("default"))) int morvik_app_entry(morvik::EngineContext*) {
    return 1;
}
