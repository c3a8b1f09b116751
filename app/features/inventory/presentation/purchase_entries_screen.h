#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <QtWidgets/QWidget>

#include <vector>

class QComboBox;
class QPushButton;

namespace morvik {

class ContentSlot;
class FormDialog;
class LazyRowList;
class MorvikTextField;

// "<purchase date> · <lines> line(s) · ₹<total rounded>".
QString purchaseSubtitle(const PurchaseEntry& entry);

// The school's purchase invoices in the store's order, and "New Purchase": a one-line purchase from a
// vendor, received whole (the purchase and its "IN" movement stored together, or nothing).
class PurchaseEntriesScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 60;
    static inline const QString needsVendorAndItem = QStringLiteral("Add at least one vendor and one item first");
    static inline const QString quantityMessage = QStringLiteral("Quantity must be a whole number of at least 1");
    static inline const QString priceMessage = QStringLiteral("Unit price must be a number of 0 or more");

    explicit PurchaseEntriesScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* body() const { return body_; }
    LazyRowList* list() const { return list_; }
    const std::vector<PurchaseEntry>& entries() const { return entries_; }
    QPushButton* newPurchaseButton() const { return add_; }

    // The "New Purchase" dialog: "Vendor", "Item", "Quantity", "Unit price", "Invoice no.", then
    // "Cancel" and "Save"; null (and a snack bar, or nothing without a working school) when none opens.
    // Save keeps the dialog open with the message under a field that does not read, nothing stored.
    FormDialog* openNewPurchaseDialog();

private:
    void render();
    QWidget* buildRow(int row) const;
    void savePurchase(FormDialog& dialog, const QString& school, const InventoryVendor& vendor,
                      const InventoryItem& item, MorvikTextField& quantity, MorvikTextField& price,
                      MorvikTextField& invoice);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* body_;
    LazyRowList* list_ = nullptr;
    QPushButton* add_;
    std::vector<PurchaseEntry> entries_;
};

} // namespace morvik
