#include "app/features/hr/presentation/hr_providers.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"

namespace morvik {

namespace {

// The repository with what it reaches, which goes after it.
struct BoundHrRepository {
    std::shared_ptr<DocumentDatabase> documents;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    std::optional<HrRepository> repository;
};

} // namespace

const Provider<std::shared_ptr<HrRepository>> hrRepositoryProvider(
    [](Ref& ref) -> std::shared_ptr<HrRepository> {
        std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return nullptr;
        auto held = std::make_shared<BoundHrRepository>();
        held->documents = documents;
        HrRepositoryOptions options;
        if (std::shared_ptr<HybridOfflineBootstrap> stack = ref.read(hybridOfflineBootstrapProvider);
            stack && stack->isReady()) {
            held->stack = stack;
            options.localDb = &stack->localDb();
            options.queue = &stack->syncQueue();
        }
        options.audit = ref.watch(auditLoggerProvider);
        options.access = watchRegisterAccess(ref);
        options.resolveActor = hrActorResolver(options.access);
        options.clock = ref.watch(clockProvider);
        held->repository.emplace(*documents, std::move(options));
        return std::shared_ptr<HrRepository>(held, &*held->repository);
    },
    "hrRepositoryProvider");

} // namespace morvik
