/*
 * Shows stock movements as a list whose rows are built on demand. The constructor subscribes to
 * the transactions provider and renders once, and each later notification runs render() again.
 * render() copies the loaded movements into movements_ and fills the slot with either a short text
 * or a new list. That list calls back into buildRow() by index, so movements_ and the list's row
 * count have to come from the same load.
 */
#include "app/features/inventory/presentation/inventory_transactions_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/inventory/presentation/inventory_figures.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

QString movementTitle(const InventoryTransaction& movement) {
    return movement.itemName + QStringLiteral(" \u00B7 qty %1").arg(movement.quantity);
}

// Reference and party are tested separately, so a party without a reference still goes on the
// second line, and a movement with neither is the date text alone.
QString movementSubtitle(const InventoryTransaction& movement) {
    QString subtitle = inventoryDateTimeText(movement.transactionDate);
    if (movement.referenceNumber) subtitle += QStringLiteral(" \u00B7 ") + *movement.referenceNumber;
    if (movement.associatedParty) subtitle += QLatin1Char('\n') + *movement.associatedParty;
    return subtitle;
}

InventoryTransactionsScreen::InventoryTransactionsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      refresh_(new ListRefresh(*this, invalidating(container, inventoryTransactionsProvider))) {
    setObjectName(QStringLiteral("inventoryTransactionsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    body_ = new ContentSlot;
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scaffold->column()->addWidget(body_, 1);
    // The value passed to the callback is ignored; render() reads the provider itself, so the
    // first and later renders take the same path.
    scope_.watch(inventoryTransactionsProvider,
                 [this](const AsyncValue<std::vector<InventoryTransaction>>&) { render(); });
    render();
}

void InventoryTransactionsScreen::render() {
    // Cleared before the new content is chosen: the loaded branch sets list_ only when there are
    // rows, so list() is null while loading, after a failure and for an empty result.
    list_ = nullptr;
    movements_.clear();
    showAsyncContent(
        *body_, container_.read(inventoryTransactionsProvider),
        [this](const std::vector<InventoryTransaction>& all) -> QWidget* {
            // Copied into the member because buildRow() needs the rows after this callback has
            // returned.
            movements_ = all;
            if (movements_.empty()) {
                auto* empty = new QWidget;
                auto* column = new QVBoxLayout(empty);
                column->addSpacing(24);
                column->addWidget(centredMessage(QStringLiteral("No transactions yet")));
                column->addStretch();
                return empty;
            }
            list_ = new LazyRowList(rowHeight, [this](int row) { return buildRow(row); });
            list_->setObjectName(QStringLiteral("inventoryTransactionsList"));
            // Room for four rows: 4 * 76 = 304 pixels.
            list_->setMinimumHeight(rowHeight * 4);
            list_->setRowCount(static_cast<int>(movements_.size()));
            refresh_->watch(*list_);
            return list_;
        },
        FailureDisplay::message);
}

QWidget* InventoryTransactionsScreen::buildRow(int row) const {
    // at() throws on an index outside movements_ instead of reading past its end.
    const InventoryTransaction& movement = movements_.at(static_cast<std::size_t>(row));
    return new ListTile({.leading = movementTypeBadge(movement.transactionType),
                         .title = movementTitle(movement),
                         .subtitle = movementSubtitle(movement),
                         .dense = true});
}

} // namespace morvik
