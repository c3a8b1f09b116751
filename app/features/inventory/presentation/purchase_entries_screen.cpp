/*
 * Shows the school's purchases as a list and records new ones through a dialog. When the purchase
 * provider reports a change, render copies the purchases into entries_ and builds a list whose
 * rows are made from that copy by index. The dialog opens only when vendors and items are both
 * loaded and not empty, and its Save button hands the chosen pair and the typed fields to
 * savePurchase. That method checks the input, stores the entry and closes the dialog on success,
 * leaving any redraw of the list to the provider watch.
 */
#include "app/features/inventory/presentation/purchase_entries_screen.h"

#include "app/core/presentation/form_dialog.h"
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
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Used by both the field's validator and savePurchase, so the check and the stored value cannot
// disagree: "1" is the smallest quantity accepted, while "0" and "-3" give nothing.
std::optional<qint64> purchaseQuantityOf(const QString& text) {
    const std::optional<qint64> quantity = wholeNumberOf(text);
    if (!quantity || *quantity < 1) return std::nullopt;
    return quantity;
}

// Zero passes here, unlike for the quantity, so a purchase at no cost can be entered; "-0.5" gives
// nothing.
std::optional<double> purchasePriceOf(const QString& text) {
    const std::optional<double> price = realNumberOf(text);
    if (!price || *price < 0) return std::nullopt;
    return price;
}

// Returns the combo box inside the labelled widget, not the widget itself. The names must stand in
// the same order as their records, because Save finds the record by the chosen index.
QComboBox* purchaseChoice(QVBoxLayout& content, const QString& label, const QStringList& names, const QString& name) {
    auto* choice = new LabelledChoice(label);
    QComboBox* combo = choice->comboBox();
    combo->setObjectName(name);
    // With this policy the width hint follows the minimum of 16 characters set next rather than
    // the longest name, so one long vendor name does not widen the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(16);
    combo->addItems(names);
    combo->setCurrentIndex(0);
    content.addWidget(choice);
    return combo;
}

} // namespace

// Lines are counted, not units: a single item bought 20 times still reads "1 line(s)".
QString purchaseSubtitle(const PurchaseEntry& entry) {
    return inventoryDateText(entry.purchaseDate) +
           QStringLiteral(" \u00B7 %1 line(s) \u00B7 ").arg(entry.items.size()) + wholeRupees(entry.totalAmount);
}

// body_ has to exist before render runs, since the content goes into it. The closing call to
// render fills the screen from the provider's present value instead of waiting for a change.
PurchaseEntriesScreen::PurchaseEntriesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("purchaseEntriesScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    body_ = new ContentSlot;
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scaffold->column()->addWidget(body_, 1);
    add_ = new QPushButton(QStringLiteral("New Purchase"));
    add_->setObjectName(QStringLiteral("purchaseEntriesAdd"));
    add_->setIcon(MaterialIcons::icon(QStringLiteral("shopping_cart"), 18, ActiveTheme::data().colors.onPrimary,
                                      ActiveTheme::data().mutedText()));
    connect(add_, &QPushButton::clicked, this, [this] { openNewPurchaseDialog(); });
    scaffold->addFloatingButton(add_);
    scope_.watch(purchaseEntriesProvider, [this](const AsyncValue<std::vector<PurchaseEntry>>&) { render(); });
    // Watched so that both lists are read before the dialog is asked for.
    scope_.watch(inventoryVendorsProvider, [](const AsyncValue<std::vector<InventoryVendor>>&) {});
    scope_.watch(inventoryItemsProvider, [](const AsyncValue<std::vector<InventoryItem>>&) {});
    render();
}

// Both members are emptied first, so that unless the content builder below runs, list() is null
// and entries() is empty rather than left over from the previous state.
void PurchaseEntriesScreen::render() {
    list_ = nullptr;
    entries_.clear();
    showAsyncContent(
        *body_, container_.read(purchaseEntriesProvider),
        [this](const std::vector<PurchaseEntry>& all) -> QWidget* {
            // The copy comes before the list is built, because the row count and the rows made by
            // buildRow are both taken from entries_.
            entries_ = all;
            if (entries_.empty()) return centredMessage(QStringLiteral("No purchase entries yet"));
            list_ = new LazyRowList(rowHeight, [this](int row) { return buildRow(row); });
            list_->setObjectName(QStringLiteral("purchaseEntriesList"));
            list_->setMinimumHeight(rowHeight * 4);
            list_->setRowCount(static_cast<int>(entries_.size()));
            return list_;
        },
        FailureDisplay::message);
}

// The row must be below the count given to the list, which is the size of entries_; at throws for
// an index beyond it.
QWidget* PurchaseEntriesScreen::buildRow(int row) const {
    const PurchaseEntry& entry = entries_.at(static_cast<std::size_t>(row));
    return new ListTile({.title = entry.invoiceNumber,
                         .subtitle = purchaseSubtitle(entry),
                         .trailing = new QLabel(entry.status),
                         .dense = true});
}

