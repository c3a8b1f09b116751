/*
 * Stamps start-up trace lines with the local time to the microsecond and hands them to Console.
 */
#include "app/core/utils/boot_line.h"

#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"

#include <QtCore/QDateTime>

#include <chrono>

namespace morvik {

void writeBootLine(const QString& text) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // QDateTime stops at milliseconds, so one clock reading is split: 1234567 microseconds give
    // 1234 ms here and 567 for the text's extra digits.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime);
    Console::writeLine(QStringLiteral("[BOOT ") + isoDateTimeText(local, static_cast<int>(micros % 1000)) +
                       QStringLiteral("] ") + text);
}

QString notInThisBuild(const QString& service) {
    return service + QStringLiteral(" is not part of this build");
}

} // namespace morvik
