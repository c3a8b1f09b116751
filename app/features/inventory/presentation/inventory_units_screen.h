#pragma once

#include "app/features/inventory/presentation/inventory_master_list_screen.h"

namespace morvik {

// "/dashboard/inventory/units": unit names, sorted without regard to case.
class InventoryUnitsScreen final : public InventoryMasterListScreen {
    Q_OBJECT

public:
    explicit InventoryUnitsScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    std::optional<AddDialog> addDialog() override;
    FailureOr<void> remove(const QString& id) override;
};

} // namespace morvik
