#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/register_access.h"
#include "app/features/hr/data/hr_local_cache.h"

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>

namespace morvik {

class AuditLogger;
class Clock;
class LocalDatabase;
class SyncQueueStore;
struct HrDocument;

// The acting user of an audit record: the account id, the role's name ("hrManager") and the school in
// effect ("" without one).
struct HrActorContext {
    QString userId;
    QString role;
    QString schoolId;
};

// The actor of the signed-in user at the moment of the call; none when nobody is.
std::function<std::optional<HrActorContext>()> hrActorResolver(RegisterAccessSources access);

// What an HR repository works with beside the document database, all optional. Without `localDb` it
// keeps no mirror rows (a `queue` alone is ignored); with it and no queue, mirror rows but no markers.
struct HrRepositoryOptions {
    std::shared_ptr<AuditLogger> audit;
    LocalDatabase* localDb = nullptr;
    SyncQueueStore* queue = nullptr;
    std::function<std::optional<HrActorContext>()> resolveActor;
    // The signed-in user and the school in effect at each operation; every read and write is of that
    // school and by the HR access table.
    RegisterAccessSources access;
    const Clock* clock = nullptr;
};

// The one data-access object of HR. The document database is the system of record: a write goes there
// first, then to this machine's mirror row and marker (when it keeps them), then to the audit trail,
// each awaited and none undone when a later one fails. Errors come back as failures; the audit step and
// the administrators' notices never fail their caller.
class HrRepository {
public:
    static inline const QString auditModule = QStringLiteral("hr");
    // The users one page of the administrators' notices reads, and so the most notices one batch writes.
    static constexpr qint64 usersPageSize = 500;

    explicit HrRepository(DocumentDatabase database, HrRepositoryOptions options = {});

    // Writes the record with merge under its id (a new one without), within the school in effect, for a
    // holder of the documents' write permissions; its id.
    FailureOr<QString> saveDocument(const HrDocument& document);

    // An in-app notice to each administrator (stored role "schooladmin", "principal", "viceprincipal" or
    // "superadmin" in any case) among all the school's users, a page of users and one batch at a time.
    // An empty school notifies nobody; every error is dropped.
    void notifySchoolAdmins(const QString& schoolId, const QString& title, const QString& message);

    bool hasLocalCache() const { return cache_.has_value(); }

private:
    // The school in effect; noSchoolInEffect() without one.
    FailureOr<QString> school() const;
    // The audit record of an action, for the actor of the moment; never fails.
    void log(const QString& action, const QString& details) const;

    DocumentDatabase database_;
    HrRepositoryOptions options_;
    const Clock& clock_;
    std::optional<HrLocalCache> cache_;
};

} // namespace morvik
