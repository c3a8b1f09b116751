/*
 * Tests the hooks that trace uncaught errors to the console: one for Qt's warning messages, one
 * for exceptions that escape an event handler. installRuntimeErrorLogging sets them up, optionally
 * with an engine context that receives the event hook. A ConsoleCapture then collects the output,
 * and the tests look for "UNCAUGHT" lines with their source and stack. exceptionText, which words
 * a thrown object, is tested on its own.
 */
#include "app/core/errors/runtime_error_logging.h"

#include "morvik/platform/engine_context.h"
#include "morvik/platform/plugin_registry.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>

#include <stdexcept>

namespace morvik {
namespace {

Q_LOGGING_CATEGORY(paintingCategory, "qt.widgets.painting")

// Keeps the event-error hook the application installs.
class RecordingContext final : public EngineContext {
public:
    PluginRegistry& plugins() override { return registry; }
    QByteArrayList entrypointArguments() const override { return {}; }
    QString assetsPath() const override { return {}; }
    void setRootView(QWidget*) override {}
    void notifyFirstFrame() override {}
    // Storing the handler lets a test call it directly, with no event loop running.
    void setEventErrorHandler(EventErrorHandler h) override { handler = std::move(h); }

    PluginRegistry registry;
    EventErrorHandler handler;
};

TEST(RuntimeErrorLogging, TracesToolkitErrorsWithTheirCategoryPlaceAndStack) {
    installRuntimeErrorLogging(nullptr);
    testing::ConsoleCapture console;
    qCWarning(paintingCategory) << "QPainter::begin: Paint device returned engine == 0";
    qDebug() << "a debug line is no error";

    // The debug message is sent too but must not add a second match, so exactly one trace is
    // expected.
    const QStringList traced = console.matching(QStringLiteral("UNCAUGHT"));
    ASSERT_EQ(traced.size(), 1);
    EXPECT_TRUE(traced[0].contains(
        QStringLiteral("] UNCAUGHT QtWarningMsg: QPainter::begin: Paint device returned engine == 0\n"
                       "library=qt.widgets.painting context=")))
        << traced[0].toStdString();
    EXPECT_TRUE(traced[0].contains(QStringLiteral("#0 ")));
}

TEST(RuntimeErrorLogging, InstallingAgainDoesNotDoubleTheHooks) {
    installRuntimeErrorLogging(nullptr);
    // Message hooks are process-wide and could chain to themselves. A second installation must
    // still yield one trace per warning.
    installRuntimeErrorLogging(nullptr);
    testing::ConsoleCapture console;
    qWarning("layout overflow");
    EXPECT_EQ(console.matching(QStringLiteral("UNCAUGHT QtWarningMsg: layout overflow")).size(), 1);
}

TEST(RuntimeErrorLogging, AnExceptionEscapingAnEventHandlerIsTracedAsHandled) {
    RecordingContext context;
    installRuntimeErrorLogging(&context);
    ASSERT_TRUE(context.handler);

    testing::ConsoleCapture console;
    QObject receiver;
    // std::current_exception returns the exception only while it is being handled, so the handler
    // is called inside the catch block, as it would be around a real event.
    try {
        throw std::runtime_error("sync tick failed");
    } catch (...) {
        context.handler(std::current_exception(), &receiver);
    }
    const QStringList traced =
        console.matching(QStringLiteral("] UNCAUGHT QCoreApplication::notify error: sync tick failed"));
    ASSERT_EQ(traced.size(), 1);
    EXPECT_TRUE(traced[0].contains(QStringLiteral("(receiver QObject)\n#0 ")));
}

TEST(ExceptionText, NamesWhatWasThrown) {
    EXPECT_EQ(exceptionText(std::make_exception_ptr(std::runtime_error("x"))), "x");
    // A thrown value that is not a std::exception has no text to show, and a null pointer means
    // nothing was thrown; each gets its own fixed wording.
    EXPECT_EQ(exceptionText(std::make_exception_ptr(42)), "unknown exception");
    EXPECT_EQ(exceptionText(nullptr), "no exception");
}

} // namespace
} // namespace morvik
