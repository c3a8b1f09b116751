/*
 * Writes audit records to a document collection and reads them back for one school. AuditLog
 * converts itself to and from a document, and AuditLogger wraps that in a write and a query. Both
 * directions and the query share the field names below, so renaming one cuts off the records
 * already stored.
 */
#include "app/core/services/audit_logger.h"

namespace morvik {

namespace {

const QString schoolIdKey = QStringLiteral("schoolId");
const QString userIdKey = QStringLiteral("userId");
const QString roleKey = QStringLiteral("role");
const QString actionKey = QStringLiteral("action");
const QString moduleKey = QStringLiteral("module");
const QString detailsKey = QStringLiteral("details");
const QString timestampKey = QStringLiteral("timestamp");

} // namespace

DocumentMap AuditLog::toJson() const {
    return {{schoolIdKey, schoolId},
            {userIdKey, userId},
            {roleKey, role},
            {actionKey, action},
            {moduleKey, module},
            {detailsKey, details},
            {timestampKey, Timestamp::fromDateTime(timestamp)}};
}

// Only the timestamp is checked by type and can make a record fail; the other fields are taken
// through toText.
FailureOr<AuditLog> AuditLog::fromJson(const DocumentMap& document) {
    const DocumentValue time = document.value(timestampKey);
    if (!time.isTimestamp()) {
        return ServerFailure(QStringLiteral("Audit record field \"timestamp\" holds %1, not a timestamp")
                                 .arg(DocumentValue::typeName(time.type())));
    }
    // Initialised by position, so these must follow the member order of AuditLog; with six texts
    // in a row, a swap would still compile.
    return AuditLog{document.value(schoolIdKey).toText(), document.value(userIdKey).toText(),
                    document.value(roleKey).toText(),     document.value(actionKey).toText(),
                    document.value(moduleKey).toText(),   document.value(detailsKey).toText(),
                    time.toTimestamp().toDateTime()};
}

AuditLogger::AuditLogger(DocumentDatabase database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

FailureOr<void> AuditLogger::log(const QString& action, const QString& details, const QString& module,
                                 const QString& role, const QString& schoolId, const QString& userId) const {
    // The parameters arrive in a different order from the record's members, and the time comes
    // from the injected clock, not from the database.
    const AuditLog record{schoolId, userId, role, action, module, details, clock_.now()};
    auto written = database_.collection(collection).doc().set(record.toJson());
    if (!written) return failureOf(written.error());
    return {};
}

FailureOr<std::vector<AuditLog>> AuditLogger::getLogs(const QString& schoolId) const {
    // Descending order comes with the limit so that the oldest records are the ones cut off.
    auto snapshot = database_.collection(collection)
                        .whereEqualTo(schoolIdKey, schoolId)
                        .orderBy(timestampKey, Query::Direction::descending)
                        .limit(listLimit)
                        .get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<AuditLog> logs;
    logs.reserve(static_cast<size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        // One unreadable record fails the whole list instead of being skipped; the document path
        // in front of the message tells which one it was.
        auto log = AuditLog::fromJson(document.data());
        if (!log)
            return ServerFailure(QStringLiteral("%1: %2").arg(document.reference().path(), log.failure().message));
        logs.push_back(*log);
    }
    return logs;
}

} // namespace morvik
