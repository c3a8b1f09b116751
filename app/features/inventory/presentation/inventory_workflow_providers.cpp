/*
 * Builds the workflow service from other providers and hands it callbacks for what must be looked
 * up at the time of use. Dependencies read with watch cause a rebuild when they change, while the
 * user and the school are read through the container on each call.
 */
#include "app/features/inventory/presentation/inventory_workflow_providers.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "app/features/communication/presentation/communication_platform_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"

namespace morvik {

const Provider<std::shared_ptr<InventoryWorkflowService>> inventoryWorkflowServiceProvider(
    [](Ref& ref) -> std::shared_ptr<InventoryWorkflowService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        std::shared_ptr<InventoryRepository> repository = ref.watch(inventoryRepositoryProvider);
        // Both are watched before this test, so a null result is worked out again once either of
        // them changes.
        if (!documents || !repository) return nullptr;
        // The user and school callbacks keep this reference, so the service must not call them
        // after the container is gone.
        ProviderContainer& container = ref.container();
        return std::make_shared<InventoryWorkflowService>(InventoryWorkflowService::Sources{
            .documents = *documents,
            .repository = std::move(repository),
            .communication = ref.watch(communicationPlatformServiceProvider),
            .audit = ref.watch(auditLoggerProvider),
            .user = [&container] { return container.read(signedInUserProvider); },
            .schoolInEffect = [&container] { return container.read(effectiveSchoolIdProvider); },
            .clock = ref.read(clockProvider),
            .newId = [] { return newUuidV4(); },
        });
    },
    "inventoryWorkflowServiceProvider");

} // namespace morvik
