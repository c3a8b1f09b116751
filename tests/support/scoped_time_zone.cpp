#include "support/scoped_time_zone.h"

#include <QtCore/QtGlobal>

#include <time.h>

namespace morvik::testing {

namespace {

// The C library keeps the zone it read; Qt converts local times through it (and reads TZ afresh for
// the system zone), so both see the new setting once the library has read it again.
void applyTimeZone() {
    tzset();
}

} // namespace

ScopedTimeZone::ScopedTimeZone(const QByteArray& zone)
    : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    applyTimeZone();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (hadPrevious_)
        qputenv("TZ", previous_);
    else
        qunsetenv("TZ");
    applyTimeZone();
}

} // namespace morvik::testing
