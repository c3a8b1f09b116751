#pragma once

#include <QtCore/QDateTime>

#include <utility>

namespace morvik {

// "Now" for every service that stamps or compares times; tests hand in a clock they control.
class Clock {
public:
    virtual ~Clock() = default;

    // The current local time.
    virtual QDateTime now() const = 0;

    // The process-wide system clock.
    static const Clock& system();
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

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
