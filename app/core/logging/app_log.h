#pragma once

#include "app/core/config/app_environment.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

namespace morvik {

// The application's console log: "[Morvik][<LEVEL>][<module>] <message>", followed by " | " and the
// context's entries as key=value in their order. INFO lines are dropped in production.
class AppLog {
public:
    static void info(const QString& message, const Json& context = Json::object(), const QString& module = {});
    static void warn(const QString& message, const Json& context = Json::object(), const QString& module = {});
    // Sets the context's "error" to the error's text; outside production the stack follows the line.
    static void error(const QString& message, const Json& context, const QString& error, const QString& module,
                      const QString& stackTrace = {});

    // The line as it is written (without the environment rule).
    static QString formatLine(const QString& level, const QString& module, const QString& message, const Json& context);

    // The environment the log obeys; tests set another one.
    static void setEnvironmentForTesting(AppEnvironment environment);
    static void resetEnvironmentForTesting();
};

} // namespace morvik
