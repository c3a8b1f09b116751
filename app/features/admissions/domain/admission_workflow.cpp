/*
 * Holds the table of steps after an enquiry and the status rules drawn from it, so that the steps
 * offered and the moves permitted cannot differ.
 */
#include "app/features/admissions/domain/admission_workflow.h"

#include <algorithm>

namespace morvik {

const std::vector<AdmissionStepRow>& admissionWorkflow() {
    static const std::vector<AdmissionStepRow> rows{
        {AdmissionStep::verifyDocuments, "Verify Documents", AdmissionStatus::pending},
        {AdmissionStep::confirm, "Confirm / Create Student", AdmissionStatus::approved},
        {AdmissionStep::reject, "Reject Admission", AdmissionStatus::rejected},
        {AdmissionStep::cancel, "Cancel Admission", AdmissionStatus::cancelled},
    };
    return rows;
}

bool admissionIsOpen(AdmissionStatus status) {
    return status == AdmissionStatus::enquiry || status == AdmissionStatus::pending;
}

std::vector<AdmissionStepRow> admissionStepsOffered(AdmissionStatus status, bool mayManage) {
    if (!mayManage || !admissionIsOpen(status)) return {};
    return admissionWorkflow();
}

FailureOr<void> admissionMayMove(AdmissionStatus stored, AdmissionStatus to) {
    // The stored status is tested first: approved to rejected is refused as already decided,
    // although a step does lead to rejected.
    if (!admissionIsOpen(stored))
        return ServerFailure(QStringLiteral("Admission already ") + admissionStatusName(stored));
    const auto& steps = admissionWorkflow();
    // Enquiry is the one status that no row leads to. Pending to pending passes, because the
    // document check also ends in pending.
    if (std::none_of(steps.begin(), steps.end(), [to](const AdmissionStepRow& row) { return row.to == to; }))
        return ServerFailure(QStringLiteral("An admission cannot return to enquiry"));
    return {};
}

} // namespace morvik
