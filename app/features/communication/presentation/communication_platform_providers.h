#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/communication_platform_service.h"

#include <memory>

namespace morvik {

// The notice lifecycle service over the document database, the notice store, the users' notifications,
// the audit trail (none while the cloud is not open) and, when the offline stack was ready as it was
// built, the local store.
// Who acts is asked afresh at every call. Kept while the container lives; built again when a store or
// the audit trail changes. Null without a document database.
extern const Provider<std::shared_ptr<CommunicationPlatformService>> communicationPlatformServiceProvider;

} // namespace morvik
