/*
 * Keeps the synchroniser's events as rows of a table shared with other kinds of rows, so a read
 * first picks out those whose kind is "sync_log". An append writes the new row, reads the log back
 * and deletes what exceeds the limit. Trimming and listing go through the same conversion and sort
 * by time, so the rows deleted are the ones a listing would show first.
 */
#include "app/core/offline/sync/sync_log_store.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/enum_names.h"

#include <algorithm>
#include <array>

namespace morvik {

namespace {

// Serves both directions, writing a level and reading it back; a name changed here makes rows
// already stored under the old one read as info.
const EnumNames<SyncLogLevel> levelNames{
    {SyncLogLevel::debug, "debug"},
    {SyncLogLevel::info, "info"},
    {SyncLogLevel::warning, "warning"},
    {SyncLogLevel::error, "error"},
};

} // namespace

QString syncLogLevelName(SyncLogLevel level) {
    return levelNames.name(level);
}

Json syncLogEntryToJson(const SyncLogEntry& entry) {
    using namespace syncmap;
    const Json time = dateJson(entry.timestamp);
    // A missing duration is stored as null and details that are no object as an empty object, so a
    // row has the same keys whatever the entry carries.
    return {{"id", toStd(entry.id)},
            {"kind", "sync_log"},
            {"timestamp", time},
            {"level", toStd(syncLogLevelName(entry.level))},
            {"event", toStd(entry.event)},
            {"message", toStd(entry.message)},
            {"schoolId", toStd(entry.schoolId)},
            {"entityType", textJson(entry.entityType)},
            {"entityId", textJson(entry.entityId)},
            {"durationMs", entry.durationMs ? Json(*entry.durationMs) : Json(nullptr)},
            {"details", entry.details.is_object() ? entry.details : Json::object()},
            {"updatedAt", time},
            {"dirty", false},
            {"version", 1}};
}

SyncLogEntry syncLogEntryFromJson(const Json& map, const QDateTime& now) {
    JsonFieldReader read(map);
    SyncLogEntry entry;
    entry.id = read.text("id");
    entry.timestamp = read.optionalTime("timestamp").value_or(now);
    entry.level = levelNames.valueOr(read.text("level"), SyncLogLevel::info);
    entry.event = read.text("event");
    entry.message = read.text("message");
    entry.schoolId = read.text("schoolId");
    entry.entityType = read.optionalText("entityType");
    entry.entityId = read.optionalText("entityId");
    entry.durationMs = read.optionalInteger("durationMs", RealNumbers::cutToWhole);
    entry.details = read.map("details");
    return entry;
}

SyncLogStore::SyncLogStore(LocalDatabase& db, const Clock& clock, IdSource newId, int limit)
    : db_(db), clock_(clock), newId_(std::move(newId)), limit_(limit) {}

FailureOr<void> SyncLogStore::append(const QString& event, const QString& message, const SyncLogFields& fields) {
    SyncLogEntry entry;
    entry.id = QStringLiteral("log_") + newId_();
    entry.timestamp = clock_.now();
    entry.level = fields.level;
    entry.event = event;
    entry.message = message;
    entry.schoolId = fields.schoolId;
    entry.entityType = fields.entityType;
    entry.entityId = fields.entityId;
    entry.durationMs = fields.durationMs;
    entry.details = fields.details;
    // A failed put returns before the trimming, so no old entry is given up for one that was not
    // stored.
    if (auto stored = db_.put(LocalEntityType::syncMeta, syncLogEntryToJson(entry)); !stored) return stored;

    const auto rows = logRows();
    // The size is made signed before the subtraction: 3 rows against a limit of 500 give -497 and
    // end here, where an unsigned difference would wrap round to a huge count. With 503 rows the
    // excess is 3 and the three oldest go.
    const auto excess = static_cast<qsizetype>(rows.size()) - limit_;
    if (excess <= 0) return {};
    const auto logged = entriesOf(rows);
    for (qsizetype i = 0; i < excess; ++i)
        db_.hardDelete(LocalEntityType::syncMeta, logged[static_cast<std::size_t>(i)].id);
    return {};
}

std::vector<Json> SyncLogStore::logRows() const {
    auto rows = db_.getAll(LocalEntityType::syncMeta);
    std::erase_if(rows, [](const Json& row) { return row.value("kind", Json()) != "sync_log"; });
    return rows;
}

std::vector<SyncLogEntry> SyncLogStore::entriesOf(const std::vector<Json>& rows) const {
    std::vector<SyncLogEntry> logged;
    // One clock reading serves the whole list, so rows without a readable time compare equal and
    // keep their stored order among themselves.
    const QDateTime now = clock_.now();
    // Rows of equal times come in the order they were first stored, and the stable sort keeps it.
    for (const auto& row : rows)
        logged.push_back(syncLogEntryFromJson(row, now));
    std::stable_sort(logged.begin(), logged.end(),
                     [](const SyncLogEntry& a, const SyncLogEntry& b) { return a.timestamp < b.timestamp; });
    return logged;
}

std::vector<SyncLogEntry> SyncLogStore::entries() const {
    return entriesOf(logRows());
}

} // namespace morvik
