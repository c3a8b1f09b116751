/*
 * Runs a stock form whose title, movement type and description come from a StockOperation. Two
 * watched lists drive it: the items fill the drop-down, and the movements fill the recent list
 * below the fields. The user's choice is held in selected_ as a copy of the item, and save checks
 * it with the quantity, builds a movement and hands it to the notifier of the movement list. The
 * drop-down, items_ and selected_ must stay in step, as must the recent list and recent_, since
 * both widgets are addressed by row index.
 */
#include "app/features/inventory/presentation/inventory_stock_ops_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/inventory/presentation/inventory_figures.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Turns a field that is blank after trimming into no value, so "  " is stored as absent and " INV
// 7 " as "INV 7".
std::optional<QString> stockOpsText(const MorvikTextField& field) {
    const QString trimmed = field.text().trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

} // namespace

// The operation is moved into operation_, so the body reads the member and not the emptied
// parameter. Both slots and the save button must exist before the render methods and setSaving are
// called at the end.
InventoryStockOpsScreen::InventoryStockOpsScreen(ProviderContainer& container, StockOperation operation,
                                                 QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), operation_(std::move(operation)) {
    setObjectName(QStringLiteral("inventoryStockOpsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    QLabel* title = sectionHeading(operation_.title, 22);
    title->setObjectName(QStringLiteral("inventoryStockOpsTitle"));
    column->addWidget(title);
    auto* description = new QLabel(operation_.description);
    description->setObjectName(QStringLiteral("inventoryStockOpsDescription"));
    description->setWordWrap(true);
    column->addWidget(description);

    itemSlot_ = new ContentSlot;
    column->addWidget(itemSlot_);
    // The digits hint speaks to input methods and does not validate the text, so save parses the
    // quantity itself.
    quantity_ = new MorvikTextField({.label = QStringLiteral("Quantity"), .inputHints = Qt::ImhDigitsOnly});
    quantity_->setText(QStringLiteral("1"));
    party_ = new MorvikTextField({.label = QStringLiteral("Party / Department / Destination")});
    reference_ = new MorvikTextField({.label = QStringLiteral("Reference / Invoice")});
    remarks_ = new MorvikTextField({.label = QStringLiteral("Remarks"), .maxLines = 2});
    for (MorvikTextField* field : {quantity_, party_, reference_, remarks_})
        column->addWidget(field);

    column->addSpacing(8);
    column->addWidget(sectionHeading(QStringLiteral("Recent movements")));
    recentSlot_ = new ContentSlot;
    column->addWidget(recentSlot_);
    column->addStretch();

    save_ = new QPushButton(QStringLiteral("Save"));
    save_->setObjectName(QStringLiteral("inventoryStockOpsSave"));
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    scaffold->addFloatingButton(save_);
    // Gives the button its icon and its idle state; it needs save_ to be set already.
    setSaving(false);

    // The callbacks ignore the value they are passed; each render method reads the current state
    // from the container, so it can also be called directly.
    scope_.watch(inventoryItemsProvider, [this](const AsyncValue<std::vector<InventoryItem>>&) { renderItems(); });
    scope_.watch(inventoryTransactionsProvider,
                 [this](const AsyncValue<std::vector<InventoryTransaction>>&) { renderRecent(); });
    // The first rendering is done by hand, so the slots show a state without waiting for a change
    // in either list.
    renderItems();
    renderRecent();
}

// Keeps the flag and the button's look together, so change saving_ through here. The theme is read
// on each call, which gives the icon the colours in force at that moment.
void InventoryStockOpsScreen::setSaving(bool saving) {
    saving_ = saving;
    save_->setEnabled(!saving);
    save_->setText(saving ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    const AppThemeData& theme = ActiveTheme::data();
    save_->setIcon(MaterialIcons::icon(saving ? QStringLiteral("hourglass_top") : QStringLiteral("save"), 18,
                                       theme.colors.onPrimary, theme.mutedText()));
}

void InventoryStockOpsScreen::renderItems() {
    const AsyncValue<std::vector<InventoryItem>> items = container_.read(inventoryItemsProvider);
    // Cleared first and set again only in the loaded branch, so itemChoice() is null and
    // chooseItem fails while the list is loading or has failed.
    itemChoice_ = nullptr;
    items.when([this] { itemSlot_->setContent(thinProgressBar()); },
               [this](const Failure& failure) { itemSlot_->setContent(centredMessage(failure.message)); },
               [this](const std::vector<InventoryItem>& all) {
                   items_ = all;
                   auto* choice = new LabelledChoice(QStringLiteral("Item"));
                   itemChoice_ = choice->comboBox();
                   itemChoice_->setObjectName(QStringLiteral("inventoryStockOpsItem"));
                   // With this policy the width follows the minimum length of 20 characters set
                   // below and not the longest entry, so a long item name cannot widen the form.
                   itemChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
                   itemChoice_->setMinimumContentsLength(20);
                   itemChoice_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
                   // Rows go in by the order of items_ with no placeholder before them, so a row
                   // number is also an index into items_. The handler below and chooseItem depend
                   // on that; sorting the box or adding a blank row would pick the wrong item.
                   for (const InventoryItem& item : items_)
                       itemChoice_->addItem(item.code + QStringLiteral(" \u2014 ") + item.name +
                                                QStringLiteral(" (stock %1)").arg(item.currentStock),
                                            item.id);
                   // The choice stays on the item chosen before the list was read again, its stock as now listed.
                   itemChoice_->setCurrentIndex(selected_ ? itemChoice_->findData(selected_->id) : -1);
                   // save compares an "OUT" quantity with the stock in selected_, so the copy is
                   // renewed here: if the stock falls from 5 to 2 on a reload, a quantity of 3 is
                   // then refused.
                   if (selected_ && itemChoice_->currentIndex() >= 0)
                       selected_ = items_[static_cast<std::size_t>(itemChoice_->currentIndex())];
                   // The activated signal comes from the user's own choice and not from
                   // setCurrentIndex, so filling the box above leaves selected_ alone.
                   connect(itemChoice_, &QComboBox::activated, this, [this](int index) {
                       if (index >= 0 && index < static_cast<int>(items_.size()))
                           selected_ = items_[static_cast<std::size_t>(index)];
                   });
                   itemSlot_->setContent(choice);
               });
}

// Does in code what a click does: since setCurrentIndex does not send activated, selected_ has to
// be set here as well. The id is matched against the data stored with each row.
bool InventoryStockOpsScreen::chooseItem(const QString& itemId) {
    if (!itemChoice_) return false;
    const int index = itemChoice_->findData(itemId);
    if (index < 0) return false;
    itemChoice_->setCurrentIndex(index);
    selected_ = items_[static_cast<std::size_t>(index)];
    return true;
}

// Rebuilds the recent list from scratch; recent_ and recentList_ are emptied first, so they stay
// empty while loading or after a failure.
void InventoryStockOpsScreen::renderRecent() {
    const AsyncValue<std::vector<InventoryTransaction>> movements = container_.read(inventoryTransactionsProvider);
    recentList_ = nullptr;
    recent_.clear();
    showAsyncContent(
        *recentSlot_, movements,
        [this](const std::vector<InventoryTransaction>& all) -> QWidget* {
            // The list is taken in the order it arrives, with no sorting here, so "recent" depends
            // on the provider's order.
            for (const InventoryTransaction& movement : all) {
                // The type is the only filter: the transfer form shows every kind of "OUT"
                // movement, not just transfers, up to the limit.
                if (movement.transactionType != operation_.type) continue;
                recent_.push_back(movement);
                if (static_cast<int>(recent_.size()) == recentLimit) break;
            }
            if (recent_.empty()) return centredMessage(QStringLiteral("No transactions yet."));
            // The rows are built from recent_ by index, so recent_ must be complete before the row
            // count is set.
            recentList_ = new LazyRowList(
                recentRowHeight, [this](int row) { return buildRecentRow(row); }, recentLimit);
            recentList_->setObjectName(QStringLiteral("inventoryStockOpsRecent"));
            recentList_->setRowCount(static_cast<int>(recent_.size()));
            return recentList_;
        },
        FailureDisplay::message);
}

// The row must be below the size of recent_, as at() throws otherwise. A movement of 12 pens reads
// "Pen · 12".
QWidget* InventoryStockOpsScreen::buildRecentRow(int row) const {
    const InventoryTransaction& movement = recent_.at(static_cast<std::size_t>(row));
    return new ListTile({.leading = movementTypeBadge(movement.transactionType),
                         .title = movement.itemName + QStringLiteral(" \u00B7 %1").arg(movement.quantity),
                         .subtitle = inventoryDateTimeText(movement.transactionDate),
                         .dense = true});
}

void InventoryStockOpsScreen::save() {
    // save is public, so the disabled button alone would not keep out a second call while one is
    // running.
    if (saving_) return;
    const std::optional<QString> school = container_.read(inventorySchoolIdProvider);
    // Text that gives no whole number becomes 0 and then fails the same test as a typed 0.
    const qint64 quantity = wholeNumberOf(quantity_->text()).value_or(0);
    if (!school || !selected_ || quantity < 1) {
        showSnackBar(*this, invalidEntry);
        return;
    }
    // A copy, because posting the movement may lead to renderItems replacing selected_, while the
    // name is still needed for the confirmation.
    const InventoryItem item = *selected_;
    // Taking the whole stock is allowed: with 5 in stock, 5 passes and 6 is refused. Other types
    // have no upper limit here.
    if (operation_.type == QLatin1String("OUT") && item.currentStock < quantity) {
        showSnackBar(*this, QStringLiteral("Insufficient stock (available %1)").arg(item.currentStock));
        return;
    }
    setSaving(true);
    // The clock is read once, so the movement date and the creation date are identical.
    const PreciseDateTime now(container_.read(clockProvider)->now());
    InventoryTransaction movement;
    movement.schoolId = *school;
    movement.itemId = item.id;
    movement.itemName = item.name;
    movement.transactionType = operation_.type;
    movement.quantity = quantity;
    movement.transactionDate = now;
    movement.createdAt = now;
    movement.associatedParty = stockOpsText(*party_);
    movement.referenceNumber = stockOpsText(*reference_);
    // Blank remarks take the form's title, which helps tell apart movements of one type, such as
    // "Stock Entry (IN)" and "Stock Adjustment".
    movement.remarks = stockOpsText(*remarks_).value_or(operation_.title);
    // The guarded pointer turns null if the screen is destroyed during the call below; after that
    // no member may be touched, so the check comes before setSaving.
    const QPointer<InventoryStockOpsScreen> self(this);
    const FailureOr<void> stored = container_.notifier(inventoryTransactionsProvider).addTransaction(movement);
    if (!self) return;
    setSaving(false);
    if (!stored) {
        showSnackBar(*this, stored.failure().message);
        return;
    }
    showSnackBar(*this, operation_.title + QStringLiteral(" saved for ") + item.name);
    // The fields return to their starting values but the chosen item stays, so another movement of
    // it can follow at once.
    quantity_->setText(QStringLiteral("1"));
    for (MorvikTextField* field : {party_, reference_, remarks_})
        field->setText(QString());
}

} // namespace morvik
