/*
 * Hands each line to the installed sink or, when there is none, writes it as UTF-8 to standard
 * output.
 */
#include "app/core/utils/console.h"

#include <cstdio>

namespace morvik {

namespace {
Console::Sink& currentSink() {
    // Built on first use, so a line written during static initialisation still finds it ready.
    static Console::Sink sink;
    return sink;
}
} // namespace

void Console::writeLine(const QString& line) {
    if (const auto& sink = currentSink()) {
        sink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

Console::Sink Console::setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace morvik
