#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace morvik {

// Runs the synchroniser's callback every interval (300 s) after `start`. A tick that finds the
// previous one still busy does nothing, so ticks never overlap.
class BackgroundSyncScheduler {
public:
    using Callback = std::function<QFuture<void>()>;

    static constexpr std::chrono::milliseconds defaultInterval = std::chrono::seconds(300);

    explicit BackgroundSyncScheduler(std::chrono::milliseconds interval = defaultInterval, bool enabled = true);
    BackgroundSyncScheduler(const BackgroundSyncScheduler&) = delete;
    BackgroundSyncScheduler& operator=(const BackgroundSyncScheduler&) = delete;

    void setCallback(Callback callback);
    // (Re)starts the periodic timer.
    void start();
    void stop();
    // Stops and forgets the callback.
    void dispose();

    // What the timer runs: with a callback and no busy tick, waits for the callback; its failure is
    // printed with the stack trace and clears the busy flag like a success.
    void tick();

    std::chrono::milliseconds interval() const { return interval_; }
    bool isEnabled() const { return enabled_; }
    bool isActive() const { return timer_.isActive(); }
    bool isBusy() const { return busy_; }

private:
    void finishTick(const std::optional<QString>& error);

    std::chrono::milliseconds interval_;
    bool enabled_;
    Callback callback_;
    bool busy_ = false;
    QTimer timer_;
    // Receives the callbacks' completions; they are dropped when the scheduler goes first.
    QObject context_;
};

} // namespace morvik
