#include "app/features/students/presentation/student_lifecycle_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

namespace {

// The repository with the services it points into, which go after it.
struct ServiceBoundLifecycle {
    std::shared_ptr<AuditLogger> audit;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    StudentLifecycleRepository repository;
};

} // namespace

const Provider<std::shared_ptr<StudentLifecycleRepository>> studentLifecycleRepositoryProvider =
    Provider<std::shared_ptr<StudentLifecycleRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<StudentLifecycleRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            std::shared_ptr<StudentRepository> students = ref.watch(studentRepositoryProvider);
            if (!students) return nullptr;
            std::shared_ptr<AuditLogger> audit = ref.watch(auditLoggerProvider);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
            const Clock* clock = ref.watch(clockProvider);
            if (stack && !stack->isReady()) stack.reset();
            ProviderContainer& container = ref.container();
            StudentLifecycleServices services{
                .database = *documents,
                .students = std::move(students),
                .local = stack ? &stack->localDb() : nullptr,
                .audit = audit.get(),
                // Who acts is asked at the moment of each step, not when the repository was built.
                .access = {[&container] { return container.read(signedInUserProvider); }, [school] { return school; }},
                .clock = clock ? clock : &Clock::system(),
                .newId = {},
            };
            auto held = std::make_shared<ServiceBoundLifecycle>(ServiceBoundLifecycle{
                std::move(audit), std::move(stack), StudentLifecycleRepository(std::move(services))});
            return std::shared_ptr<StudentLifecycleRepository>(held, &held->repository);
        },
        "studentLifecycleRepositoryProvider");

} // namespace morvik
