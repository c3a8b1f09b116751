#pragma once

#include <QtCore/QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace morvik {

class ManualClock;

// Runs work after a pause on the event loop. Services take one so that tests decide when time passes.
class DelayScheduler {
public:
    virtual ~DelayScheduler() = default;

    virtual void schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
};

// The real pause: a single-shot timer. Callbacks still waiting when the scheduler goes are dropped.
class QtDelayScheduler final : public DelayScheduler {
public:
    void schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;

private:
    QObject context_;
};

// A pause that lasts until the test moves time on; it can move a manual clock along with it.
class ManualDelayScheduler final : public DelayScheduler {
public:
    explicit ManualDelayScheduler(ManualClock* clock = nullptr) : clock_(clock) {}

    void schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;

    // Moves time on and runs, in the order they fall due, the callbacks due by then, including those
    // scheduled by the callbacks themselves.
    void advance(std::chrono::milliseconds elapsed);

    std::size_t pendingCount() const { return pending_.size(); }
    std::chrono::milliseconds elapsed() const { return now_; }

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::uint64_t order;
        std::function<void()> callback;
    };

    void moveTo(std::chrono::milliseconds time);

    ManualClock* clock_;
    std::vector<Pending> pending_;
    std::chrono::milliseconds now_{0};
    std::uint64_t nextOrder_ = 0;
};

} // namespace morvik
