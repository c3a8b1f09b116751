/*
 * Builds the enterprise services over one preferences opener and one clock and offers them through
 * a provider.
 */
#include "app/core/enterprise/enterprise_platform.h"

#include "app/core/state/provider_container.h"
#include "morvik/platform/clock.h"

namespace morvik {

// Members are built in the order the header declares them: config and storage must precede
// configuration, and bootstrap refers to the services before it.
EnterprisePlatform::EnterprisePlatform(PreferencesOpener openPreferences, const Clock& clock)
    : metrics(clock), configuration(config, storage, openPreferences), devices(openPreferences, clock),
      audit(openPreferences, clock),
      bootstrap({metrics, storage, configuration, notifications, plugins, devices, audit}) {}

const Provider<std::shared_ptr<EnterprisePlatform>> enterprisePlatformProvider(
    [](Ref&) { return std::make_shared<EnterprisePlatform>(openApplicationPreferences, Clock::system()); },
    "enterprisePlatformProvider");

} // namespace morvik
