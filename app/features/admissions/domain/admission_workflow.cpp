#include "app/features/admissions/domain/admission_workflow.h"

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
    return status == AdmissionStatus::enquiry || status == AdmissionStatus::pending ||
           status == AdmissionStatus::rejected;
}

std::vector<AdmissionStepRow> admissionStepsOffered(AdmissionStatus status, bool mayManage) {
    if (!mayManage || !admissionIsOpen(status)) return {};
    return admissionWorkflow();
}

} // namespace morvik
