#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace morvik {

class CommunicationQueueService;
class DelayScheduler;

// Runs the outbound queue by itself: a run at start, one whenever it is asked (the connection came
// back), and one every interval, so that new and retrying items go without anyone pressing a button.
// One run at a time: a run asked for during another makes that one go round once more. A run that
// processed a whole batch goes on with the next batch on a later turn of the event loop.
class CommunicationQueueRunner {
public:
    static constexpr std::chrono::milliseconds defaultInterval{60'000};
    // The queue of the signed-in user, read at each run; none skips the run.
    using QueueSource = std::function<std::shared_ptr<const CommunicationQueueService>()>;

    // Called when a run is over: what follows the items' outcomes (the campaigns' figures).
    using AfterRun = std::function<void()>;

    CommunicationQueueRunner(QueueSource queue, DelayScheduler& delays,
                             std::chrono::milliseconds interval = defaultInterval, AfterRun afterRun = {});
    ~CommunicationQueueRunner();
    CommunicationQueueRunner(const CommunicationQueueRunner&) = delete;
    CommunicationQueueRunner& operator=(const CommunicationQueueRunner&) = delete;

    // The first run now, then one every interval while the runner lives.
    void start();
    // A run of the due items, unless one is under way.
    void runDue();
    bool isRunning() const { return running_; }
    // How many runs of `processDue` took place.
    int passes() const { return passes_; }

private:
    void pass();
    void scheduleTick();
    // Runs the callback later unless the runner is gone by then.
    void later(std::chrono::milliseconds delay, std::function<void(CommunicationQueueRunner&)> callback);

    QueueSource queue_;
    AfterRun afterRun_;
    DelayScheduler& delays_;
    const std::chrono::milliseconds interval_;
    bool started_ = false;
    bool running_ = false;
    bool again_ = false;
    int passes_ = 0;
    std::shared_ptr<CommunicationQueueRunner*> self_;
};

} // namespace morvik
