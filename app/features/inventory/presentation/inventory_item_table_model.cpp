/*
 * Presents a list of items as a flat, read-only table, one row for each item, with a delete icon
 * in the last column. setItems replaces the whole list, and views then ask data for each cell's
 * text, colour, font, icon and tooltip. The headings, the widths and the cases in data are matched
 * by position alone, so a column must be added or moved in all three.
 */
#include "app/features/inventory/presentation/inventory_item_table_model.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/inventory/presentation/inventory_figures.h"

#include <QtGui/QFont>

#include <array>

namespace morvik {

namespace {

const std::array<const char*, InventoryItemTableModel::columns> inventoryItemHeadings{
    "Code", "Name", "Category", "Unit", "Stock", "Min", "Status", ""};
const std::array<int, InventoryItemTableModel::columns> inventoryItemColumnWidths{110, 220, 150, 90, 80, 70, 90, 56};

} // namespace

int InventoryItemTableModel::columnWidth(int column) {
    return inventoryItemColumnWidths.at(static_cast<std::size_t>(column));
}

// The swap happens between the two reset calls, so attached views drop their old indexes and read
// the new rows.
void InventoryItemTableModel::setItems(std::vector<InventoryItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

// A valid parent is a cell, and cells have no children in a flat table.
int InventoryItemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int InventoryItemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

QVariant InventoryItemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(items_.size())) return {};
    const InventoryItem& item = items_[static_cast<std::size_t>(index.row())];
    // Worked out once for both roles below: only the stock cell of a low item turns red and bold.
    const bool lowStockCell = index.column() == stockColumn && isShownLow(item);
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return item.code;
        case 1:
            return item.name;
        case 2:
            return item.category;
        case 3:
            return item.unit;
        case 4:
            return QString::number(item.currentStock);
        case 5:
            return QString::number(item.minStock);
        case 6:
            return item.status;
        default:
            return {};
        }
    case Qt::ForegroundRole:
        if (lowStockCell) return ActiveTheme::data().colors.error;
        return {};
    case Qt::FontRole:
        // An empty value leaves the font to the view.
        if (!lowStockCell) return {};
        {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
    case Qt::DecorationRole:
        // The last column has an icon and a tooltip but no text; this model only shows them and
        // does not delete.
        if (index.column() != columns - 1) return {};
        return MaterialIcons::pixmap(QStringLiteral("delete"), 20, ActiveTheme::data().colors.error);
    case Qt::ToolTipRole:
        if (index.column() == columns - 1) return QStringLiteral("Delete");
        return {};
    default:
        return {};
    }
}

QVariant InventoryItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, other roles and sections out of range get an empty value, so the array is never
    // indexed outside its bounds.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns) return {};
    return QString::fromLatin1(inventoryItemHeadings[static_cast<std::size_t>(section)]);
}

} // namespace morvik
