#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class LazyRowList;
struct InventoryItem;

// The items to restock: every item at or below its minimum, whatever its status, in the list's order,
// each with "Restock" to the stock entry form; "Stock Entry" floats over the list.
class InventoryLowStockScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;

    explicit InventoryLowStockScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* body() const { return body_; }
    // The rows, or null while the body shows no list.
    LazyRowList* list() const { return list_; }
    const std::vector<InventoryItem>& lowItems() const { return lowItems_; }
    QPushButton* stockEntryButton() const { return stockEntry_; }

private:
    void render();
    QWidget* buildRow(int row);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* body_;
    LazyRowList* list_ = nullptr;
    QPushButton* stockEntry_;
    std::vector<InventoryItem> lowItems_;
};

// The stock figures ("SKUs", "Total units", "Low stock", "Stock value") and the movement counts by exact
// type ("Stock IN transactions", "Stock OUT transactions", "Returns", "Total movements").
class InventoryReportsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int figureCardWidth = 160;

    explicit InventoryReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* figuresSlot() const { return figures_; }
    ContentSlot* movementsSlot() const { return movements_; }
    // The figure shown under `caption` (stock figure or movement count), or empty.
    QString figure(const QString& caption) const;

private:
    void renderFigures();
    void renderMovements();

    ProviderContainer& container_;
    ConsumerScope scope_;
    ContentSlot* figures_;
    ContentSlot* movements_;
};

} // namespace morvik
