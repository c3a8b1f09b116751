/*
 * Ties a queue runner to one user's session. The runner, its timer and the connectivity listener
 * live in one shared object, owned by the returned subscription. Before using the queue, the
 * runner asks for the service, and gets none once another user or nobody is signed in.
 */
#include "app/features/communication/presentation/outbound_queue_start.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/communication/data/communication_queue_runner.h"
#include "app/features/communication/presentation/campaign_providers.h"
#include "app/features/communication/presentation/communication_queue_providers.h"

#include <memory>

namespace morvik {

namespace {

// The runner with the timer it waits on and the connectivity it listens to.
struct OutboundQueueRun {
    OutboundQueueRun(ProviderContainer& container, QString uid)
        : runner(
              [&container, uid = std::move(uid)]() -> std::shared_ptr<const CommunicationQueueService> {
                  const std::optional<AppUser> user = container.read(signedInUserProvider);
                  // The user is compared at each request, not just at the start, so a run begun
                  // for one user cannot take up the queue under the next.
                  if (!user || user->uid != uid) return nullptr;
                  return container.read(communicationQueueServiceProvider);
              },
              delays, CommunicationQueueRunner::defaultInterval,
              [&container] {
                  const std::optional<QString> school = container.read(effectiveSchoolIdProvider);
                  const std::shared_ptr<CampaignRepository> campaigns = container.read(campaignRepositoryProvider);
                  // The figures wait for the next run when they cannot be written now.
                  if (campaigns && school && !school->isEmpty()) (void)campaigns->settleSending(*school);
              }) {}

    // The order of the members matters: the runner uses delays, so delays is built before it and
    // destroyed after it, and the listener goes first of all.
    QtDelayScheduler delays;
    CommunicationQueueRunner runner;
    Subscription backOnline;
};

} // namespace

Subscription startOutboundQueue(ProviderContainer& container, const QString& uid) {
    auto run = std::make_shared<OutboundQueueRun>(container, uid);
    if (const std::shared_ptr<HybridOfflineBootstrap> stack = container.read(hybridOfflineBootstrapProvider);
        stack && stack->isReady())
        run->backOnline = stack->connectivity().listenBackOnline([runner = std::weak_ptr<OutboundQueueRun>(run)] {
            if (const auto held = runner.lock()) held->runner.runDue();
        });
    run->runner.start();
    return Subscription([run]() mutable { run.reset(); });
}

} // namespace morvik
