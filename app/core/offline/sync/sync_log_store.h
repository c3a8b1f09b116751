#pragma once

#include "app/core/offline/store/local_database.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

enum class SyncLogLevel { debug, info, warning, error };

QString syncLogLevelName(SyncLogLevel level);

// One event of the synchroniser, kept as a `syncMeta` row of kind "sync_log".
struct SyncLogEntry {
    QString id;
    QDateTime timestamp;
    SyncLogLevel level = SyncLogLevel::info;
    QString event;
    QString message;
    QString schoolId;
    std::optional<QString> entityType;
    std::optional<QString> entityId;
    std::optional<qint64> durationMs;
    Json details = Json::object();

    bool operator==(const SyncLogEntry&) const = default;
};

Json syncLogEntryToJson(const SyncLogEntry& entry);

// An unrecognised level reads as info, missing texts as "", missing details as empty, and an
// unparseable timestamp as `now`.
SyncLogEntry syncLogEntryFromJson(const Json& map, const QDateTime& now);

// What an entry carries besides its event and message.
struct SyncLogFields {
    SyncLogLevel level = SyncLogLevel::info;
    QString schoolId;
    std::optional<QString> entityType;
    std::optional<QString> entityId;
    std::optional<qint64> durationMs;
    Json details = Json::object();
};

// The synchroniser's event log: the newest `limit` entries of table `syncMeta`.
class SyncLogStore {
public:
    using IdSource = std::function<QString()>;

    explicit SyncLogStore(LocalDatabase& db, const Clock& clock = Clock::system(), IdSource newId = newUuidV4,
                          int limit = 500);

    // Stores the entry, then removes the oldest log entries beyond the limit (other kinds of rows of
    // the table are never touched).
    FailureOr<void> append(const QString& event, const QString& message, const SyncLogFields& fields = {});

    // Every log entry, oldest first.
    std::vector<SyncLogEntry> entries() const;

    int limit() const { return limit_; }

private:
    std::vector<Json> logRows() const;
    std::vector<SyncLogEntry> entriesOf(const std::vector<Json>& rows) const;

    LocalDatabase& db_;
    const Clock& clock_;
    IdSource newId_;
    int limit_;
};

} // namespace morvik
