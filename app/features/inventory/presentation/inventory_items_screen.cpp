/*
 * Shows the item list as a table that can ask to delete a row, and offers a form that adds one
 * item. The list screen watches inventoryItemsProvider, and a change of that state rebuilds its
 * body as a busy sign, a failure, an empty state or the table. Deletes and saves go through the
 * provider's notifier, whose state changes return to the list screen by the same watch. The form
 * validates its fields first, then reads them by position, so the order they are built in matters.
 * Both screens guard against being destroyed during a notifier call.
 */
#include "app/features/inventory/presentation/inventory_items_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/inventory/presentation/inventory_figures.h"
#include "app/features/inventory/presentation/inventory_item_table_model.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_paths.h"
#include "app/features/inventory/presentation/inventory_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Made without a parent, so the caller has to hand it to a layout or widget that takes it over.
// The icon gets its colours from the theme active at this moment. The name is a parameter because
// the floating button and the one in the empty state need different object names.
QPushButton* inventoryAddItemButton(const QString& name) {
    auto* button = new QPushButton(QStringLiteral("Add Item"));
    button->setObjectName(name);
    button->setProperty("buttonStyle", QStringLiteral("filled"));
    button->setIcon(MaterialIcons::icon(QStringLiteral("add"), 18, ActiveTheme::data().colors.onPrimary,
                                        ActiveTheme::data().mutedText()));
    return button;
}

} // namespace

// The body slot and the model have to exist before the first render(), which fills both. The watch
// redraws on later changes; the direct call at the end draws the state that is already there.
InventoryItemsScreen::InventoryItemsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      refresh_(new ListRefresh(*this, invalidating(container, inventoryItemsProvider))),
      model_(new InventoryItemTableModel(this)) {
    setObjectName(QStringLiteral("inventoryItemsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    body_ = new ContentSlot;
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scaffold->column()->addWidget(body_, 1);
    addItem_ = inventoryAddItemButton(QStringLiteral("inventoryItemsAdd"));
    connect(addItem_, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->go(InventoryPaths::newItem); });
    scaffold->addFloatingButton(addItem_);
    scope_.watch(inventoryItemsProvider, [this](const AsyncValue<std::vector<InventoryItem>>&) { render(); });
    render();
}

// Reads the state from the container instead of taking it from the watch, so the constructor can
// call it too. The content is built anew on each call, which means that widgets inside the body
// must not be kept across a state change.
void InventoryItemsScreen::render() {
    const AsyncValue<std::vector<InventoryItem>> items = container_.read(inventoryItemsProvider);
    // The content holding the old table is about to be replaced, so the pointer is dropped first.
    // Only buildTableCard() sets it again, which keeps table() null in the busy, failed and empty
    // states.
    table_ = nullptr;
    // The model outlives the tables and is filled before a new one is attached. When the list does
    // not count as loaded it is emptied, so askToDelete() then finds no row and returns null.
    model_->setItems(inventoryLoaded(items) ? items.value() : std::vector<InventoryItem>());
    items.when([this] { body_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   auto* failed = new QWidget;
                   auto* column = new QVBoxLayout(failed);
                   column->addSpacing(24);
                   column->addWidget(centredMessage(QStringLiteral("Failed to load items: ") + failure.message));
                   auto* retry = new QPushButton(QStringLiteral("Retry"));
                   retry->setObjectName(QStringLiteral("inventoryItemsRetry"));
                   retry->setProperty("buttonStyle", QStringLiteral("filled"));
                   // Nothing is redrawn here: invalidating makes the provider read again, and the
                   // watch set in the constructor leads back to render().
                   connect(retry, &QPushButton::clicked, this,
                           [this] { container_.invalidate(inventoryItemsProvider); });
                   column->addWidget(retry, 0, Qt::AlignHCenter);
                   column->addStretch();
                   body_->setContent(failed);
               },
               [this](const std::vector<InventoryItem>& all) {
                   if (!all.empty()) {
                       body_->setContent(buildTableCard());
                       return;
                   }
                   QPushButton* add = inventoryAddItemButton(QStringLiteral("inventoryItemsEmptyAdd"));
                   connect(add, &QPushButton::clicked, this,
                           [this] { container_.read(appRouterProvider)->go(InventoryPaths::newItem); });
                   body_->setContent(
                       new ErpEmptyState({.icon = QStringLiteral("inventory"),
                                          .title = QStringLiteral("No inventory items yet"),
                                          .message = QStringLiteral("Create your first item to start stock tracking."),
                                          .action = add}));
               });
}

// Builds a new table over the lasting model, so scroll position and column widths dragged by the
// user start over after each reload.
QWidget* InventoryItemsScreen::buildTableCard() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(sectionHeading(QStringLiteral("Item Master")), 1);
    QPushButton* refresh = refresh_->makeButton();
    refresh->setObjectName(QStringLiteral("inventoryItemsRefresh"));
    refresh->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), 18, ActiveTheme::data().colors.primary,
                                         ActiveTheme::data().mutedText()));
    header->addWidget(refresh);
    column->addLayout(header);

    table_ = new QTableView;
    table_->setObjectName(QStringLiteral("inventoryItemsTable"));
    // A view does not take ownership of its model; the model belongs to the screen and stays when
    // this table goes.
    table_->setModel(model_);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setShowGrid(false);
    table_->verticalHeader()->hide();
    // With a fixed height of 40 the view need not measure the contents of rows to lay them out,
    // which matters for a school with thousands of items.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(40);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(false);
    for (int columnIndex = 0; columnIndex < InventoryItemTableModel::columns; ++columnIndex)
        table_->setColumnWidth(columnIndex, InventoryItemTableModel::columnWidth(columnIndex));
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Room for eight rows of 40, less what the column header takes.
    table_->setMinimumHeight(320);
    // The signal still comes with selection and focus turned off. No sorting proxy lies between,
    // so the view's row is the position in the model's items. deleteColumn is 7, the last of the 8
    // columns, and has to move along if columns are added.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == deleteColumn) askToDelete(index.row());
    });
    refresh_->watch(*table_);
    column->addWidget(table_, 1);
    auto* card = new MorvikCard(body);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return card;
}

