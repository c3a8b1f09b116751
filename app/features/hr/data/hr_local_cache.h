#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/store/local_entity_type.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The stored copies a read of the cloud held in full: the rows of the school whose payload holds each of
// the fields' values. A copy in it that such a read did not hold names a record gone from the cloud.
struct HrCopyScope {
    QString schoolId;
    std::vector<std::pair<std::string, Json>> payloadFields;
};

// This machine's copy of the HR records it wrote or read: one mirror row per record in the local store
// (for the reports and dashboards of other modules), following the cloud's record as this machine last
// read or changed it, and with a queue, markers that a record was created or changed here. The markers
// carry no record data; the synchroniser completes them without a cloud write.
class HrLocalCache {
public:
    HrLocalCache(LocalDatabase& db, SyncQueueStore* queue, const Clock& clock);

    FailureOr<void> putEmployee(const HrEmployee& employee, const QString& id);
    FailureOr<void> putLeave(const LeaveRequest& request, const QString& id);
    FailureOr<void> putDocument(const HrDocument& document, const QString& id);
    FailureOr<void> putDesignation(const HrDesignation& designation, const QString& id);
    FailureOr<void> putDepartment(const HrDepartment& department, const QString& id);
    FailureOr<void> putPayslip(const Payslip& payslip, const QString& id);

    // The copies follow the records as the cloud gave them: each row replaced where it differs from the
    // stored one (its `updatedAt` aside), added where there was none, all in one rewrite; with `complete`
    // (the read held every record of that scope), the rows of the scope that the read did not hold go.
    FailureOr<void> followEmployees(const std::vector<HrEmployee>& read,
                                    const std::optional<HrCopyScope>& complete = std::nullopt) const;
    FailureOr<void> followLeaves(const std::vector<LeaveRequest>& read,
                                 const std::optional<HrCopyScope>& complete = std::nullopt) const;
    FailureOr<void> followPayslips(const std::vector<Payslip>& read,
                                   const std::optional<HrCopyScope>& complete = std::nullopt) const;

    // The marker of a record's write (`write` "create" or "update"), under the key
    // "hr:<collection>:<write>:<id>", so that repeated saves leave one marker while it is queued; nothing
    // without a queue.
    FailureOr<void> enqueueMutation(const QString& entityId, const QString& collection, const QString& write,
                                    const Json& payload, const QString& schoolId);

    bool hasQueue() const { return queue_ != nullptr; }

private:
    Json row(const QString& id, const QString& schoolId, const QString& name, const QString& status,
             Json payload) const;
    Json employeeRow(const HrEmployee& employee, const QString& id) const;
    Json leaveRow(const LeaveRequest& request, const QString& id) const;
    Json payslipRow(const Payslip& payslip, const QString& id) const;
    FailureOr<void> follow(LocalEntityType table, std::vector<Json> rows,
                           const std::optional<HrCopyScope>& complete) const;

    LocalDatabase& db_;
    SyncQueueStore* queue_;
    const Clock& clock_;
};

// The payload of a leave request's mirror row.
Json leaveMirrorPayload(const LeaveRequest& request, const QString& id);

} // namespace morvik
