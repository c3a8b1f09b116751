#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/admissions/data/admission_lifecycle_steps.h"

#include <memory>

namespace morvik {

// The verify, confirm and cancel steps of the details screen: the admission repository of the signed-in
// user with the student lifecycle over the same database, the student register and the audit trail.
// Built again when the sign-in state or the school in effect changes; null without a document database.
extern const Provider<std::shared_ptr<AdmissionLifecycleSteps>> admissionLifecycleStepsProvider;

} // namespace morvik
