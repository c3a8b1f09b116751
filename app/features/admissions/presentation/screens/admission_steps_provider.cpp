/*
 * Assembles the admission lifecycle steps from the two repositories, the register access and the
 * clock. Each is watched, so a change in one builds the steps anew, and autoDispose drops them
 * once nobody uses them.
 */
#include "app/features/admissions/presentation/screens/admission_steps_provider.h"

#include "app/core/state/clock_provider.h"
#include "app/features/admissions/presentation/admission_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/presentation/student_lifecycle_providers.h"

namespace morvik {

const Provider<std::shared_ptr<AdmissionLifecycleSteps>> admissionLifecycleStepsProvider =
    Provider<std::shared_ptr<AdmissionLifecycleSteps>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AdmissionLifecycleSteps> {
            std::shared_ptr<AdmissionRepository> admissions = ref.watch(admissionRepositoryProvider);
            std::shared_ptr<StudentLifecycleRepository> lifecycle = ref.watch(studentLifecycleRepositoryProvider);
            // Both repositories are required: if either is null the result is null, so users of
            // the provider must check it.
            if (!admissions || !lifecycle) return nullptr;
            return std::make_shared<AdmissionLifecycleSteps>(std::move(admissions), std::move(lifecycle),
                                                             watchRegisterAccess(ref), *ref.watch(clockProvider));
        },
        "admissionLifecycleStepsProvider");

} // namespace morvik
