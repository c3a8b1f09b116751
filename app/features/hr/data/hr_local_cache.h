#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

namespace morvik {

class Clock;
class LocalDatabase;
class SyncQueueStore;
struct HrDepartment;
struct HrDesignation;
struct HrDocument;
struct HrEmployee;
struct LeaveRequest;
struct Payslip;

// This machine's copy of the HR records it wrote: one mirror row per record in the local store (for
// the reports and dashboards of other modules), and with a queue, markers that a record was created or
// changed here. The markers carry no record data; the synchroniser completes them without a cloud write.
class HrLocalCache {
public:
    HrLocalCache(LocalDatabase& db, SyncQueueStore* queue, const Clock& clock);

    FailureOr<void> putEmployee(const HrEmployee& employee, const QString& id);
    FailureOr<void> putLeave(const LeaveRequest& request, const QString& id);
    FailureOr<void> putDocument(const HrDocument& document, const QString& id);
    FailureOr<void> putDesignation(const HrDesignation& designation, const QString& id);
    FailureOr<void> putDepartment(const HrDepartment& department, const QString& id);
    FailureOr<void> putPayslip(const Payslip& payslip, const QString& id);

    // The marker of a record's write (`write` "create" or "update"), under the key
    // "hr:<collection>:<write>:<id>", so that repeated saves leave one marker while it is queued; nothing
    // without a queue.
    FailureOr<void> enqueueMutation(const QString& entityId, const QString& collection, const QString& write,
                                    const Json& payload, const QString& schoolId);

    bool hasQueue() const { return queue_ != nullptr; }

private:
    Json row(const QString& id, const QString& schoolId, const QString& name, const QString& status,
             Json payload) const;

    LocalDatabase& db_;
    SyncQueueStore* queue_;
    const Clock& clock_;
};

// The payload of a leave request's mirror row.
Json leaveMirrorPayload(const LeaveRequest& request, const QString& id);

} // namespace morvik
