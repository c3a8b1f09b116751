#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/admissions/domain/admission_repository.h"
#include "app/features/school_structure/domain/structure_records.h"
#include "morvik/platform/clock.h"

#include <functional>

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
    FailureOr<QString> approveAdmissionAndCreateStudent(const Admission& admission,
                                                        const AdmissionPlacement& placement) override;

private:
    // What a step writes once the stored admission allowed it, inside the step's transaction.
    using AdmissionWrites = std::function<PlatformResult<void>(Transaction&, const DocumentReference& admission)>;

    CollectionReference admissions() const;
    // Runs `writes` in a transaction that first reads the stored admission and refuses the move to
    // `to` when its stored status does not allow it (a refusal, a foreign or unreadable admission writes
    // nothing); a missing admission is left to the writes, whose update then fails the commit.
    FailureOr<void> decide(const Admission& admission, AdmissionStatus to, const AdmissionWrites& writes);
    // The placement's class, when it is of `school` and the section is one of its own.
    FailureOr<ClassEntity> placementClass(Transaction& transaction, const AdmissionPlacement& placement,
                                          const QString& school) const;
    // The permission and the school of a write.
    FailureOr<QString> writingSchool() const;

    DocumentDatabase database_;
    CloudRegister<Admission> admissions_;
    const Clock* clock_;
};

} // namespace morvik
