/*
 * A label that shows or hides itself as the connectivity service reports the desk offline or
 * online. The offline stack is looked up once, in the constructor; if it is absent or not ready
 * then, the badge hides and subscribes to nothing.
 */
#include "app/shell/dashboard/offline_desk_badge.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"

namespace morvik {

OfflineDeskBadge::OfflineDeskBadge(ProviderContainer& container, QWidget* parent)
    : QLabel(QStringLiteral("Offline"), parent) {
    setObjectName(QStringLiteral("offlineDeskBadge"));
    setToolTip(QStringLiteral("The server cannot be reached; changes are kept on this desk"));
    setStyleSheet(QStringLiteral("QLabel { color: white; background: #C62828; border-radius: 10px; padding: 2px 10px; "
                                 "font-weight: 600; }"));
    const std::shared_ptr<HybridOfflineBootstrap> stack = container.read(hybridOfflineBootstrapProvider);
    if (!stack || !stack->isReady()) {
        showOnline(true);
        return;
    }
    HybridConnectivityService& connectivity = stack->connectivity();
    online_ = connectivity.onlineStream().listen([this](const bool& online) { showOnline(online); });
    // Reading the present state sets the badge without waiting for the next report. Since the
    // listener is already in place, no change between the two steps is missed.
    showOnline(connectivity.online());
}

void OfflineDeskBadge::showOnline(bool online) {
    setVisible(!online);
}

} // namespace morvik
