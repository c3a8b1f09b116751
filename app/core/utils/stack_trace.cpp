/*
 * Captures the calling thread's stack and renders it as numbered lines, alone or below a message
 * on the console. Windows frames are shown as bare addresses, while elsewhere each symbol text
 * passes through readableFrame for a demangled name.
 */
#include "app/core/utils/stack_trace.h"

#include "app/core/utils/console.h"

#include <QtCore/QStringList>
#include <QtCore/qsystemdetection.h>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cxxabi.h>
#include <execinfo.h>
#endif

#include <cstdlib>
#include <memory>

namespace morvik {

namespace {
// Skipped frames count towards this limit, because they are dropped after the capture: skipping
// one leaves at most 63 lines.
constexpr int maxFrames = 64;

#if !defined(Q_OS_WIN)
// backtrace_symbols gives "module(mangled+offset) [address]"; show the demangled name where there is one.
QString readableFrame(const char* symbol) {
    const QString text = QString::fromLocal8Bit(symbol);
    const auto open = text.indexOf(u'(');
    const auto plus = text.indexOf(u'+', open);
    // Text without a parenthesis, or with no name before the plus as in "module(+0x1f)", has
    // nothing to demangle and is returned as it is.
    if (open < 0 || plus <= open + 1) return text;
    const QByteArray mangled = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the release through free. It fails
    // for a plain C name, and the raw text is then kept.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !demangled) return text;
    return text.left(open + 1) + QString::fromLocal8Bit(demangled.get()) + text.mid(plus);
}
#endif
} // namespace

QString currentStackTrace(int skipFrames) {
    void* frames[maxFrames];
    // The 1 stands for this function's own frame; a negative `skipFrames` counts as zero.
    const int skip = 1 + (skipFrames > 0 ? skipFrames : 0);
    QStringList lines;
#if defined(Q_OS_WIN)
    const USHORT count = CaptureStackBackTrace(0, maxFrames, frames, nullptr);
    for (int i = skip; i < count; ++i)
        lines << QStringLiteral("#%1 0x%2").arg(i - skip).arg(reinterpret_cast<quintptr>(frames[i]), 0, 16);
#else
    const int count = backtrace(frames, maxFrames);
    // The array and its strings are one malloc'ed block, so a single free releases both. A null
    // result leaves lines with only their numbers.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    for (int i = skip; i < count; ++i)
        lines << QStringLiteral("#%1 ").arg(i - skip) + (symbols ? readableFrame(symbols.get()[i]) : QString());
#endif
    return lines.join(u'\n');
}

void writeLineWithStackTrace(const QString& text) {
    // Skip this function's own frame so the trace starts at the caller.
    Console::writeLine(text + u'\n' + currentStackTrace(1));
}

} // namespace morvik
