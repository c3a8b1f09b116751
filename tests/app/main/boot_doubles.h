#pragma once

#include "app/main/bounded_wait.h"

#include "morvik/platform/async_failure.h"
#include "morvik/platform/cloud_core_plugin.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <optional>

namespace morvik::testing {

// Time-outs that fire on the next turn of the event loop: a wait on work that is not done by then
// takes its time-out path at once, without waiting the bound out.
class ImmediateTimeouts final : public TimeoutScheduler {
public:
    void start(std::chrono::milliseconds timeout, std::function<void()> onTimeout) override {
        started.push_back(timeout);
        QTimer::singleShot(0, std::move(onTimeout));
    }
    std::vector<std::chrono::milliseconds> started;
};

// Work that answers at once, fails at once, or only when the test releases it.
class ControlledWork {
public:
    enum class Mode { answersAtOnce, failsAtOnce, answersWhenReleased };

    explicit ControlledWork(Mode mode = Mode::answersAtOnce, QString error = QStringLiteral("boom"))
        : mode_(mode), error_(std::move(error)) {}

    QFuture<void> start() {
        ++calls;
        switch (mode_) {
        case Mode::answersAtOnce:
            done = true;
            return QtFuture::makeReadyFuture();
        case Mode::failsAtOnce:
            return QtFuture::makeExceptionalFuture(AsyncFailure(error_));
        case Mode::answersWhenReleased:
            promise_.emplace();
            promise_->start();
            return promise_->future();
        }
        return {};
    }
    void release() {
        done = true;
        promise_->finish();
    }

    int calls = 0;
    bool done = false;

private:
    Mode mode_;
    QString error_;
    std::optional<QPromise<void>> promise_;
};

class FakeCloudCore final : public CloudCorePlugin {
public:
    explicit FakeCloudCore(ControlledWork::Mode mode = ControlledWork::Mode::answersAtOnce) : work(mode) {}
    QFuture<void> initializeApp(const CloudProjectOptions&) override { return work.start(); }
    int initializedAppCount() const override { return work.done ? 1 : 0; }
    ControlledWork work;
};

class FakeAnalytics final : public AnalyticsPlugin {
public:
    explicit FakeAnalytics(ControlledWork::Mode mode = ControlledWork::Mode::answersAtOnce) : work(mode) {}
    QFuture<void> setAnalyticsCollectionEnabled(bool value) override {
        enabled = value;
        return work.start();
    }
    ControlledWork work;
    std::optional<bool> enabled;
};

} // namespace morvik::testing
