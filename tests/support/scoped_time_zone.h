#pragma once

#include <QtCore/QByteArray>

namespace morvik::testing {

// Sets the process's local time zone (the TZ variable, in any form the C library reads: an IANA name
// such as "Asia/Kolkata" or a POSIX rule such as "IST-5:30") while it lives, and restores the previous
// setting, or its absence, after. Local times made while it lives are of that zone.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace morvik::testing
