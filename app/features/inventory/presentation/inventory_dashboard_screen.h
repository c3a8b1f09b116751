#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
class ResponsiveTileGrid;
struct InventoryItem;

// The inventory's home: the "Total Items" and "Low Stock" counters, the fifteen tiles leading to every
// inventory screen (4 columns wider than 900, 2 wider than 500, else 1; tiles 2.5 times as wide as high
// wider than 500, else 4 times), and the low-stock alerts (every item at or below its minimum, whatever
// its status). "Add Item" opens the item form.
class InventoryDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileSpacing = 12;
    static constexpr int alertRowHeight = 56;
    static constexpr int alertRowsShown = 8;

    explicit InventoryDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    static int tileColumnsFor(double width);
    static double tileRatioFor(double width);

    QLabel* totalItemsFigure() const { return totalItems_; }
    QLabel* lowStockFigure() const { return lowStock_; }
    ResponsiveTileGrid* tileGrid() const { return tiles_; }
    // The tile buttons in order.
    std::vector<QPushButton*> tileButtons() const;
    // The alerts' loading, error (with "Retry") or card; empty when no item is low.
    ContentSlot* alertsSlot() const { return alerts_; }
    // The rows of the alerts card, or null while it is not shown.
    LazyRowList* alertList() const { return alertList_; }
    const std::vector<InventoryItem>& lowItems() const { return lowItems_; }
    QPushButton* addItemButton() const { return addItem_; }

private:
    void render();
    QWidget* buildAlertsCard();
    QWidget* buildAlertRow(int row) const;

    ProviderContainer& container_;
    ConsumerScope scope_;
    QLabel* totalItems_;
    QLabel* lowStock_;
    QWidget* totalBusy_;
    QWidget* lowBusy_;
    ResponsiveTileGrid* tiles_;
    ContentSlot* alerts_;
    LazyRowList* alertList_ = nullptr;
    QPushButton* addItem_;
    std::vector<InventoryItem> lowItems_;
};

} // namespace morvik
