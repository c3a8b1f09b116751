#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/inventory/domain/inventory_repository.h"

#include <memory>
#include <optional>

namespace morvik {

// The inventory store on the document database; null without one.
extern const Provider<std::shared_ptr<InventoryRepository>> inventoryRepositoryProvider;

// The school the inventory works in: none signed out; the school in effect; for a super administrator
// without one the pseudo-school "SUPERADMIN_SCHOOL"; else the user's own school as stored.
extern const Provider<std::optional<QString>> inventorySchoolIdProvider;

} // namespace morvik
