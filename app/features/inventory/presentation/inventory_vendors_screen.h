#pragma once

#include "app/features/inventory/presentation/inventory_master_list_screen.h"

namespace morvik {

// "/dashboard/inventory/vendors": name, "contact · phone" and the e-mail under it.
class InventoryVendorsScreen final : public InventoryMasterListScreen {
    Q_OBJECT

public:
    explicit InventoryVendorsScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    std::optional<AddDialog> addDialog() override;
    FailureOr<void> remove(const QString& id) override;
};

} // namespace morvik
