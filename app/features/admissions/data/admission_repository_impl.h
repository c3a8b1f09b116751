#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/admissions/domain/admission_repository.h"
#include "morvik/platform/clock.h"

namespace morvik {

// Admissions in the collection `admissions` of the document database, for the school in effect: the
// list holds its admissions (those without a school when none is in effect), and an admission of
// another school reads and changes as not found. Writes need `admissionsManage` of the signed-in user
// and a school in effect. Numbers are taken per school in a transaction over the school's document in
// `admission_numbers`, so two clients saving at the same moment get different ones.
class AdmissionRepositoryImpl final : public AdmissionRepository {
public:
    AdmissionRepositoryImpl(DocumentDatabase database, RegisterAccessSources access,
                            const Clock& clock = Clock::system());

    FailureOr<std::vector<Admission>> getAdmissions() override;
    FailureOr<Admission> createAdmission(const Admission& admission) override;
    FailureOr<void> updateAdmission(const Admission& admission) override;
    FailureOr<QString> approveAdmissionAndCreateStudent(const Admission& admission) override;

private:
    CollectionReference admissions() const;
    // The permission and the school of a write.
    FailureOr<QString> writingSchool() const;

    DocumentDatabase database_;
    CloudRegister<Admission> admissions_;
    const Clock* clock_;
};

} // namespace morvik
