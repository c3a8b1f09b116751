#include "app/features/admissions/presentation/screens/admission_steps_provider.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/services/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/admissions/presentation/admission_providers.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/saas/presentation/tenant_context_providers.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

const Provider<std::shared_ptr<AdmissionLifecycleSteps>> admissionLifecycleStepsProvider =
    Provider<std::shared_ptr<AdmissionLifecycleSteps>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AdmissionLifecycleSteps> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            std::shared_ptr<AdmissionRepository> admissions = ref.watch(admissionRepositoryProvider);
            std::shared_ptr<StudentRepository> students = ref.watch(studentRepositoryProvider);
            if (!documents || !admissions || !students) return nullptr;
            const AuthState auth = ref.watch(authProvider);
            const std::optional<AppUser> user = auth.isAuthenticated() ? auth.user() : std::nullopt;
            const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
            const RegisterAccessSources access{[user] { return user; }, [school] { return school; }};
            const std::shared_ptr<AuditLogger> audit = ref.watch(auditLoggerProvider);
            const Clock& clock = *ref.watch(clockProvider);
            auto lifecycle = std::make_shared<StudentLifecycleRepository>(StudentLifecycleServices{
                .database = *documents,
                .students = std::move(students),
                .audit = audit.get(),
                .access = access,
                .clock = &clock,
                .newId = {},
            });
            auto steps =
                std::make_shared<AdmissionLifecycleSteps>(std::move(admissions), std::move(lifecycle), access, clock);
            // The steps keep the audit trail alive for the lifecycle repository that points at it.
            return std::shared_ptr<AdmissionLifecycleSteps>(steps.get(), [steps, audit](AdmissionLifecycleSteps*) {});
        },
        "admissionLifecycleStepsProvider");

} // namespace morvik
