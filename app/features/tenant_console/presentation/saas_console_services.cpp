/*
 * Looks up the console's services in the container and turns a missing one into a failure with a
 * message that can be shown.
 */
#include "app/features/tenant_console/presentation/saas_console_services.h"

#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/features/tenant_console/presentation/tenant_lifecycle_providers.h"

namespace morvik {

namespace {
const QString notOpen = QStringLiteral("The document database is not open");
} // namespace

FailureOr<std::shared_ptr<TenantLifecycleService>> consoleLifecycleService(ProviderContainer& container) {
    auto service = container.read(tenantLifecycleServiceProvider);
    // A null pointer ends here, so a successful result holds a usable service and callers check
    // the result alone.
    if (!service) return ServerFailure(notOpen);
    return service;
}

FailureOr<std::shared_ptr<SaasRepository>> consoleRepository(ProviderContainer& container) {
    auto repository = container.read(saasRepositoryProvider);
    if (!repository) return ServerFailure(notOpen);
    return repository;
}

} // namespace morvik
