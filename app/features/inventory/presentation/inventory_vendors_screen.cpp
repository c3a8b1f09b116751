/*
 * Lists vendors and builds new vendor records from the texts typed into the add dialog. Provider
 * changes are mapped to generic master rows and passed to the base class, which also receives a
 * reload action that invalidates the vendors provider. addDialog() supplies the labels, the save
 * action and the per-field checks together, while saving and removing both go through the
 * provider's notifier.
 */
#include "app/features/inventory/presentation/inventory_vendors_screen.h"

#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"

namespace morvik {

InventoryVendorsScreen::InventoryVendorsScreen(ProviderContainer& container, QWidget* parent)
    : InventoryMasterListScreen(container,
                                {.addLabel = QStringLiteral("Add Vendor"),
                                 .addIcon = QStringLiteral("store"),
                                 .rowHeight = 76,
                                 .emptyView =
                                     [] {
                                         return new ErpEmptyState({.icon = QStringLiteral("store"),
                                                                   .title = QStringLiteral("No vendors yet")});
                                     },
                                 .reload = invalidating(container, inventoryVendorsProvider)},
                                parent) {
    setObjectName(QStringLiteral("inventoryVendorsScreen"));
    const auto render = [this] {
        showRows(inventoryMasterRowsOf(container_.read(inventoryVendorsProvider), [](const InventoryVendor& vendor) {
            // The row carries the vendor's id beside its two texts; remove() later takes an id,
            // not a row position.
            return InventoryMasterRow{vendor.id, vendor.name,
                                      vendor.contactPerson + QStringLiteral(" \u00B7 ") + vendor.phone +
                                          QLatin1Char('\n') + vendor.email};
        }));
    };
    scope_.watch(inventoryVendorsProvider, [render](const AsyncValue<std::vector<InventoryVendor>>&) { render(); });
    render();
}

std::optional<InventoryMasterListScreen::AddDialog> InventoryVendorsScreen::addDialog() {
    const std::optional<QString> school = container_.read(inventorySchoolIdProvider);
    // A vendor record needs a school, so without one no dialog description is returned.
    if (!school) return std::nullopt;
    // The order of the labels fixes the meaning of texts[0] to texts[4] in the save action; moving
    // a label means moving its index too. The checks are keyed by label text, so "Phone" and
    // "Email" are spelled the same in both places.
    return AddDialog{QStringLiteral("Add Vendor / Supplier"),
                     {QStringLiteral("Vendor name"), QStringLiteral("Contact person"), QStringLiteral("Phone"),
                      QStringLiteral("Email"), QStringLiteral("Address")},
                     [this, school = *school](const QStringList& texts) {
                         // The school was captured by value when the dialog was described, so the
                         // vendor is saved under that school even if another takes effect while
                         // the dialog is open. The id is not set here.
                         InventoryVendor vendor;
                         vendor.name = texts[0];
                         vendor.contactPerson = texts[1];
                         vendor.phone = texts[2];
                         vendor.email = texts[3];
                         vendor.address = texts[4];
                         vendor.schoolId = school;
                         vendor.createdAt = inventoryMasterNow(container_);
                         // Copied from createdAt, not read from the clock again, so a new vendor
                         // starts with two equal times.
                         vendor.updatedAt = vendor.createdAt;
                         return container_.notifier(inventoryVendorsProvider).save(vendor);
                     },
                     // A vendor's phone, where given, is a mobile number; an e-mail, where given, is one.
                     {{QStringLiteral("Phone"),
                       [](const QString& text) -> ValidationEngine::Message {
                           // Blank text passes, so the phone may be left out: "   " trims to
                           // nothing and is accepted. Other text goes to the mobile number check
                           // as typed, untrimmed.
                           if (text.trimmed().isEmpty()) return std::nullopt;
                           return ValidationEngine::mobile10(text);
                       }},
                      {QStringLiteral("Email"), [](const QString& text) { return ValidationEngine::email(text); }}}};
}

FailureOr<void> InventoryVendorsScreen::remove(const QString& id) {
    return container_.notifier(inventoryVendorsProvider).remove(id);
}

} // namespace morvik
