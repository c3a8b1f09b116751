/*
 * Assembles the result processing service from the document database, the examination and student
 * repositories, the audit logger, the clock and, when ready, the local database. These sources are
 * watched, so a change of one builds a new service, while the acting user and school are looked up
 * by a callback.
 */
#include "app/features/examination/presentation/examination_result_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

const Provider<std::shared_ptr<ExaminationResultService>> examinationResultServiceProvider(
    [](Ref& ref) -> std::shared_ptr<ExaminationResultService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        std::shared_ptr<ExaminationRepository> examinations = ref.watch(examinationRepositoryProvider);
        std::shared_ptr<StudentRepository> students = ref.watch(studentRepositoryProvider);
        if (!documents || !examinations || !students) return nullptr;
        // Stays null when the offline stack is absent or not ready, and the service is then given
        // no local store.
        LocalDatabase* local = nullptr;
        const std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
        if (stack && stack->isReady()) local = &stack->localDb();
        const RegisterAccessSources access = watchRegisterAccess(ref);
        // Holds its own copy of `access` and asks it on each call, so the actor is not fixed when
        // the service is built. Signed out, there is no actor.
        auto actor = [access]() -> std::optional<ExaminationResultActor> {
            const std::optional<AppUser> user = access.currentUser ? access.currentUser() : std::nullopt;
            if (!user) return std::nullopt;
            const std::optional<QString> school = access.schoolInEffect ? access.schoolInEffect() : std::nullopt;
            return ExaminationResultActor{*user, school.value_or(user->schoolId.value_or(QString()))};
        };
        return std::make_shared<ExaminationResultService>(ExaminationResultService::Sources{
            *documents, std::move(examinations), std::move(students), local, ref.watch(auditLoggerProvider),
            std::move(actor), ref.watch(clockProvider)});
    },
    "examinationResultServiceProvider");

} // namespace morvik
