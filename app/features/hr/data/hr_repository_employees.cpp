/*
 * Keeps the school's employee records: streams them sorted by name, creates and changes them, and
 * carries them through joining and relieving. The cloud document is written first and the optional
 * local cache follows it. Creation goes through saveEmployee, which also stores a starting leave
 * balance, while changes to single fields meet in updateEmployee, which checks the permission and
 * stamps the time. Issuing a relieving letter combines saveDocument, getEmployee and
 * updateEmployee.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/features/hr/data/hr_employee_document.h"
#include "app/features/hr/data/leave_documents.h"
#include "app/features/hr/domain/hr_access.h"
#include "app/features/hr/domain/hr_document.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include <algorithm>

namespace morvik {

namespace {

Failure hrEmployeeFailure(const PlatformError& error) {
    return ServerFailure(error.message());
}

} // namespace

// Without a userId the query covers the whole school, with one only the records linked to that
// account. Errors reach the listener, and a missing school gives an empty subscription. The
// callback holds the clock by reference, so the clock must outlive the subscription.
Subscription HrRepository::watchEmployees(HrListener<std::vector<HrEmployee>> listener,
                                          const std::optional<QString>& userId) const {
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    Query query = database_.collection(collections::hrEmployees).whereEqualTo(QStringLiteral("schoolId"), *school);
    if (userId) query = query.whereEqualTo(QStringLiteral("userId"), *userId);
    // The school's read holds every employee: a copy it does not hold is of a record gone from the cloud.
    // A copy missing from an account's read may have been linked to another account: such reads replace
    // copies but remove none.
    std::optional<HrCopyScope> scope;
    if (!userId) scope = HrCopyScope{*school, {}};
    return query.addSnapshotListener([listener = std::move(listener), &clock = clock_, cache = cache_,
                                      scope = std::move(scope)](const PlatformResult<QuerySnapshot>& snapshot) {
        if (!snapshot) return listener(hrEmployeeFailure(snapshot.error()));
        std::vector<HrEmployee> employees;
        employees.reserve(static_cast<size_t>(snapshot->size()));
        for (const DocumentSnapshot& document : *snapshot) {
            FailureOr<HrEmployee> employee = hrEmployeeFromDocument(document, clock);
            // One unreadable record fails the whole list. Returning here also keeps
            // followEmployees from seeing a partial list, which under a school-wide scope would
            // make the unread employees look gone from the cloud.
            if (!employee) return listener(employee.failure());
            employees.push_back(std::move(*employee));
        }
        // The copies serve this machine's reports; failing to refresh them does not fail the list.
        if (cache) (void)cache->followEmployees(employees, scope);
        // Sorting pairs of name and index builds each full name once and moves each employee once.
        // Names "Zoe", "ana", "Ben" give the index order 2, 0, 1, because the comparison is
        // case-sensitive and puts capitals first. The stable sort leaves equal names in the order
        // the query gave them.
        std::vector<std::pair<QString, size_t>> order;
        order.reserve(employees.size());
        for (size_t i = 0; i < employees.size(); ++i)
            order.emplace_back(employees[i].fullName(), i);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<HrEmployee> sorted;
        sorted.reserve(employees.size());
        for (const auto& [name, index] : order)
            sorted.push_back(std::move(employees[index]));
        listener(std::move(sorted));
    });
}

// Creates or updates a record and returns its id. The steps run in a fixed order: validation,
// permission, cloud record, starting balance for a new employee, local copy, queued mutation, log.
// A failure stops the later steps but does not undo the earlier ones.
FailureOr<QString> HrRepository::saveEmployee(const HrEmployee& employee) {
    if (const std::optional<QString> invalid = employee.validate()) return ServerFailure(*invalid);
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    const std::optional<AppUser> user = options_.access.signedInUser();
    // The result is kept instead of returned at once, because a refused user may still create
    // their own record. Whether this is a creation is known only after the read below, so the
    // refusal is tested again there.
    const FailureOr<void> writer = requireHrWrite(user, HrArea::employees);
    // Without HR's write permission, a user may only create their own record (its id and userId their uid).
    const bool ownRecord =
        user && !user->uid.isEmpty() && employee.id == user->uid && employee.userId == std::optional(user->uid);
    if (!writer && !(ownRecord && requireHrOwnCreate(user, HrArea::employees))) return writer.failure();
    const CollectionReference employees = database_.collection(collections::hrEmployees);
    bool creation = employee.id.isEmpty();
    const DocumentReference reference = creation ? employees.doc() : employees.doc(employee.id);
    // A given id does not prove that the record exists: a user's own record arrives with their uid
    // as its id before anything is stored. The read has to come before the merged write, which
    // succeeds in both cases and would hide the difference.
    if (!creation) {
        const auto stored = reference.get();
        if (!stored) return hrEmployeeFailure(stored.error());
        creation = !stored->exists();
    }
    // Once made, their own record is HR's to change.
    if (!writer && !creation) return writer.failure();
    HrEmployee saved = employee;
    // The id and school come from the reference and the repository, whatever the caller passed, so
    // the balance, copy, queue entry and log below name the same record.
    saved.id = reference.id();
    saved.schoolId = *school;
    // Blank checklists are filled in only for a new record; one that arrives with entries keeps
    // them.
    if (creation && saved.joiningChecklist.empty()) saved.joiningChecklist = joiningChecklistKeys.empty();
    if (creation && saved.relievingChecklist.empty()) saved.relievingChecklist = relievingChecklistKeys.empty();
    if (auto written = reference.set(hrEmployeeToDocument(saved), SetOptions::merged()); !written)
        return hrEmployeeFailure(written.error());
    if (creation) {
        // The balance takes the employee's id as its own, because leave decisions and balance
        // reads look it up under that id.
        const DocumentReference balance = database_.collection(collections::hrLeaveBalances).doc(saved.id);
        if (auto written = balance.set(leaveBalanceToDocument(LeaveBalance::defaultFor(saved.id), saved.schoolId),
                                       SetOptions::merged());
            !written)
            return hrEmployeeFailure(written.error());
    }
    const QString operation = creation ? QStringLiteral("create") : QStringLiteral("update");
    if (cache_) {
        if (auto mirrored = cache_->putEmployee(saved, saved.id); !mirrored) return mirrored.failure();
        // The queued payload identifies the record by id and school and carries none of its other
        // fields.
        const Json payload{{"id", toStd(saved.id)}, {"schoolId", toStd(saved.schoolId)}};
        if (auto queued =
                cache_->enqueueMutation(saved.id, collections::hrEmployees, operation, payload, saved.schoolId);
            !queued)
            return queued.failure();
    }
    log(QStringLiteral("employee.") + operation,
        QStringLiteral("Employee %1 (%2) id=%3").arg(saved.fullName(), saved.employeeCode, saved.id));
    return saved.id;
}

// An empty id, a failed read, a missing record and an unreadable one all give nullopt, so a caller
// cannot tell them apart.
std::optional<HrEmployee> HrRepository::getEmployee(const QString& id) const {
    if (id.isEmpty()) return std::nullopt;
    const auto stored = database_.collection(collections::hrEmployees).doc(id).get();
    if (!stored || !stored->exists()) return std::nullopt;
    FailureOr<HrEmployee> employee = hrEmployeeFromDocument(*stored, clock_);
    if (!employee) return std::nullopt;
    return std::move(*employee);
}

// The shared path for changes to single fields. Status, link and checklist methods leave the
// permission check to it. The map is taken by value because updatedAt is added to it, and update
// fails for a record that is not stored.
FailureOr<void> HrRepository::updateEmployee(const QString& id, DocumentMap fields) {
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), HrArea::employees); !allowed)
        return allowed.failure();
    fields.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    const DocumentReference employee = database_.collection(collections::hrEmployees).doc(id);
    if (auto updated = employee.update(fields); !updated) return hrEmployeeFailure(updated.error());
    if (!cache_) return {};
    // The copy follows the record as the change left it; it serves this machine's reports, so a failed
    // read or copy does not fail the change.
    if (const auto stored = employee.get(); stored && stored->exists())
        if (FailureOr<HrEmployee> changed = hrEmployeeFromDocument(*stored, clock_))
            (void)cache_->followEmployees({*changed});
    return {};
}

FailureOr<void> HrRepository::updateEmployeeStatus(const QString& id, EmployeeStatus status,
                                                   const std::optional<QDateTime>& resignationDate) {
    DocumentMap fields{{"status", EmployeeStatusX::name(status)}};
    // Without a date the field is left out of the update, so a stored resignation date stays as it
    // is.
    if (resignationDate) fields.set(QStringLiteral("resignationDate"), Timestamp::fromDateTime(*resignationDate));
    if (auto updated = updateEmployee(id, std::move(fields)); !updated) return updated;
    // Resigned and terminated are logged as a delete, though the record stays stored and only its
    // fields change.
    const bool leaving = status == EmployeeStatus::resigned || status == EmployeeStatus::terminated;
    log(leaving ? QStringLiteral("employee.delete") : QStringLiteral("employee.update"),
        QStringLiteral("Employee %1 status → %2").arg(id, EmployeeStatusX::name(status)));
    return {};
}

FailureOr<void> HrRepository::linkTeacher(const QString& id, const QString& teacherId) {
    return updateEmployee(id, {{"teacherId", teacherId}});
}

FailureOr<void> HrRepository::linkStaff(const QString& id, const QString& staffId) {
    return updateEmployee(id, {{"staffId", staffId}});
}

// An unfinished checklist can be saved as long as markVerified is false. Verification puts the
// flag, its time and the active status into the same update as the checklist, so they are stored
// together.
FailureOr<void> HrRepository::updateJoiningChecklist(const Checklist& checklist, const QString& id, bool markVerified) {
    DocumentMap fields{{"joiningChecklist", checklistDocument(checklist)}};
    if (markVerified) {
        // Checked before any write, so a refused verification does not save the checklist either.
        if (!joiningChecklistKeys.isComplete(checklist))
            return ServerFailure(QStringLiteral("Complete all joining checklist items before verification"));
        fields.set(QStringLiteral("joiningVerified"), true);
        fields.set(QStringLiteral("joiningVerifiedAt"), FieldValue::serverTimestamp());
        fields.set(QStringLiteral("status"), EmployeeStatusX::name(EmployeeStatus::active));
    }
    return updateEmployee(id, std::move(fields));
}

// Works like the joining checklist, but approval also records the approver, sets the status to
// resigned and takes the server's time as the resignation date.
FailureOr<void> HrRepository::updateRelievingChecklist(const QString& approverId, const Checklist& checklist,
                                                       const QString& id, bool approveExit) {
    DocumentMap fields{{"relievingChecklist", checklistDocument(checklist)}};
    if (approveExit) {
        if (!relievingChecklistKeys.isComplete(checklist))
            return ServerFailure(QStringLiteral("Complete exit checklist before approving relieving"));
        fields.set(QStringLiteral("relievingApproved"), true);
        fields.set(QStringLiteral("relievingApprovedAt"), FieldValue::serverTimestamp());
        fields.set(QStringLiteral("relievingApprovedBy"), approverId);
        fields.set(QStringLiteral("status"), EmployeeStatusX::name(EmployeeStatus::resigned));
        fields.set(QStringLiteral("resignationDate"), FieldValue::serverTimestamp());
    }
    return updateEmployee(id, std::move(fields));
}

// Stores the letter first and ticks it off on the employee's relieving checklist afterwards, so
// the tick is written only for a letter that was saved. The caller needs write permission for
// documents and then for employees.
FailureOr<void> HrRepository::issueRelievingDocument(const QString& id, const QString& fullName,
                                                     const QString& schoolId) {
    HrDocument letter;
    // saveDocument replaces this with the repository's own school before storing.
    letter.schoolId = schoolId;
    letter.title = QStringLiteral("Relieving Letter — ") + fullName;
    letter.category = QStringLiteral("relieving");
    letter.ownerType = QStringLiteral("employee");
    letter.ownerId = id;
    letter.createdAt = clock_.now();
    letter.meta = autoIssuedMeta();
    letter.verified = false;
    if (auto saved = saveDocument(letter); !saved) return saved.failure();
    const std::optional<HrEmployee> employee = getEmployee(id);
    // The letter is already stored, so a record that cannot be read ends the call as a success
    // without a tick.
    if (!employee) return {};
    // The update below replaces the whole checklist field, so it starts from the stored entries to
    // keep their ticks, or from the blank list a new employee gets when none are stored.
    Checklist checklist =
        employee->relievingChecklist.empty() ? relievingChecklistKeys.empty() : employee->relievingChecklist;
    const QString letterKey = QStringLiteral("relievingLetterIssued");
    const auto item = std::find_if(checklist.begin(), checklist.end(),
                                   [&](const ChecklistEntry& entry) { return entry.key == letterKey; });
    // A stored list that lacks the letter's key gains it as a last, finished entry; otherwise the
    // existing entry is ticked in place, and ticking it again changes nothing.
    if (item == checklist.end())
        checklist.push_back({letterKey, true});
    else
        item->done = true;
    return updateEmployee(id, {{"relievingChecklist", checklistDocument(checklist)}});
}

} // namespace morvik
