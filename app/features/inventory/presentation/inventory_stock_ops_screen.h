#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
class MorvikTextField;

// What a stock form posts: its title, movement type ("IN" or "OUT") and description.
struct StockOperation {
    QString title;
    QString type;
    QString description;
};

// The stock form behind the five routed stock screens: an item ("code — name (stock n)"), the quantity
// as a trimmed whole number of at least 1, party, reference and remarks (the title when blank); an "OUT"
// form refuses more than the stock as loaded. "Save" posts the movement through the movement list and
// confirms only once it is stored, else shows the failure and keeps the entries. "Recent movements"
// lists the first 15 movements of exactly the form's type.
class InventoryStockOpsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int recentLimit = 15;
    static constexpr int recentRowHeight = 52;
    static inline const QString invalidEntry = QStringLiteral("Select item and enter a valid quantity");

    InventoryStockOpsScreen(ProviderContainer& container, StockOperation operation, QWidget* parent = nullptr);

    const StockOperation& operation() const { return operation_; }
    // The item drop-down, or null while the item list is not shown.
    QComboBox* itemChoice() const { return itemChoice_; }
    // Chooses the item of that id from the loaded list; false when it is not listed.
    bool chooseItem(const QString& itemId);
    MorvikTextField* quantityField() const { return quantity_; }
    MorvikTextField* partyField() const { return party_; }
    MorvikTextField* referenceField() const { return reference_; }
    MorvikTextField* remarksField() const { return remarks_; }
    QPushButton* saveButton() const { return save_; }
    bool isSaving() const { return saving_; }
    // The movements shown under "Recent movements", in order.
    const std::vector<InventoryTransaction>& recentMovements() const { return recent_; }
    LazyRowList* recentList() const { return recentList_; }
    ContentSlot* recentSlot() const { return recentSlot_; }

    void save();

private:
    void renderItems();
    void renderRecent();
    QWidget* buildRecentRow(int row) const;
    void setSaving(bool saving);

    ProviderContainer& container_;
    ConsumerScope scope_;
    StockOperation operation_;
    ContentSlot* itemSlot_;
    QComboBox* itemChoice_ = nullptr;
    MorvikTextField* quantity_;
    MorvikTextField* party_;
    MorvikTextField* reference_;
    MorvikTextField* remarks_;
    ContentSlot* recentSlot_;
    LazyRowList* recentList_ = nullptr;
    QPushButton* save_;
    std::vector<InventoryItem> items_;
    std::optional<InventoryItem> selected_;
    std::vector<InventoryTransaction> recent_;
    bool saving_ = false;
};

} // namespace morvik
