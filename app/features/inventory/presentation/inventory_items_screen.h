#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QPushButton;
class QTableView;

namespace morvik {

class ContentSlot;
class InventoryItemTableModel;
class ListRefresh;
class MorvikTextField;
class FormDialog;
struct InventoryItem;

// The item master of the working school as a table ("Code", "Name", "Category", "Unit", "Stock",
// "Min", "Status" and a delete column), one row per item in the list's order, painted as it scrolls
// into view; the stock in red and bold at or below the minimum, whatever the status. A delete asks
// "Delete item?" first; a failed delete shows its message. "Add Item" opens the item form.
class InventoryItemsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int deleteColumn = 7;

    explicit InventoryItemsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* body() const { return body_; }
    // The table, or null while the body shows no items.
    QTableView* table() const { return table_; }
    InventoryItemTableModel* model() const { return model_; }
    QPushButton* addItemButton() const { return addItem_; }
    // Opens the "Delete item?" question for the item of a row; "Delete" deletes it.
    FormDialog* askToDelete(int row);

private:
    void render();
    QWidget* buildTableCard();
    void deleteItem(const QString& itemId);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ListRefresh* refresh_;
    ContentSlot* body_;
    InventoryItemTableModel* model_;
    QTableView* table_ = nullptr;
    QPushButton* addItem_;
};

// "Item Details": nine fields (name, code, category, unit, supplier up to 300 wide; prices, opening and
// minimum stock up to 140), then "Save Item". An empty or blank name or code, a price that is not a
// number of 0 or more or a stock that is not a whole number of 0 or more is refused under its field,
// nothing stored. The form closes once the item is stored, and otherwise stays with the failure shown.
class InventoryItemFormScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int textFieldWidth = 300;
    static constexpr int numberFieldWidth = 140;
    static inline const QString requiredMessage = QStringLiteral("Required");
    static inline const QString priceMessage = QStringLiteral("Enter a number of 0 or more");
    static inline const QString stockMessage = QStringLiteral("Enter a whole number of 0 or more");

    explicit InventoryItemFormScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The fields in their order: name, code, category, unit, supplier, purchase and selling price,
    // opening and minimum stock.
    const std::vector<MorvikTextField*>& fields() const { return fields_; }
    MorvikTextField* field(const QString& label) const;
    QPushButton* saveButton() const { return save_; }

private:
    void saveItem();

    ProviderContainer& container_;
    std::vector<MorvikTextField*> fields_;
    QPushButton* save_;
};

} // namespace morvik
