#pragma once

#include "app/core/session/register_access.h"
#include "app/features/admissions/domain/admission_repository.h"
#include "app/features/students/data/student_lifecycle_repository.h"
#include "morvik/platform/clock.h"

#include <memory>

namespace morvik {

// The three steps of an admission that the student lifecycle records: each changes the admission
// through the admission repository, then leaves its admission history entry and audit record through
// the lifecycle repository. Each needs `studentManage` and `admissionsManage`; a failure of the change
// writes no history.
class AdmissionLifecycleSteps {
public:
    AdmissionLifecycleSteps(std::shared_ptr<AdmissionRepository> admissions,
                            std::shared_ptr<StudentLifecycleRepository> lifecycle, RegisterAccessSources access,
                            const Clock& clock = Clock::system());

    // Approves the admission and creates its student in `placement` ("confirmed"); gives the student's id.
    FailureOr<QString> confirmAdmission(const Admission& admission, const AdmissionPlacement& placement);
    // The admission cancelled ("cancelled").
    FailureOr<void> cancelAdmission(const Admission& admission);
    // The admission pending ("document_verified"), as updated.
    FailureOr<Admission> markDocumentsVerified(const Admission& admission);

private:
    FailureOr<void> mayChange() const;
    Admission changed(const Admission& admission, AdmissionStatus status) const;

    std::shared_ptr<AdmissionRepository> admissions_;
    std::shared_ptr<StudentLifecycleRepository> lifecycle_;
    RegisterAccessSources access_;
    const Clock* clock_;
};

} // namespace morvik
