#pragma once

#include "app/features/inventory/presentation/inventory_master_list_screen.h"

namespace morvik {

// "/dashboard/inventory/categories": name and description ("No description" when empty).
class InventoryCategoriesScreen final : public InventoryMasterListScreen {
    Q_OBJECT

public:
    explicit InventoryCategoriesScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    std::optional<AddDialog> addDialog() override;
    FailureOr<void> remove(const QString& id) override;
};

} // namespace morvik
