#pragma once

#include "app/core/errors/failure_or.h"

#include <memory>

namespace morvik {

class ProviderContainer;
class SaasRepository;
class TenantLifecycleService;

// The services the console screens call, or the failure they show while the cloud app is not open.
FailureOr<std::shared_ptr<TenantLifecycleService>> consoleLifecycleService(ProviderContainer& container);
FailureOr<std::shared_ptr<SaasRepository>> consoleRepository(ProviderContainer& container);

} // namespace morvik
