#pragma once

#include "app/core/utils/date_time_text.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The stored records of a school's stores, each kept under the school's document. Values: a copy with
// some fields replaced is the only way to change one. `toString` is the diagnostic form
// "InventoryItem(id: ..., schoolId: ..., ...)" with every field in declaration order.

// One stock-keeping item. Prices are reals: a unit price may carry more than two decimals.
struct InventoryItem {
    QString id;
    QString schoolId;
    QString name;
    QString code;
    std::optional<QString> barcode;
    QString category; // the category's name as typed
    QString unit;     // the unit as typed
    std::optional<QString> supplier;
    double purchasePrice = 0;
    double sellingPrice = 0;
    qint64 openingStock = 0;
    qint64 currentStock = 0;
    qint64 minStock = 0;
    std::optional<QString> location;
    std::optional<QString> description;
    QString status = QStringLiteral("Active");
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt;

    bool operator==(const InventoryItem&) const = default;
    QString toString() const;
};

struct InventoryCategory {
    QString id;
    QString name;
    QString description; // empty when there is none
    QString schoolId;
    bool isActive = true;
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt;

    bool operator==(const InventoryCategory&) const = default;
    QString toString() const;
};

struct InventoryVendor {
    QString id;
    QString name;
    QString contactPerson;
    QString phone;
    QString email;
    QString address;
    QString schoolId;
    bool isActive = true;
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt;

    bool operator==(const InventoryVendor&) const = default;
    QString toString() const;
};

// One stock movement of one item, written once and never changed.
struct InventoryTransaction {
    QString id;
    QString schoolId;
    QString itemId;
    QString itemName;        // the item's name when it moved
    QString transactionType; // upper-case text: "IN", "OUT", "RETURN", ...
    qint64 quantity = 0;     // positive; the type gives the direction
    PreciseDateTime transactionDate;
    std::optional<QString> associatedParty; // the vendor's id for a purchase receipt
    std::optional<QString> referenceNumber; // the invoice number for a purchase receipt
    std::optional<QString> remarks;
    std::optional<QString> condition; // kept as read; nothing sets it
    PreciseDateTime createdAt;

    bool operator==(const InventoryTransaction&) const = default;
    QString toString() const;
};

struct PurchaseItem {
    QString itemId;
    QString itemName;
    qint64 quantity = 0;
    double unitPrice = 0;

    bool operator==(const PurchaseItem&) const = default;
    QString toString() const;
};

// One purchase invoice; its lines in order (two entries with the same lines in another order differ).
struct PurchaseEntry {
    QString id;
    QString schoolId;
    QString vendorId;
    QString invoiceNumber;
    PreciseDateTime purchaseDate;
    std::vector<PurchaseItem> items;
    double totalAmount = 0; // as entered, not summed from the lines
    QString remarks;
    QString status = QStringLiteral("Completed");
    PreciseDateTime createdAt;

    bool operator==(const PurchaseEntry&) const = default;
    QString toString() const;
};

} // namespace morvik