FormDialog* PurchaseEntriesScreen::openNewPurchaseDialog() {
    const std::optional<QString> school = container_.read(inventorySchoolIdProvider);
    if (!school) return nullptr;
    // valueOr turns a list without a value into an empty one, so vendors that have not loaded end
    // in the same snack bar as a school without vendors.
    const std::vector<InventoryVendor> vendors =
        container_.read(inventoryVendorsProvider).valueOr(std::vector<InventoryVendor>());
    const std::vector<InventoryItem> items =
        container_.read(inventoryItemsProvider).valueOr(std::vector<InventoryItem>());
    const bool vendorsLoaded = inventoryLoaded(container_.read(inventoryVendorsProvider)) != nullptr;
    const bool itemsLoaded = inventoryLoaded(container_.read(inventoryItemsProvider)) != nullptr;
    if (!vendorsLoaded || !itemsLoaded || vendors.empty() || items.empty()) {
        showSnackBar(*this, needsVendorAndItem);
        return nullptr;
    }
    auto* dialog = new FormDialog(QStringLiteral("New Purchase"), 480, this);
    dialog->setObjectName(QStringLiteral("purchaseEntryDialog"));
    // The dialog is deleted once it closes, so a caller must not use the returned pointer after
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QStringList vendorNames;
    for (const InventoryVendor& vendor : vendors)
        vendorNames.push_back(vendor.name);
    QStringList itemNames;
    for (const InventoryItem& item : items)
        itemNames.push_back(item.name);
    QComboBox* vendorChoice =
        purchaseChoice(*dialog->content(), QStringLiteral("Vendor"), vendorNames, QStringLiteral("purchaseVendor"));
    QComboBox* itemChoice =
        purchaseChoice(*dialog->content(), QStringLiteral("Item"), itemNames, QStringLiteral("purchaseItem"));
    auto* quantity = new MorvikTextField({.label = QStringLiteral("Quantity"),
                                          .validator = [](const QString& text) -> std::optional<QString> {
                                              if (purchaseQuantityOf(text)) return std::nullopt;
                                              return quantityMessage;
                                          },
                                          .inputHints = Qt::ImhDigitsOnly});
    // The starting values, 1 here and 0 for the price, both pass their validators, so an untouched
    // form can be saved as one unit with a total of 0.
    quantity->setText(QStringLiteral("1"));
    auto* price = new MorvikTextField({.label = QStringLiteral("Unit price"),
                                       .validator = [](const QString& text) -> std::optional<QString> {
                                           if (purchasePriceOf(text)) return std::nullopt;
                                           return priceMessage;
                                       },
                                       .inputHints = Qt::ImhFormattedNumbersOnly});
    price->setText(QStringLiteral("0"));
    auto* invoice = new MorvikTextField({.label = QStringLiteral("Invoice no.")});
    for (MorvikTextField* field : {quantity, price, invoice})
        dialog->content()->addWidget(field);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    // The vendor and item lists are captured by copy, so an index picked in the dialog still
    // points at the right record if the providers change while it is open.
    dialog->addButton(QStringLiteral("Save"), [=, this, school = *school] {
        // A combo box with no selection reports -1, which is raised to 0; that entry exists
        // because empty lists were turned away above.
        const InventoryVendor& vendor = vendors.at(static_cast<std::size_t>(std::max(0, vendorChoice->currentIndex())));
        const InventoryItem& item = items.at(static_cast<std::size_t>(std::max(0, itemChoice->currentIndex())));
        savePurchase(*dialog, school, vendor, item, *quantity, *price, *invoice);
    });
    // open returns at once, so the caller gets the dialog while the user is still filling it in.
    dialog->open();
    return dialog;
}

void PurchaseEntriesScreen::savePurchase(FormDialog& dialog, const QString& school, const InventoryVendor& vendor,
                                         const InventoryItem& item, MorvikTextField& quantity, MorvikTextField& price,
                                         MorvikTextField& invoice) {
    // Both fields are validated before either result is tested; joining the calls with && would
    // leave the price message out when the quantity is wrong too.
    const bool quantityValid = quantity.validate();
    const bool priceValid = price.validate();
    if (!quantityValid || !priceValid) return;
    // Neither dereference can meet an empty value, since the validators that just passed use the
    // same two functions.
    const qint64 count = *purchaseQuantityOf(quantity.text());
    const double unitPrice = *purchasePriceOf(price.text());
    // The clock is read once, so the purchase date, the creation time and a generated invoice
    // number all agree.
    const QDateTime now = container_.read(clockProvider)->now();
    const QString typedInvoice = invoice.text().trimmed();
    PurchaseEntry entry;
    entry.schoolId = school;
    entry.vendorId = vendor.id;
    // An invoice field left blank or holding only spaces gets a number made from the milliseconds
    // since the epoch, for example "INV-1700000000000".
    entry.invoiceNumber =
        typedInvoice.isEmpty() ? QStringLiteral("INV-") + QString::number(now.toMSecsSinceEpoch()) : typedInvoice;
    entry.purchaseDate = PreciseDateTime(now);
    entry.createdAt = entry.purchaseDate;
    entry.items = {PurchaseItem{item.id, item.name, count, unitPrice}};
    // Three units at 12.5 give a total of 37.5; with a single line, this product is the whole
    // invoice.
    entry.totalAmount = static_cast<double>(count) * unitPrice;
    entry.remarks = QStringLiteral("Purchase from ") + vendor.name;
    entry.status = QStringLiteral("Completed");
    // The pointer turns null if the dialog is destroyed during the save. The dialog reference
    // would then be dangling, so it must not be touched until this check has passed.
    const QPointer<FormDialog> open(&dialog);
    const FailureOr<void> saved = container_.notifier(purchaseEntriesProvider).save(entry);
    if (!open) return;
    // On failure the dialog stays open with the typed values, so the user can try again.
    if (!saved) {
        showSnackBar(dialog, saved.failure().message);
        return;
    }
    dialog.accept();
}

} // namespace morvik
