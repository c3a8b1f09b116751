#include "app/main/application_main.h"

#include "app/shell/app_hooks.h"
#include "app/shell/app_router_provider.h"
#include "app/main/boot_sequence.h"
#include "app/main/morvik_school_erp_app.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/state/provider_container.h"

#include "morvik/platform/engine_context.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace morvik {

namespace {

// The application-wide provider container, which holds the program's services from the boot on, and the
// start-up state. A child of the application object, so they live as long as it does and go with it, after
// the host has closed the window that shows the root view.
class ApplicationRuntime final : public QObject {
public:
    static constexpr const char* objectNameText = "morvikApplicationRuntime";

    explicit ApplicationRuntime(QCoreApplication& application) : QObject(&application) {
        setObjectName(QString::fromLatin1(objectNameText));
    }
    ~ApplicationRuntime() override {
        // The container's states may still use the boot's services: they go first.
        container.reset();
        boot.reset();
    }

    std::unique_ptr<BootSequence> boot;
    std::unique_ptr<ProviderContainer> container;
};

} // namespace

int applicationMain(EngineContext& context) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return 1; // the host creates the Qt application before it calls the entry routine
    // The entry routine runs once per application.
    if (application->findChild<QObject*>(QString::fromLatin1(ApplicationRuntime::objectNameText),
                                         Qt::FindDirectChildrenOnly))
        return 0;
    auto* runtime = new ApplicationRuntime(*application);
    ApplicationRuntime& app = *runtime;

    std::vector<ProviderOverride> overrides = shellProviderOverrides();
    overrides.push_back(pluginRegistryProvider.overrideWithValue(&context.plugins()));
    app.container = std::make_unique<ProviderContainer>(std::move(overrides));
    app.boot = std::make_unique<BootSequence>(context.plugins(), installedBootHooks(context, *app.container));
    app.boot->run(&context, [&context, &app] {
        BootSequence* boot = app.boot.get();
        auto* root = new MorvikSchoolErpApp(*app.container, installedRootViewHooks(context),
                                            [boot] { return boot->cloudReady(); });
        context.setRootView(root);
        root->renderFirstFrame([&context] { context.notifyFirstFrame(); });
    });
    return 0;
}

} // namespace morvik
