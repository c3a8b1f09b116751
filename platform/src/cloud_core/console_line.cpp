/*
 * Writes each line to standard output as UTF-8 with its newline, then flushes it at once.
 */
#include "cloud_core/console_line.h"

#include <cstdio>

namespace morvik {

ConsoleLineWriter standardOutputLineWriter() {
    return [](const QString& line) {
        const QByteArray utf8 = line.toUtf8() + '\n';
        std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
        std::fflush(stdout);
    };
}

} // namespace morvik
