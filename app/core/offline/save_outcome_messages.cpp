/*
 * Picks what a form tells the user after a save, from the kind of failure and the state of the
 * connectivity service. The container overload only finds that service and hands on to the
 * overload taking it directly, so the wording and the offline marking sit in one place.
 */
#include "app/core/offline/save_outcome_messages.h"

#include "app/core/errors/failure.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"

namespace morvik {

namespace {
HybridConnectivityService* readyConnectivity(ProviderContainer& container) {
    const std::shared_ptr<HybridOfflineBootstrap> stack = container.read(hybridOfflineBootstrapProvider);
    // Null while there is no stack or it is not ready. The pointer owns nothing, so use it at once
    // and do not keep it.
    return stack && stack->isReady() ? &stack->connectivity() : nullptr;
}
} // namespace

std::optional<QString> savedOnDeskNotice(ProviderContainer& container) {
    const HybridConnectivityService* connectivity = readyConnectivity(container);
    if (!connectivity || connectivity->online()) return std::nullopt;
    return QStringLiteral("Saved on this desk; it will be sent when the server is back");
}

QString saveFailureMessage(ProviderContainer& container, const Failure& failure) {
    return saveFailureMessage(failure, isCloudUnreachable(failure) ? readyConnectivity(container) : nullptr);
}

QString saveFailureMessage(const Failure& failure, HybridConnectivityService* connectivity) {
    if (!isCloudUnreachable(failure)) return failure.message;
    if (connectivity) connectivity->noteCloudOutcome(false);
    return QStringLiteral("The server cannot be reached; nothing was saved. Try again.");
}

} // namespace morvik
