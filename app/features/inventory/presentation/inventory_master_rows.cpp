/*
 * Turns a named list's document into a display row and reads the current time from the container's
 * clock.
 */
#include "app/features/inventory/presentation/inventory_master_rows.h"

#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_value.h"

namespace morvik {

namespace {

// A missing key and a value that is not text both give an empty string, so a row is still made
// from an incomplete entry.
QString inventoryMasterText(const DocumentMap& entry, const QString& key) {
    const DocumentValue* value = entry.find(key);
    return value && value->isText() ? value->toText() : QString();
}

} // namespace

InventoryMasterRow inventoryNamedListRow(const DocumentMap& entry, bool withDescription) {
    return {inventoryMasterText(entry, QStringLiteral("id")), inventoryMasterText(entry, QStringLiteral("name")),
            withDescription ? inventoryMasterText(entry, QStringLiteral("description")) : QString()};
}

PreciseDateTime inventoryMasterNow(ProviderContainer& container) {
    return PreciseDateTime(container.read(clockProvider)->now());
}

} // namespace morvik
