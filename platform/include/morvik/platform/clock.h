#pragma once

#include <QtCore/QDateTime>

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

} // namespace morvik
