#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/communication_config_repository.h"

#include <memory>

namespace morvik {

// The gateway configuration repository over the document database; null without one.
extern const Provider<std::shared_ptr<CommunicationConfigRepository>> communicationConfigRepositoryProvider;

// The configuration document of the school in effect, live (`watchConfig`).
extern const StreamProvider<CommunicationConfig> communicationConfigProvider;

} // namespace morvik
