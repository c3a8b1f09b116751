#pragma once

#include "app/core/session/core_collections.h"
#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// One record of the audit trail: who did what, in which school and module, and when.
struct AuditLog {
    QString schoolId;
    QString userId;
    QString role;
    QString action; // "inventory.move", "admission.confirmed" ...
    QString module; // "students", "fees", "hr" ...
    QString details;
    QDateTime timestamp;

    bool operator==(const AuditLog&) const = default;
};

// The document form: the fields under their own names, the time as a cloud timestamp.
DocumentMap auditLogToDocument(const AuditLog& log);
// Missing (or non-text) text fields read as empty; a "timestamp" that is not a cloud timestamp fails the
// read.
FailureOr<AuditLog> auditLogFromDocument(const DocumentMap& document);

// A record with the id of its document.
struct AuditEntry {
    QString id;
    AuditLog log;

    bool operator==(const AuditEntry&) const = default;
};

// Writes the audit trail to the collection "audit_logs", one document with a generated id per record.
class AuditLogger {
public:
    static inline const QString& collection = collections::auditLogs;
    static constexpr qint64 listLimit = 100;

    explicit AuditLogger(DocumentDatabase database, const Clock& clock = Clock::system());

    // Stamps the record with the local clock (not the server's time); a failed write is a
    // ServerFailure with the database's error text.
    FailureOr<void> log(const QString& action, const QString& details, const QString& module, const QString& role,
                        const QString& schoolId, const QString& userId) const;
    // The school's newest 100 records, newest first; one unreadable record fails the whole list.
    FailureOr<std::vector<AuditLog>> getLogs(const QString& schoolId) const;
    // The newest `limit` records with their ids, newest first: of one school, or of every school for none.
    FailureOr<std::vector<AuditEntry>> newestEntries(const std::optional<QString>& schoolId, qint64 limit) const;

private:
    DocumentDatabase database_;
    const Clock& clock_;
};

} // namespace morvik
