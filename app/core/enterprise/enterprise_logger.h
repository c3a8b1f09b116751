#pragma once

#include "app/core/config/app_environment.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

enum class EnterpriseLogLevel { debug, info, warning, error };

QString enterpriseLogLevelName(EnterpriseLogLevel level);

struct EnterpriseLogEntry {
    EnterpriseLogLevel level = EnterpriseLogLevel::info;
    QString category;
    QString message;
    Json data = Json::object();
    QDateTime time;

    bool operator==(const EnterpriseLogEntry&) const = default;
};

// The enterprise log: the newest entries in a process-wide ring that diagnostics can read back;
// warnings and errors also reach the console, info and warnings also the application log.
class EnterpriseLogger {
public:
    static constexpr int ringCapacity = 500;

    // Kept only where verbose logs are allowed (outside production).
    static void debug(const QString& message, const QString& category, const Json& data = Json::object());
    static void info(const QString& message, const QString& category, const Json& data = Json::object());
    // Warnings come from the offline services, so they always carry the category "offline".
    static void warning(const QString& message, const Json& data = Json::object());
    // The failure of a maintenance tick: "background tick failed" in the category "sync".
    static void error(const QString& error, const QString& stackTrace = {});
    static void startup(const QString& message, const Json& data = Json::object());

    // The ring, oldest first.
    static std::vector<EnterpriseLogEntry> entries();

    // "[Enterprise][<level>][<category>] <message>", then " | {key: value, ...}" when there is data.
    static QString consoleLine(const EnterpriseLogEntry& entry);

    // Empties the ring and makes the log stamp entries with `clock` and obey `environment` (the
    // build's environment when none is given). The clock must outlive its use.
    static void resetForTesting(const Clock& clock = Clock::system(),
                                std::optional<AppEnvironment> environment = std::nullopt);
};

} // namespace morvik
