/*
 * Lists the unit names and lets them be added and removed, all through the named list stored under
 * "units". The base class gets its texts and empty view in the constructor, its rows through
 * showRows(), and its add and remove actions through the two overrides. The same "units" key is
 * used for reading, watching, adding and removing; a differing key in one place would show one
 * list and change another.
 */
#include "app/features/inventory/presentation/inventory_units_screen.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"

namespace morvik {

InventoryUnitsScreen::InventoryUnitsScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Unit"),
                                 .addIcon = QStringLiteral("add"),
                                 .rowHeight = 48,
                                 .emptyView = [] { return centredMessage(QStringLiteral("No units defined yet")); }},
                                parent) {
    setObjectName(QStringLiteral("inventoryUnitsScreen"));
    // A local closure over this, copied into the subscription below, so it stays usable after the
    // constructor returns.
    const auto render = [this] {
        showRows(inventoryMasterRowsOf(container_.read(inventoryNamedListProvider(QStringLiteral("units"))),
                                       [](const DocumentMap& entry) { return inventoryNamedListRow(entry, false); }));
    };
    scope_.watch(inventoryNamedListProvider(QStringLiteral("units")),
                 [render](const AsyncValue<std::vector<DocumentMap>>&) { render(); });
    render();
}

std::optional<InventoryMasterListScreen::AddDialog> InventoryUnitsScreen::addDialog() {
    return AddDialog{QStringLiteral("Add Unit"),
                     {QStringLiteral("Unit name (e.g. pcs, box, kg)")},
                     [this](const QStringList& texts) {
                         // texts[0] answers the single field label above, so the dialog has to
                         // hand back at least one text.
                         return container_.notifier(inventoryNamedListProvider(QStringLiteral("units"))).add(texts[0]);
                     }};
}

FailureOr<void> InventoryUnitsScreen::remove(const QString& id) {
    return container_.notifier(inventoryNamedListProvider(QStringLiteral("units"))).remove(id);
}

} // namespace morvik
