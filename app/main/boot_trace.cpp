/*
 * Writes boot trace lines stamped with the local time, read from the system clock in microseconds.
 */
#include "app/main/boot_trace.h"

#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"

#include <chrono>

namespace morvik {

QString bootTimestamp() {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // QDateTime holds milliseconds, so the rest travels separately: 5123456 microseconds become
    // 5123 ms here and 456 in the next line.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime);
    return isoDateTimeText(local, static_cast<int>(micros % 1000));
}

void bootTrace(const QString& text) { Console::writeLine(QStringLiteral("[BOOT ") + bootTimestamp() + QStringLiteral("] ") + text); }

} // namespace morvik
