#pragma once

#include "app/features/admissions/data/admission_repository_impl.h"

#include "support/register_fake_switch.h"

#include <vector>

namespace morvik::testing {

// The admission register as the application has it, over an in-memory document database without access
// rules, with a failure switch and a call log.
class AdmissionRegisterFake final : public AdmissionRepository, public RegisterFakeSwitch {
public:
    explicit AdmissionRegisterFake(std::optional<AppUser> user = RegisterFakeAccess::schoolAdmin());

    // Stores `admission` under its id in `schoolId`, as the register stores it.
    void seed(const Admission& admission, const QString& schoolId = QStringLiteral("A"));
    // The stored admissions in id order, read past the register.
    std::vector<Admission> stored() const;

    RegisterFakeAccess& access() { return access_; }

    FailureOr<std::vector<Admission>> getAdmissions() override;
    FailureOr<Admission> createAdmission(const Admission& admission) override;
    FailureOr<void> updateAdmission(const Admission& admission) override;
    FailureOr<QString> approveAdmissionAndCreateStudent(const Admission& admission,
                                                        const AdmissionPlacement& placement) override;

private:
    DocumentDatabase documents_;
    RegisterFakeAccess access_;
    AdmissionRepositoryImpl register_;
};

} // namespace morvik::testing
