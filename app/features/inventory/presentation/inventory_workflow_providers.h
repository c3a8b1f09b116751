#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/inventory/data/inventory_workflow_service.h"

#include <memory>

namespace morvik {

// The stores' workflow service over the document database, the inventory repository, the notice service
// and the audit trail, acting as whoever is signed in at each call. Kept while the container lives;
// built again when one of those changes. Null without a document database or repository.
extern const Provider<std::shared_ptr<InventoryWorkflowService>> inventoryWorkflowServiceProvider;

} // namespace morvik
