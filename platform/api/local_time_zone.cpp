/*
 * Points TZ at the system's zone file on Unix, leaving a TZ that is already set alone.
 */
#include "morvik/platform/local_time_zone.h"

#include <QtCore/QFileInfo>
#include <QtCore/QtGlobal>

#include <ctime>

namespace morvik {

void pinLocalTimeZone() {
#if defined(Q_OS_UNIX)
    static const char* const zoneFile = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QString::fromLatin1(zoneFile))) return;
    qputenv("TZ", QByteArray(":") + zoneFile);
    // Makes the C library take up the changed TZ now.
    tzset();
#endif
}

} // namespace morvik
