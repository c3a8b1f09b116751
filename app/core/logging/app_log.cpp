/*
 * Formats log lines and writes them to the console. The three levels all go through `emitLine`,
 * which applies the production rule before any formatting is done. The environment is looked up at
 * each call, so a test's override takes effect at once and lasts until it is reset.
 */
#include "app/core/logging/app_log.h"

#include "app/core/utils/console.h"

#include <QtCore/QStringList>

#include <optional>

namespace morvik {

namespace {

// A function-local static exists from its first use, so logging during the start-up of other
// static objects finds it ready.
std::optional<AppEnvironment>& environmentOverride() {
    static std::optional<AppEnvironment> environment;
    return environment;
}

AppEnvironment environment() {
    return environmentOverride().value_or(AppEnvironmentConfig::current());
}

void emitLine(const QString& level, const QString& module, const QString& message, const Json& context) {
    if (level == u"INFO" && environment() == AppEnvironment::production) return;
    Console::writeLine(AppLog::formatLine(level, module, message, context));
}

} // namespace

QString AppLog::formatLine(const QString& level, const QString& module, const QString& message, const Json& context) {
    QString line = QStringLiteral("[Morvik][") + level + QStringLiteral("][") + module + QStringLiteral("] ") + message;
    // A context that is empty or not an object adds nothing, not even the separator.
    if (context.is_object() && !context.empty()) {
        QStringList entries;
        for (const auto& [key, value] : context.items())
            entries << fromStd(key) + u'=' + jsonValueText(value);
        line += QStringLiteral(" | ") + entries.join(u' ');
    }
    return line;
}

void AppLog::info(const QString& message, const Json& context, const QString& module) {
    emitLine(QStringLiteral("INFO"), module, message, context);
}

void AppLog::warn(const QString& message, const Json& context, const QString& module) {
    emitLine(QStringLiteral("WARN"), module, message, context);
}

void AppLog::error(const QString& message, const Json& context, const QString& error, const QString& module,
                   const QString& stackTrace) {
    // Works on a copy, so the caller's context stays as it was. A context that is not an object is
    // replaced by an empty one, and an "error" entry already there is overwritten.
    Json withError = context.is_object() ? context : Json::object();
    withError["error"] = toStd(error);
    emitLine(QStringLiteral("ERROR"), module, message, withError);
    if (environment() != AppEnvironment::production && !stackTrace.isEmpty()) Console::writeLine(stackTrace);
}

void AppLog::setEnvironmentForTesting(AppEnvironment value) {
    environmentOverride() = value;
}

void AppLog::resetEnvironmentForTesting() {
    environmentOverride().reset();
}

} // namespace morvik
