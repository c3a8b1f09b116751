#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class LazyRowList;
class ListRefresh;

// The row texts of a movement: "<item> · qty <n>", and "<date time>[ · <reference>][\n<party>]".
QString movementTitle(const InventoryTransaction& movement);
QString movementSubtitle(const InventoryTransaction& movement);

// The school's stock movements in the store's order, read only: the type in a circle, the item and
// quantity, the date and time with the reference, and the party on a line of its own. Pulling the list
// down (or F5, or "Refresh") reads it again.
class InventoryTransactionsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowHeight = 76;

    explicit InventoryTransactionsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* body() const { return body_; }
    LazyRowList* list() const { return list_; }
    const std::vector<InventoryTransaction>& movements() const { return movements_; }

private:
    void render();
    QWidget* buildRow(int row) const;

    ProviderContainer& container_;
    ConsumerScope scope_;
    ListRefresh* refresh_;
    ContentSlot* body_;
    LazyRowList* list_ = nullptr;
    std::vector<InventoryTransaction> movements_;
};

} // namespace morvik
