#pragma once

#include "app/core/errors/failure_or.h"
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

// The steps offered on an admission: every one while it is undecided, to a user who may manage
// admissions; none once it is decided.
std::vector<AdmissionStepRow> admissionStepsOffered(AdmissionStatus status, bool mayManage);

// Whether the admission may still take a step: an enquiry or pending. Approved, rejected and cancelled
// admissions are decided once and for all.
bool admissionIsOpen(AdmissionStatus status);

// Whether the stored status lets the admission move to `to`: refused ("Admission already approved")
// once it is decided, and ("An admission cannot return to enquiry") for a move no step makes.
FailureOr<void> admissionMayMove(AdmissionStatus stored, AdmissionStatus to);

} // namespace morvik