// Opens the question without waiting for the answer, which arrives later through the accepted
// signal. Returns null for a row outside the list: with 3 items, rows 0 to 2 pass and -1 and 3 do
// not.
FormDialog* InventoryItemsScreen::askToDelete(int row) {
    if (row < 0 || row >= static_cast<int>(model_->items().size())) return nullptr;
    // A copy, because a reload replaces the model's items and would leave a reference dangling.
    const InventoryItem item = model_->items()[static_cast<std::size_t>(row)];
    auto* dialog =
        new ConfirmDialog({.title = QStringLiteral("Delete item?"),
                           .message = QStringLiteral("Remove \"") + item.name + QStringLiteral("\" from inventory?"),
                           .confirmLabel = QStringLiteral("Delete")},
                          this);
    dialog->setObjectName(QStringLiteral("inventoryDeleteItemDialog"));
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Captures the id and not the row: while the question is open a reload may put another item in
    // that row.
    connect(dialog, &QDialog::accepted, this, [this, id = item.id] { deleteItem(id); });
    dialog->open();
    return dialog;
}

void InventoryItemsScreen::deleteItem(const QString& itemId) {
    // The call changes the provider's state and so runs watchers before it returns. The pointer
    // turns null if this screen is destroyed meanwhile, and the message is then dropped.
    const QPointer<InventoryItemsScreen> self(this);
    const FailureOr<void> deleted = container_.notifier(inventoryItemsProvider).deleteItem(itemId);
    if (self && !deleted) showSnackBar(*this, deleted.failure().message);
}

namespace {

// As with the other field checks, an empty optional means the text is accepted, and a value is the
// message to show.
std::optional<QString> inventoryRequired(const QString& text) {
    if (text.trimmed().isEmpty()) return InventoryItemFormScreen::requiredMessage;
    return std::nullopt;
}

// Folds unreadable and negative input into one empty result, so the check and the save can share
// it: "0" gives 0, while "-1" gives nothing.
std::optional<double> inventoryPriceOf(const QString& text) {
    const std::optional<double> price = realNumberOf(text);
    if (!price || *price < 0) return std::nullopt;
    return price;
}

std::optional<qint64> inventoryStockOf(const QString& text) {
    const std::optional<qint64> stock = wholeNumberOf(text);
    if (!stock || *stock < 0) return std::nullopt;
    return stock;
}

std::optional<QString> inventoryPriceProblem(const QString& text) {
    if (inventoryPriceOf(text)) return std::nullopt;
    return InventoryItemFormScreen::priceMessage;
}

std::optional<QString> inventoryStockProblem(const QString& text) {
    if (inventoryStockOf(text)) return std::nullopt;
    return InventoryItemFormScreen::stockMessage;
}

// The starting text decides the kind of field: "0.0" or "0" makes it a number field, an empty text
// a plain one. A plain field given a starting text would therefore get the number width and input
// hints.
MorvikTextField* inventoryFormField(const QString& label, FieldValidator validator = {}, const QString& text = {}) {
    const bool numeric = !text.isEmpty();
    auto* field = new MorvikTextField({.label = label,
                                       .validator = std::move(validator),
                                       .inputHints = numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone});
    const int width = numeric ? InventoryItemFormScreen::numberFieldWidth : InventoryItemFormScreen::textFieldWidth;
    field->setMaximumWidth(width);
    // For a number field min(140, 200) is 140, equal to its maximum, so its width is fixed. A
    // plain field gets 200 and may grow to 300.
    field->setMinimumWidth(std::min(width, 200));
    field->setText(text);
    return field;
}

} // namespace

