/*
 * Carries an admission through confirmation, cancellation and document checking, keeping its
 * history in step. Each step first checks the user's permissions, then changes the admission
 * through one repository, and only after that succeeds records the move through the other. The two
 * writes are separate calls, so their order matters: history is never recorded for a change that
 * was refused.
 */
#include "app/features/admissions/data/admission_lifecycle_steps.h"

#include "app/core/session/require_permission.h"

namespace morvik {

// The clock is kept as a pointer and not owned, so it must outlive this object.
AdmissionLifecycleSteps::AdmissionLifecycleSteps(std::shared_ptr<AdmissionRepository> admissions,
                                                 std::shared_ptr<StudentLifecycleRepository> lifecycle,
                                                 RegisterAccessSources access, const Clock& clock)
    : admissions_(std::move(admissions)), lifecycle_(std::move(lifecycle)), access_(std::move(access)), clock_(&clock) {
}

FailureOr<void> AdmissionLifecycleSteps::mayChange() const {
    // The user is read once, so both permissions are judged for the same person.
    const std::optional<AppUser> user = access_.signedInUser();
    if (auto allowed = requirePermission(user, AppPermission::studentManage); !allowed) return allowed;
    return requirePermission(user, AppPermission::admissionsManage);
}

Admission AdmissionLifecycleSteps::changed(const Admission& admission, AdmissionStatus status) const {
    // Works on a copy: the caller's admission keeps its old status, which the steps need
    // afterwards for the history entry.
    Admission next = admission;
    next.status = status;
    next.updatedAt = PreciseDateTime(clock_->now());
    return next;
}

FailureOr<QString> AdmissionLifecycleSteps::confirmAdmission(const Admission& admission,
                                                             const AdmissionPlacement& placement) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    const FailureOr<QString> student = admissions_->approveAdmissionAndCreateStudent(admission, placement);
    if (!student) return student.failure();
    // The approval has succeeded by now, so a failure returned from here concerns the history
    // record alone. The status passed first is the one the admission had before approval.
    if (auto recorded = lifecycle_->recordAdmissionStep(admission.id, admissionStatusName(admission.status),
                                                        QStringLiteral("confirmed"),
                                                        QStringLiteral("Admission confirmed; student created"),
                                                        QStringLiteral("admission.confirmed"), admission.id);
        !recorded)
        return recorded.failure();
    return student;
}

FailureOr<void> AdmissionLifecycleSteps::cancelAdmission(const Admission& admission) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    if (auto updated = admissions_->updateAdmission(changed(admission, AdmissionStatus::cancelled)); !updated)
        return updated;
    // `admission` is still the unchanged argument, so a pending admission is recorded as going
    // from the name of pending to "cancelled".
    return lifecycle_->recordAdmissionStep(
        admission.id, admissionStatusName(admission.status), QStringLiteral("cancelled"), QStringLiteral("Cancelled"),
        QStringLiteral("admission.cancelled"), admission.id + QStringLiteral(" Cancelled"));
}

FailureOr<Admission> AdmissionLifecycleSteps::markDocumentsVerified(const Admission& admission) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    // The admission itself becomes pending; "document_verified" is the name used in the history
    // only.
    const Admission pending = changed(admission, AdmissionStatus::pending);
    if (auto updated = admissions_->updateAdmission(pending); !updated) return updated.failure();
    if (auto recorded = lifecycle_->recordAdmissionStep(
            admission.id, admissionStatusName(admission.status), QStringLiteral("document_verified"),
            QStringLiteral("Documents verified"), QStringLiteral("admission.documents_verified"), admission.id);
        !recorded)
        return recorded.failure();
    // Hands back the changed copy, so the caller holds the new status and update time without
    // reading again.
    return pending;
}

} // namespace morvik
