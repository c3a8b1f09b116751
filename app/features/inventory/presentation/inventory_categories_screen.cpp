/*
 * Fills the shared master list with the school's categories and supplies its add dialog and its
 * removal. The rows are made from the state of inventoryCategoriesProvider, once at construction
 * and again whenever the watch reports a change. Saving and removing go through that provider's
 * notifier and hand its result back, so this code never edits the shown rows itself.
 */
#include "app/features/inventory/presentation/inventory_categories_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"

namespace morvik {

InventoryCategoriesScreen::InventoryCategoriesScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Category"),
                                 .addIcon = QStringLiteral("add"),
                                 .emptyView =
                                     [] {
                                         return new ErpEmptyState(
                                             {.icon = QStringLiteral("category"),
                                              .title = QStringLiteral("No categories yet"),
                                              .message = QStringLiteral("Tap Add Category to create one.")});
                                     },
                                 .reload = invalidating(container, inventoryCategoriesProvider)},
                                parent) {
    setObjectName(QStringLiteral("inventoryCategoriesScreen"));
    // Reads the provider afresh instead of taking a state, so the first drawing and the watched
    // ones share one path.
    const auto render = [this] {
        showRows(
            inventoryMasterRowsOf(container_.read(inventoryCategoriesProvider), [](const InventoryCategory& category) {
                // The fallback text exists in the row only; the record keeps its empty
                // description.
                return InventoryMasterRow{category.id, category.name,
                                          category.description.isEmpty() ? QStringLiteral("No description")
                                                                         : category.description};
            }));
    };
    scope_.watch(inventoryCategoriesProvider,
                 [render](const AsyncValue<std::vector<InventoryCategory>>&) { render(); });
    render();
}

std::optional<InventoryMasterListScreen::AddDialog> InventoryCategoriesScreen::addDialog() {
    // A category is stored under its school, so without one no dialog is offered: the user gets a
    // message and the caller nothing.
    const std::optional<QString> school = container_.read(inventorySchoolIdProvider);
    if (!school) {
        showSnackBar(*this, QStringLiteral("School context missing"));
        return std::nullopt;
    }
    // The school is copied into the callback, so the category goes to the school read here even if
    // another is chosen while the dialog is open. The texts come in the order of the labels: 0 is
    // the name, 1 the description.
    return AddDialog{QStringLiteral("Add Category"),
                     {QStringLiteral("Name"), QStringLiteral("Description")},
                     [this, school = *school](const QStringList& texts) {
                         InventoryCategory category;
                         category.name = texts[0];
                         category.description = texts[1];
                         category.schoolId = school;
                         category.createdAt = inventoryMasterNow(container_);
                         // Copied, not read from the clock again, so a new category has two equal
                         // times.
                         category.updatedAt = category.createdAt;
                         return container_.notifier(inventoryCategoriesProvider).save(category);
                     }};
}

FailureOr<void> InventoryCategoriesScreen::remove(const QString& id) {
    return container_.notifier(inventoryCategoriesProvider).remove(id);
}

} // namespace morvik
