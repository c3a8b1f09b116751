#include "app/main/application_main.h"

#include "app/shell/app_hooks.h"
#include "app/shell/app_router_provider.h"
#include "app/main/boot_sequence.h"
#include "app/main/morvik_school_erp_app.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/provider_container.h"

#include "morvik/platform/engine_context.h"

namespace morvik {

namespace {

// The application-wide provider container and the start-up state live for the whole process.
struct ApplicationRuntime {
    std::unique_ptr<BootSequence> boot;
    std::unique_ptr<ProviderContainer> container;
};

ApplicationRuntime& runtime() {
    static ApplicationRuntime instance;
    return instance;
}

} // namespace

int applicationMain(EngineContext& context) {
    ApplicationRuntime& app = runtime();
    if (app.boot) return 0; // the entry routine runs once per process

    setApplicationPlugins(&context.plugins());
    app.boot = std::make_unique<BootSequence>(context.plugins(), installedBootHooks(context));
    app.boot->run(&context, [&context, &app] {
        app.container = std::make_unique<ProviderContainer>(shellProviderOverrides());
        BootSequence* boot = app.boot.get();
        auto* root = new MorvikSchoolErpApp(*app.container, installedRootViewHooks(context), [boot] { return boot->cloudReady(); });
        context.setRootView(root);
        root->renderFirstFrame([&context] { context.notifyFirstFrame(); });
    });
    return 0;
}

} // namespace morvik
