/*
 * Turns the start, a repeating timer and outside requests into calls of the queue's processDue,
 * with one chain of passes at a time. runDue opens a chain, and pass either schedules the next
 * link or closes it, so running_ stays true between two passes of one chain. Delayed work goes
 * through later, which ties it to the runner's lifetime.
 */
#include "app/features/communication/data/communication_queue_runner.h"

#include "app/core/async/delay_scheduler.h"
#include "app/features/communication/data/communication_queue_service.h"

namespace morvik {

CommunicationQueueRunner::CommunicationQueueRunner(QueueSource queue, DelayScheduler& delays,
                                                   std::chrono::milliseconds interval, AfterRun afterRun)
    : queue_(std::move(queue)), afterRun_(std::move(afterRun)), delays_(delays), interval_(interval),
      self_(std::make_shared<CommunicationQueueRunner*>(this)) {}

CommunicationQueueRunner::~CommunicationQueueRunner() = default;

void CommunicationQueueRunner::start() {
    if (started_) return;
    started_ = true;
    runDue();
    scheduleTick();
}

void CommunicationQueueRunner::runDue() {
    if (running_) {
        // Also reached between two passes, while the next one is only scheduled. However many
        // requests come in, they add up to one more pass.
        again_ = true;
        return;
    }
    running_ = true;
    pass();
}

void CommunicationQueueRunner::pass() {
    const std::shared_ptr<const CommunicationQueueService> queue = queue_ ? queue_() : nullptr;
    bool wholeBatch = false;
    if (queue) {
        ++passes_;
        // A refusal (a user who may not run the queue) or a failing store leaves the items for the next run.
        const FailureOr<int> processed = queue->processDue();
        // With a batch size of 20, a count of 20 asks for another pass and 19 does not; neither
        // does a failure.
        wholeBatch = processed && *processed >= CommunicationQueueService::dueBatchSize;
    }
    if (wholeBatch || again_) {
        again_ = false;
        later(std::chrono::milliseconds(0), [](CommunicationQueueRunner& runner) { runner.pass(); });
        return;
    }
    running_ = false;
    if (queue && afterRun_) afterRun_();
}

void CommunicationQueueRunner::scheduleTick() {
    later(interval_, [](CommunicationQueueRunner& runner) {
        runner.runDue();
        runner.scheduleTick();
    });
}

void CommunicationQueueRunner::later(std::chrono::milliseconds delay,
                                     std::function<void(CommunicationQueueRunner&)> callback) {
    // The callback holds only a weak pointer: once the runner and its self_ are gone, lock gives
    // nothing and the callback is skipped.
    delays_.schedule(delay, [self = std::weak_ptr<CommunicationQueueRunner*>(self_), callback = std::move(callback)] {
        if (const auto runner = self.lock()) callback(**runner);
    });
}

} // namespace morvik
