/*
 * Records enterprise events in one ring shared by the whole process and passes some of them on.
 * The level methods go through append, which stamps the time and trims the ring. Warnings and
 * errors format the entry it returns for the console, and apart from debug the levels then forward
 * their message to the application log.
 */
#include "app/core/enterprise/enterprise_logger.h"

#include "app/core/logging/app_log.h"
#include "app/core/utils/console.h"
#include "app/core/utils/enum_names.h"

#include <QtCore/QStringList>

#include <deque>

namespace morvik {

namespace {

// The clock is a pointer rather than a reference so that resetForTesting can assign a whole new
// state.
struct LoggerState {
    std::deque<EnterpriseLogEntry> ring;
    const Clock* clock = &Clock::system();
    std::optional<AppEnvironment> environment;
};

LoggerState& state() {
    static LoggerState logger;
    return logger;
}

// An environment set through resetForTesting decides alone; without one the build's own rule is
// asked.
bool verboseAllowed() {
    const auto& environment = state().environment;
    return environment ? *environment != AppEnvironment::production : AppEnvironmentConfig::allowVerboseLogs();
}

// The reference returned points into the ring, so it holds only until that entry is dropped or the
// ring is reset; callers here use it at once.
const EnterpriseLogEntry& append(EnterpriseLogLevel level, const QString& category, const QString& message,
                                 const Json& data) {
    auto& ring = state().ring;
    // Data that is not an object is replaced by an empty one, so consoleLine can rely on having
    // keys to walk.
    ring.push_back({level, category, message, data.is_object() ? data : Json::object(), state().clock->now()});
    // With 500 entries held, the next one makes 501 and the oldest is dropped; the entry just
    // added stays, as the capacity is above zero.
    while (ring.size() > static_cast<std::size_t>(EnterpriseLogger::ringCapacity))
        ring.pop_front();
    return ring.back();
}

const EnumNames<EnterpriseLogLevel> levelNames{
    {EnterpriseLogLevel::debug, "debug"},
    {EnterpriseLogLevel::info, "info"},
    {EnterpriseLogLevel::warning, "warning"},
    {EnterpriseLogLevel::error, "error"},
};
} // namespace

QString enterpriseLogLevelName(EnterpriseLogLevel level) {
    return levelNames.name(level);
}

void EnterpriseLogger::debug(const QString& message, const QString& category, const Json& data) {
    if (!verboseAllowed()) return;
    append(EnterpriseLogLevel::debug, category, message, data);
}

void EnterpriseLogger::info(const QString& message, const QString& category, const Json& data) {
    append(EnterpriseLogLevel::info, category, message, data);
    AppLog::info(message, data, category);
}

void EnterpriseLogger::warning(const QString& message, const Json& data) {
    const QString category = QStringLiteral("offline");
    Console::writeLine(consoleLine(append(EnterpriseLogLevel::warning, category, message, data)));
    AppLog::warn(message, data, category);
}

void EnterpriseLogger::error(const QString& error, const QString& stackTrace) {
    const QString message = QStringLiteral("background tick failed");
    const QString category = QStringLiteral("sync");
    // The error text is kept in the entry's data under "error", while the stack trace goes to the
    // application log alone.
    Console::writeLine(
        consoleLine(append(EnterpriseLogLevel::error, category, message, Json{{"error", toStd(error)}})));
    AppLog::error(message, Json::object(), error, category, stackTrace);
}

void EnterpriseLogger::startup(const QString& message, const Json& data) {
    info(message, QStringLiteral("startup"), data);
}

// Gives a copy, so later logging does not change what the caller holds.
std::vector<EnterpriseLogEntry> EnterpriseLogger::entries() {
    const auto& ring = state().ring;
    return {ring.begin(), ring.end()};
}

QString EnterpriseLogger::consoleLine(const EnterpriseLogEntry& entry) {
    QString line = QStringLiteral("[Enterprise][") + enterpriseLogLevelName(entry.level) + QStringLiteral("][") +
                   entry.category + QStringLiteral("] ") + entry.message;
    if (!entry.data.empty()) {
        QStringList pairs;
        for (const auto& [key, value] : entry.data.items())
            pairs << fromStd(key) + QStringLiteral(": ") + jsonValueText(value);
        line += QStringLiteral(" | {") + pairs.join(QStringLiteral(", ")) + u'}';
    }
    return line;
}

void EnterpriseLogger::resetForTesting(const Clock& clock, std::optional<AppEnvironment> environment) {
    state() = LoggerState{{}, &clock, environment};
}

} // namespace morvik
