/*
 * Sends Qt warnings and errors, std::terminate and exceptions that escape event handlers to the
 * boot trace. Installation swaps in the two process-wide handlers and keeps the earlier ones in
 * function-local statics. Both handlers write their trace first and then hand over to the kept
 * one, while the event hook only traces.
 */
#include "app/core/errors/runtime_error_logging.h"

#include "app/core/utils/boot_trace.h"

#include "app/core/utils/stack_trace.h"

#include "morvik/platform/async_failure.h"
#include "morvik/platform/engine_context.h"

#include <QtCore/QObject>
#include <QtCore/QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace morvik {

namespace {

// The handlers that were in place before ours, kept from the first installation only, so that a
// second installation never chains to itself.
QtMessageHandler& defaultMessageHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
std::terminate_handler& defaultTerminateHandler() {
    static std::terminate_handler handler = nullptr;
    return handler;
}
bool& installedOnce() {
    static bool installed = false;
    return installed;
}

QString messageKind(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("QtDebugMsg");
    case QtInfoMsg:
        return QStringLiteral("QtInfoMsg");
    case QtWarningMsg:
        return QStringLiteral("QtWarningMsg");
    case QtCriticalMsg:
        return QStringLiteral("QtCriticalMsg");
    case QtFatalMsg:
        return QStringLiteral("QtFatalMsg");
    }
    return QStringLiteral("QtMsg");
}

void toolkitMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Debug and info messages skip the trace but are still passed on below.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        // Qt may leave file, function and category null, for instance in release builds, so each
        // is checked before use. With a file the place reads like "main.cpp:12 run".
        const QString place = context.file ? QStringLiteral("%1:%2 %3")
                                                 .arg(QString::fromUtf8(context.file))
                                                 .arg(context.line)
                                                 .arg(QString::fromUtf8(context.function ? context.function : ""))
                                           : QStringLiteral("unknown");
        // Traced before the message is passed on, so the record is there even if the next handler
        // does not return.
        bootTrace(QStringLiteral("UNCAUGHT ") + messageKind(type) + QStringLiteral(": ") + message +
                  QStringLiteral("\nlibrary=") + QString::fromUtf8(context.category ? context.category : "default") +
                  QStringLiteral(" context=") + place + u'\n' + currentStackTrace(1));
    }
    // The kept handler is still null if a message arrives between the swap and the assignment in
    // installRuntimeErrorLogging. Such a message goes to stderr, formatted by Qt's message
    // pattern.
    if (QtMessageHandler next = defaultMessageHandler()) {
        next(type, context, message);
    } else {
        const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    }
}

[[noreturn]] void terminateHandler() {
    // The current exception is null when terminate was called with none in flight.
    bootTrace(QStringLiteral("UNCAUGHT std::terminate error: ") + exceptionText(std::current_exception()) + u'\n' +
              currentStackTrace(1));
    // A terminate handler must not return, so abort ends the process when there is no earlier
    // handler or it comes back.
    if (std::terminate_handler next = defaultTerminateHandler()) next();
    std::abort();
}

} // namespace

void traceUncaughtAsyncError(std::exception_ptr error, QObject* receiver) {
    // Without a receiver the text simply leaves this part out.
    const QString where =
        receiver ? QStringLiteral(" (receiver %1)").arg(QString::fromUtf8(receiver->metaObject()->className()))
                 : QString();
    bootTrace(QStringLiteral("UNCAUGHT QCoreApplication::notify error: ") + exceptionText(error) + where + u'\n' +
              currentStackTrace(1));
}

void installRuntimeErrorLogging(EngineContext* context) {
    QtMessageHandler previous = qInstallMessageHandler(toolkitMessageHandler);
    std::terminate_handler previousTerminate = std::set_terminate(terminateHandler);
    // A separate flag decides this because an earlier handler may itself be null, so null cannot
    // stand for "not installed yet".
    if (!installedOnce()) {
        defaultMessageHandler() = previous;
        defaultTerminateHandler() = previousTerminate;
        installedOnce() = true;
    }
    // With a null context only the two process-wide handlers are installed.
    if (context) context->setEventErrorHandler(traceUncaughtAsyncError);
}

} // namespace morvik