InventoryItemFormScreen::InventoryItemFormScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("inventoryItemFormScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Item Details"), 18));
    // saveItem() reads these by index, 0 for the name to 8 for the minimum stock. A field inserted
    // or moved here needs the same change there.
    fields_ = {inventoryFormField(QStringLiteral("Item Name"), inventoryRequired),
               inventoryFormField(QStringLiteral("Item Code"), inventoryRequired),
               inventoryFormField(QStringLiteral("Category (Uniforms, Books, etc.)")),
               inventoryFormField(QStringLiteral("Unit (Pieces, Boxes, Kg)")),
               inventoryFormField(QStringLiteral("Supplier")),
               inventoryFormField(QStringLiteral("Purchase Price"), inventoryPriceProblem, QStringLiteral("0.0")),
               inventoryFormField(QStringLiteral("Selling Price"), inventoryPriceProblem, QStringLiteral("0.0")),
               inventoryFormField(QStringLiteral("Opening Stock"), inventoryStockProblem, QStringLiteral("0")),
               inventoryFormField(QStringLiteral("Minimum Stock"), inventoryStockProblem, QStringLiteral("0"))};
    auto* flowing = new QWidget;
    auto* flow = new FlowLayout(16, flowing);
    flow->setContentsMargins(0, 0, 0, 0);
    for (MorvikTextField* field : fields_)
        flow->addWidget(field);
    column->addWidget(flowing);
    save_ = new MorvikPrimaryButton(QStringLiteral("Save Item"), {.onPressed = [this] { saveItem(); }});
    save_->setObjectName(QStringLiteral("inventoryItemSave"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addStretch();
}

// Matches the whole label, case included, and returns null when no field has it.
MorvikTextField* InventoryItemFormScreen::field(const QString& label) const {
    for (MorvikTextField* shown : fields_)
        if (shown->label() == label) return shown;
    return nullptr;
}

void InventoryItemFormScreen::saveItem() {
    bool valid = true;
    // validate() stands before && so that it runs for each field even after one has failed; the
    // other way round, only the first problem would be shown.
    for (MorvikTextField* shown : fields_)
        valid = shown->validate() && valid;
    if (!valid) return;
    const auto text = [this](int index) { return fields_[static_cast<std::size_t>(index)]->text().trimmed(); };
    const QDateTime now = container_.read(clockProvider)->now();
    InventoryItem item;
    item.schoolId = container_.read(inventorySchoolIdProvider).value_or(QString());
    item.name = text(0);
    item.code = text(1);
    item.category = text(2);
    item.unit = text(3);
    item.supplier = text(4);
    // The dereferences here and below rely on the validation above, whose validators use these
    // same parsing functions.
    item.purchasePrice = *inventoryPriceOf(text(5));
    item.sellingPrice = *inventoryPriceOf(text(6));
    item.openingStock = *inventoryStockOf(text(7));
    // A new item has no movements yet, so an opening stock of 25 is also its current stock. The id
    // stays empty, which tells the notifier to add and not update.
    item.currentStock = item.openingStock;
    item.minStock = *inventoryStockOf(text(8));
    item.status = QStringLiteral("Active");
    item.createdAt = PreciseDateTime(now);
    item.updatedAt = item.createdAt;
    const QPointer<InventoryItemFormScreen> self(this);
    const FailureOr<void> saved = container_.notifier(inventoryItemsProvider).saveItem(item);
    // Comes before any use of a member, since the form may have been destroyed during the save.
    if (!self) return;
    if (!saved) {
        showSnackBar(*this, saved.failure().message);
        return;
    }
    AppRouter& router = *container_.read(appRouterProvider);
    // Goes back to the screen that opened the form; when pop() reports that it could not, the item
    // list is opened instead.
    if (!router.pop()) router.go(InventoryPaths::items);
}

} // namespace morvik
