#pragma once

#include "app/features/inventory/domain/inventory_records.h"

#include <QtCore/QAbstractTableModel>

#include <vector>

namespace morvik {

// The items of the item master table, one row each in the list's order; its cells are read only for
// the rows in view. The stock shows in red and bold at or below the minimum, whatever the status; the
// last column holds the delete sign ("Delete").
class InventoryItemTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int columns = 8;
    static constexpr int stockColumn = 4;

    explicit InventoryItemTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    static int columnWidth(int column);

    void setItems(std::vector<InventoryItem> items);
    const std::vector<InventoryItem>& items() const { return items_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<InventoryItem> items_;
};

} // namespace morvik
