/*
 * Turns audit records into documents and back, and writes and queries them in one collection.
 * `log` stamps a record and stores it; `getLogs` is `newestEntries` for one school with the
 * document ids left out. Reading is strict about the timestamp, which the query sorts by, and
 * lenient about the text fields.
 */
#include "app/core/logging/audit_logger.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

// The writer and the query share these keys, but `auditLogFromDocument` spells the same names out
// as literals, so a renamed key must change in both places.
const QString schoolIdKey = QStringLiteral("schoolId");
const QString userIdKey = QStringLiteral("userId");
const QString roleKey = QStringLiteral("role");
const QString actionKey = QStringLiteral("action");
const QString moduleKey = QStringLiteral("module");
const QString detailsKey = QStringLiteral("details");
const QString timestampKey = QStringLiteral("timestamp");

} // namespace

DocumentMap auditLogToDocument(const AuditLog& log) {
    return {{schoolIdKey, log.schoolId},
            {userIdKey, log.userId},
            {roleKey, log.role},
            {actionKey, log.action},
            {moduleKey, log.module},
            {detailsKey, log.details},
            {timestampKey, Timestamp::fromDateTime(log.timestamp)}};
}

FailureOr<AuditLog> auditLogFromDocument(const DocumentMap& document) {
    DocumentFieldReader read(document);
    const std::optional<QDateTime> time = read.optionalTime("timestamp");
    if (!time) {
        // The timestamp is the first field read, so a wrong field noted by now can only be this
        // one. With none noted, the message names the null type.
        const QString held =
            read.wrongField() ? read.wrongField()->found : DocumentValue::typeName(DocumentValue::Type::null);
        return ServerFailure(QStringLiteral("Audit record field \"timestamp\" holds %1, not a timestamp").arg(held));
    }
    return AuditLog{read.text("schoolId"),
                    read.text("userId"),
                    read.text("role"),
                    read.text("action"),
                    read.text("module"),
                    read.text("details"),
                    *time};
}

// The clock is held by reference and must outlive the logger.
AuditLogger::AuditLogger(DocumentDatabase database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

FailureOr<void> AuditLogger::log(const QString& action, const QString& details, const QString& module,
                                 const QString& role, const QString& schoolId, const QString& userId) const {
    // The values go in by position, in the order of the struct's fields, which is not the order of
    // the parameters. Six of them are QStrings, so a swap would still compile.
    const AuditLog record{schoolId, userId, role, action, module, details, clock_.now()};
    auto written = database_.collection(collection).doc().set(auditLogToDocument(record));
    if (!written) return failureOf(written.error());
    return {};
}

FailureOr<std::vector<AuditLog>> AuditLogger::getLogs(const QString& schoolId) const {
    auto entries = newestEntries(schoolId, listLimit);
    if (!entries) return entries.failure();
    std::vector<AuditLog> logs;
    logs.reserve(entries->size());
    // The entries are local to this call, so their records can be moved out instead of copied.
    for (AuditEntry& entry : *entries)
        logs.push_back(std::move(entry.log));
    return logs;
}

FailureOr<std::vector<AuditEntry>> AuditLogger::newestEntries(const std::optional<QString>& schoolId,
                                                              qint64 limit) const {
    Query query = database_.collection(collection);
    if (schoolId) query = query.whereEqualTo(schoolIdKey, *schoolId);
    // Sorting comes before the limit, so the limit cuts off the oldest records.
    auto snapshot = query.orderBy(timestampKey, Query::Direction::descending).limit(limit).get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<AuditEntry> entries;
    entries.reserve(static_cast<size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto log = auditLogFromDocument(document.data());
        // The document's path goes into the message, so the unreadable record can be found.
        if (!log)
            return ServerFailure(QStringLiteral("%1: %2").arg(document.reference().path(), log.failure().message));
        entries.push_back({document.id(), *log});
    }
    return entries;
}

} // namespace morvik
