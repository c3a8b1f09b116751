#pragma once

#include "app/features/admissions/domain/admission.h"

#include <vector>

namespace morvik {

// The steps of an admission after its enquiry, in the order the details screen offers them.
enum class AdmissionStep { verifyDocuments, confirm, reject, cancel };

struct AdmissionStepRow {
    AdmissionStep step;
    // The button that starts it.
    const char* label;
    // The admission's status after it.
    AdmissionStatus to;
};

// Every step, in the screen's order.
const std::vector<AdmissionStepRow>& admissionWorkflow();

// The steps offered on an admission: every one while it is an enquiry, pending or rejected, to a user
// who may manage admissions; none once it is approved or cancelled.
std::vector<AdmissionStepRow> admissionStepsOffered(AdmissionStatus status, bool mayManage);

// Whether the admission may still take a step (enquiry, pending or rejected).
bool admissionIsOpen(AdmissionStatus status);

} // namespace morvik
