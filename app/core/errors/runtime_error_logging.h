#pragma once

#include "app/core/utils/exception_text.h"

#include <QtCore/QString>

#include <exception>

class QObject;

namespace morvik {

class EngineContext;

// Installs the process-wide error hooks: toolkit messages (Qt warnings, critical and fatal
// messages) are traced as "UNCAUGHT <kind>: <text>\nlibrary=<category> context=<place>\n<stack>" and
// then passed on to the default output; exceptions that escape an event handler (through the host)
// and std::terminate are traced as "UNCAUGHT <dispatcher> error: <error>\n<stack>", the former as
// handled. Installing again replaces the hooks with identical ones.
void installRuntimeErrorLogging(EngineContext* context);

// Traces an error that escaped an event handler (the dispatcher's hook; also called by tests).
void traceUncaughtAsyncError(std::exception_ptr error, QObject* receiver);

} // namespace morvik
