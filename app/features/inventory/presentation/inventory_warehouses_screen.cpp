/*
 * Lists storage locations with a name and a description, kept in the named list stored under
 * "warehouses". Rows are rendered once at construction and again on each provider notification,
 * and the base class shows them. Adding and removing go through the same provider's notifier, so
 * the "warehouses" key has to match wherever it is used here.
 */
#include "app/features/inventory/presentation/inventory_warehouses_screen.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"

namespace morvik {

InventoryWarehousesScreen::InventoryWarehousesScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Warehouse"),
                                 .addIcon = QStringLiteral("add"),
                                 .emptyView = [] { return centredMessage(QStringLiteral("No warehouses yet")); }},
                                parent) {
    setObjectName(QStringLiteral("inventoryWarehousesScreen"));
    const auto render = [this] {
        // Read afresh on each render; inventoryMasterRowsOf() takes the whole async value, so
        // loading and failure are passed along with it and not handled here.
        showRows(inventoryMasterRowsOf(container_.read(inventoryNamedListProvider(QStringLiteral("warehouses"))),
                                       [](const DocumentMap& entry) { return inventoryNamedListRow(entry, true); }));
    };
    // The callback holds its own copy of render, since the local one ends with the constructor.
    scope_.watch(inventoryNamedListProvider(QStringLiteral("warehouses")),
                 [render](const AsyncValue<std::vector<DocumentMap>>&) { render(); });
    render();
}

std::optional<InventoryMasterListScreen::AddDialog> InventoryWarehousesScreen::addDialog() {
    return AddDialog{QStringLiteral("Add Warehouse / Location"),
                     {QStringLiteral("Name"), QStringLiteral("Description / address")},
                     [this](const QStringList& texts) {
                         // The texts follow the order of the labels above: first the name, then
                         // the description or address. Swapping the labels alone would store each
                         // text as the other.
                         return container_.notifier(inventoryNamedListProvider(QStringLiteral("warehouses")))
                             .add(texts[0], texts[1]);
                     }};
}

FailureOr<void> InventoryWarehousesScreen::remove(const QString& id) {
    return container_.notifier(inventoryNamedListProvider(QStringLiteral("warehouses"))).remove(id);
}

} // namespace morvik
