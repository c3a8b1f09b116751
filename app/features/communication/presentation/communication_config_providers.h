#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/communication_config_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The gateway configuration repository over the document database; null without one.
extern const Provider<std::shared_ptr<CommunicationConfigRepository>> communicationConfigRepositoryProvider;

// The configuration document of the school in effect, live (`watchConfig`).
extern const StreamProvider<CommunicationConfig> communicationConfigProvider;

// The message templates of the school in effect (`getTemplates`); the built-in list on a failure, and
// without a school for everyone but the super administrator.
extern const FutureProvider<std::vector<MessageTemplate>> messageTemplatesProvider;

} // namespace morvik
