#pragma once

#include "app/features/inventory/presentation/inventory_master_list_screen.h"

namespace morvik {

// "/dashboard/inventory/warehouses": storage locations with their description or address.
class InventoryWarehousesScreen final : public InventoryMasterListScreen {
    Q_OBJECT

public:
    explicit InventoryWarehousesScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    std::optional<AddDialog> addDialog() override;
    FailureOr<void> remove(const QString& id) override;
};

} // namespace morvik
