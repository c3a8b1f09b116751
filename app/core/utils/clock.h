#pragma once

#include "morvik/platform/clock.h"

#include <utility>

namespace morvik {

// A clock that stands still until it is moved.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start) : now_(std::move(start)) {}

    QDateTime now() const override { return now_; }
    void set(QDateTime value) { now_ = std::move(value); }
    void advanceMs(qint64 milliseconds) { now_ = now_.addMSecs(milliseconds); }
    void advanceSeconds(qint64 seconds) { now_ = now_.addSecs(seconds); }

private:
    QDateTime now_;
};

} // namespace morvik
