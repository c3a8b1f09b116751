#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/admissions/domain/admission_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The admissions of the signed-in user for the school in effect, built again when either changes.
// Null without a document database.
extern const Provider<std::shared_ptr<AdmissionRepository>> admissionRepositoryProvider;

// The admission list of the school: loading, the list, or the failure that the last load or write gave
// (beside the list read before it).
class AdmissionsNotifier final : public Notifier<AsyncValue<std::vector<Admission>>> {
public:
    // Saves a new enquiry, then reads the list again; the stored admission, or the failure of the save
    // (the list is then not read). Without `admissionsManage` nothing is written and the state stays.
    FailureOr<Admission> create(const Admission& admission);
    // The same with a change of a stored admission.
    FailureOr<void> updateAdmission(const Admission& admission);

protected:
    AsyncValue<std::vector<Admission>> build(Ref& ref) override;

private:
    // The repository for a write the signed-in user may make, else the refusal.
    FailureOr<std::shared_ptr<AdmissionRepository>> writer();
    void reload(AdmissionRepository& repository);
};
extern const NotifierProvider<AdmissionsNotifier> admissionsProvider;

} // namespace morvik
