/*
 * A single desk for posting stock movements, sending low stock notices, summing up stock and
 * registering fixed assets. Items come from a watched provider and refill the item choice on each
 * change, while assets are loaded only on request or after one is registered. The actions that
 * write or send check their input, fetch the service, mark the screen busy, make the call and then
 * report through the banner. A posted movement invalidates the item and transaction providers,
 * which brings the new stock figures back through renderItems().
 */
#include "app/features/inventory/presentation/inventory_workflow_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/result_banner.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/utils/uuid.h"
#include "app/features/inventory/data/inventory_workflow_service.h"
#include "app/features/inventory/domain/inventory_engine.h"
#include "app/features/inventory/presentation/inventory_figures.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_providers.h"
#include "app/features/inventory/presentation/inventory_workflow_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// How a person reads the stored depreciation method ("straight_line_ready": straight line, nothing
// computed yet).
QString inventoryDepreciationLabel(const QString& method) {
    // Matched by prefix, so "straight_line_ready" reads "Straight-line depreciation". Other values
    // are spelled out: "declining_balance" becomes "Declining balance depreciation". The empty
    // test below keeps words[0] off an empty string.
    if (method.startsWith(QLatin1String("straight_line"))) return QStringLiteral("Straight-line depreciation");
    QString words = method;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!words.isEmpty()) words[0] = words[0].toUpper();
    return words + QStringLiteral(" depreciation");
}

QPushButton* workflowButton(const QString& label, const QString& name) {
    auto* button = new QPushButton(label);
    button->setObjectName(name);
    return button;
}

// The buttons arrive without a parent; adding them to the row's layout makes the row their parent
// and owner.
QWidget* workflowButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QWidget;
    auto* flow = new FlowLayout(8, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : buttons)
        flow->addWidget(button);
    return row;
}

} // namespace

// The widgets are created before the item subscription and the first renderItems(), which writes
// into itemSlot_. The banner is made early as well, since messages from every action go through
// it.
InventoryWorkflowScreen::InventoryWorkflowScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("inventoryWorkflowScreen"));
    QVBoxLayout* column = workflowDeskColumn(*this, QStringLiteral("Inventory & Asset Workflow"),
                                             QStringLiteral("inventoryWorkflowTitle"));
    banner_ = new ResultBanner(QStringLiteral("inventoryWorkflow"));
    column->addWidget(banner_);
    itemSlot_ = new ContentSlot;
    column->addWidget(itemSlot_);

    auto* movementRow = new QHBoxLayout;
    movementRow->setSpacing(12);
    auto* movementChoice = new LabelledChoice(QStringLiteral("Movement"));
    movement_ = movementChoice->comboBox();
    movement_->setObjectName(QStringLiteral("inventoryWorkflowMovement"));
    movement_->addItems(movementTypes);
    movement_->setCurrentText(movementType_);
    // activated is emitted for a user's choice only, so the setCurrentText() above does not come
    // through here. An index outside the list falls back to the current type and changes nothing.
    connect(movement_, &QComboBox::activated, this,
            [this](int index) { movementType_ = movementTypes.value(index, movementType_); });
    movementRow->addWidget(movementChoice, 1);
    // The digits hint only advises input methods such as on-screen keyboards and does not restrict
    // what can be typed; postMovement() parses the text itself.
    quantity_ = new MorvikTextField({.label = QStringLiteral("Qty"), .inputHints = Qt::ImhDigitsOnly});
    quantity_->setText(QStringLiteral("1"));
    movementRow->addWidget(quantity_, 1, Qt::AlignBottom);
    column->addLayout(movementRow);
    party_ = new MorvikTextField({.label = QStringLiteral("Issued to / party")});
    column->addWidget(party_);

    post_ = workflowButton(QStringLiteral("Post movement"), QStringLiteral("inventoryWorkflowPost"));
    alerts_ = workflowButton(QStringLiteral("Low stock alerts"), QStringLiteral("inventoryWorkflowAlerts"));
    summary_ = workflowButton(QStringLiteral("Stock summary"), QStringLiteral("inventoryWorkflowSummary"));
    post_->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(post_, &QPushButton::clicked, this, [this] { postMovement(); });
    connect(alerts_, &QPushButton::clicked, this, [this] { sendAlerts(); });
    connect(summary_, &QPushButton::clicked, this, [this] { showSummary(); });
    column->addWidget(workflowButtonRow({post_, alerts_, summary_}));
    summaryLine_ = new QLabel;
    summaryLine_->setObjectName(QStringLiteral("inventoryWorkflowSummaryLine"));
    summaryLine_->setVisible(false);
    column->addWidget(summaryLine_);

    column->addWidget(themedDivider());
    column->addWidget(sectionHeading(QStringLiteral("Fixed assets")));
    assetName_ = new MorvikTextField({.label = QStringLiteral("Asset name")});
    assetTag_ = new MorvikTextField({.label = QStringLiteral("Asset tag")});
    column->addWidget(assetName_);
    column->addWidget(assetTag_);
    register_ = workflowButton(QStringLiteral("Register asset"), QStringLiteral("inventoryWorkflowRegister"));
    refreshAssets_ = workflowButton(QStringLiteral("Refresh assets"), QStringLiteral("inventoryWorkflowRefreshAssets"));
    connect(register_, &QPushButton::clicked, this, [this] { registerAsset(); });
    connect(refreshAssets_, &QPushButton::clicked, this, [this] { refreshAssets(); });
    column->addWidget(workflowButtonRow({register_, refreshAssets_}));
    assetList_ = new LazyRowList(
        assetRowHeight, [this](int row) { return buildAssetRow(row); }, assetRowsShown);
    assetList_->setObjectName(QStringLiteral("inventoryWorkflowAssets"));
    // Hidden until refreshAssets() has loaded at least one asset; construction does not load any.
    assetList_->setVisible(false);
    column->addWidget(assetList_);

    auto* note = new QLabel(QStringLiteral("Reuses InventoryRepository, AccountingPostingService.postInventoryExpense, "
                                           "CommunicationPlatformService. Depreciation is placeholder only. No "
                                           "RFID/SDK."));
    note->setObjectName(QStringLiteral("inventoryWorkflowNote"));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    column->addWidget(note);
    column->addStretch();

    // The signal reports later theme changes only, so the theme is also applied once directly.
    // With banner_ as the receiver, the connection ends when the banner is destroyed.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, banner_, &ResultBanner::applyTheme);
    banner_->applyTheme();
    setMessage(std::nullopt);
    scope_.watch(inventoryItemsProvider, [this](const AsyncValue<std::vector<InventoryItem>>&) { renderItems(); });
    renderItems();
}

// Rebuilds the item choice from the provider's state: a progress bar while loading, the failure's
// message, or a new combo box. The selection is held in selected_, outside the combo box, so it
// can be found again by id after a reload.
void InventoryWorkflowScreen::renderItems() {
    const AsyncValue<std::vector<InventoryItem>> items = container_.read(inventoryItemsProvider);
    // The old combo box goes with the content being replaced, so the pointer is dropped first.
    // While it is null, chooseItem() returns false.
    itemChoice_ = nullptr;
    items_.clear();
    items.when([this] { itemSlot_->setContent(thinProgressBar()); },
               [this](const Failure& failure) { itemSlot_->setContent(centredMessage(failure.message)); },
               [this](const std::vector<InventoryItem>& all) {
                   items_ = all;
                   auto* choice = new LabelledChoice(QStringLiteral("Stock item"));
                   itemChoice_ = choice->comboBox();
                   itemChoice_->setObjectName(QStringLiteral("inventoryWorkflowItem"));
                   for (const InventoryItem& item : items_)
                       itemChoice_->addItem(item.name + QStringLiteral(" (%1 ").arg(item.currentStock) + item.unit +
                                                QLatin1Char(')'),
                                            item.id);
                   // A combo box selects its first entry by itself when filled, so -1 is set
                   // explicitly when no item has been chosen. Otherwise the item is looked up by
                   // its id, since its position may have changed.
                   itemChoice_->setCurrentIndex(selected_ ? itemChoice_->findData(selected_->id) : -1);
                   // Replaces the held copy with the reloaded one, so the next posting works from
                   // current data: an item held with stock 10 and reloaded with 7 is now held with
                   // 7.
                   if (selected_ && itemChoice_->currentIndex() >= 0)
                       selected_ = items_[static_cast<std::size_t>(itemChoice_->currentIndex())];
                   // Entries were added in the order of items_, so a combo box index is also an
                   // index into items_. Sorting one without the other would select the wrong item.
                   connect(itemChoice_, &QComboBox::activated, this, [this](int index) {
                       if (index >= 0 && index < static_cast<int>(items_.size()))
                           selected_ = items_[static_cast<std::size_t>(index)];
                   });
                   itemSlot_->setContent(choice);
               });
}

// Selects an item from code, returning false and leaving the selection alone when no choice is
// shown or the id is not in it.
bool InventoryWorkflowScreen::chooseItem(const QString& itemId) {
    if (!itemChoice_) return false;
    const int index = itemChoice_->findData(itemId);
    if (index < 0) return false;
    itemChoice_->setCurrentIndex(index);
    // Set by hand because setCurrentIndex() does not emit activated.
    selected_ = items_[static_cast<std::size_t>(index)];
    return true;
}

// The flag backs up the disabled buttons: posting, alerts and registering also return early while
// it is set, which covers calls that do not come from a click. The summary button is disabled too,
// although showSummary() does not test the flag. "Refresh assets" stays enabled.
void InventoryWorkflowScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {post_, alerts_, summary_, register_})
        button->setEnabled(!busy);
}

void InventoryWorkflowScreen::setMessage(std::optional<QString> message) {
    banner_->setMessage(std::move(message));
}

// The inventory school comes first, then the school in effect for the session; with neither, the
// result is an empty string.
QString InventoryWorkflowScreen::workingSchool() const {
    if (const std::optional<QString> school = container_.read(inventorySchoolIdProvider)) return *school;
    return container_.read(effectiveSchoolIdProvider).value_or(QString());
}

// Reports a missing service in the banner itself, so callers only have to return on null.
std::shared_ptr<InventoryWorkflowService> InventoryWorkflowScreen::service() {
    std::shared_ptr<InventoryWorkflowService> found = container_.read(inventoryWorkflowServiceProvider);
    if (!found) setMessage(documentDatabaseUnavailable().message);
    return found;
}

void InventoryWorkflowScreen::postMovement() {
    if (busy_) return;
    // Parsed before anything is marked busy, so unusable text or a missing item leaves the screen
    // ready for another try.
    const std::optional<qint64> quantity = wholeNumberOf(quantity_->text());
    if (!selected_ || !quantity) {
        setMessage(QStringLiteral("Select item and quantity"));
        return;
    }
    const std::shared_ptr<InventoryWorkflowService> stores = service();
    if (!stores) return;
    setBusy(true);
    setMessage(std::nullopt);
    const QString party = party_->text().trimmed();
    // Becomes null if the screen is destroyed while the service call runs. The test after the call
    // must come before any member is touched, setBusy() included.
    const QPointer<InventoryWorkflowScreen> self(this);
    // A blank party is passed as no party, not as an empty text.
    const FailureOr<InventoryTransaction> moved =
        stores->moveStock(party.isEmpty() ? std::nullopt : std::optional(party), *selected_, *quantity, movementType_);
    if (!self) return;
    setBusy(false);
    if (!moved) {
        setMessage(moved.failure().message);
        return;
    }
    // The text uses the type and quantity of the returned transaction, not the form's values: a
    // quantity of 5 reads "<type> 5 ok".
    setMessage(moved->transactionType + QStringLiteral(" %1 ok").arg(moved->quantity));
    // Done only after a successful posting, because both the stock figures and the movement list
    // are then out of date. The item provider is watched here, so its change leads to
    // renderItems().
    container_.invalidate(inventoryItemsProvider);
    container_.invalidate(inventoryTransactionsProvider);
}

void InventoryWorkflowScreen::sendAlerts() {
    if (busy_) return;
    const std::shared_ptr<InventoryWorkflowService> stores = service();
    if (!stores) return;
    setBusy(true);
    const QPointer<InventoryWorkflowScreen> self(this);
    const FailureOr<qint64> sent = stores->sendLowStockAlerts(workingSchool());
    if (!self) return;
    setBusy(false);
    // Zero is a normal result and reads "Sent 0 low-stock notices"; a failure shows its own
    // message in the same banner.
    setMessage(sent ? QStringLiteral("Sent %1 low-stock notices").arg(*sent) : sent.failure().message);
}

// Works from the items already in the provider and needs no service, so it does not go through the
// busy state. When no items are loaded, the summary is computed over an empty list.
void InventoryWorkflowScreen::showSummary() {
    const AsyncValue<std::vector<InventoryItem>> items = container_.read(inventoryItemsProvider);
    const std::vector<InventoryItem>* loaded = inventoryLoaded(items);
    const StockSummary summary = InventoryEngine().stockSummary(loaded ? *loaded : std::vector<InventoryItem>());
    // The summary is a sequence of name and value pairs, searched in order; a name that is not
    // there counts as 0.
    const auto figure = [&summary](const char* key) {
        for (const auto& [name, value] : summary)
            if (name == QLatin1String(key)) return value;
        return qint64(0);
    };
    // The figures fill the places in order: 12, 340, 3 and 5600 give "SKUs 12 · Units 340 · Low 3
    // · Value ~₹5600".
    summaryLine_->setText(QStringLiteral("SKUs %1 \u00B7 Units %2 \u00B7 Low %3 \u00B7 Value ~\u20B9%4")
                              .arg(figure("skus"))
                              .arg(figure("units"))
                              .arg(figure("lowStock"))
                              .arg(figure("valueRounded")));
    summaryLine_->setVisible(true);
}

void InventoryWorkflowScreen::registerAsset() {
    if (busy_) return;
    const QString name = assetName_->text().trimmed();
    const QString tag = assetTag_->text().trimmed();
    // Both texts are already trimmed, so a name or tag of spaces alone counts as missing.
    if (name.isEmpty() || tag.isEmpty()) {
        setMessage(QStringLiteral("Asset name and tag required"));
        return;
    }
    const std::shared_ptr<InventoryWorkflowService> stores = service();
    if (!stores) return;
    setBusy(true);
    // One clock reading serves both dates, so the warranty ends exactly warrantySeconds after the
    // purchase date.
    const QDateTime now = container_.read(clockProvider)->now();
    FixedAsset asset;
    asset.id = newUuidV4();
    asset.schoolId = workingSchool();
    asset.name = name;
    asset.tagNumber = tag;
    // The form asks for name and tag only; category, location, status and depreciation method get
    // fixed starting values here.
    asset.category = QStringLiteral("Equipment");
    asset.purchaseDate = PreciseDateTime(now);
    asset.location = QStringLiteral("Main");
    asset.warrantyExpiry = PreciseDateTime(now.addSecs(warrantySeconds));
    asset.status = QStringLiteral("Active");
    asset.depreciationMethodPlaceholder = QStringLiteral("straight_line_ready");
    const QPointer<InventoryWorkflowScreen> self(this);
    const FailureOr<FixedAsset> saved = stores->saveAsset(asset);
    if (!self) return;
    setBusy(false);
    if (!saved) {
        setMessage(saved.failure().message);
        return;
    }
    // The tag comes from the saved record that was returned, not from the text field.
    setMessage(QStringLiteral("Asset saved ") + saved->tagNumber);
    // Runs after the busy state is lifted and shows the new asset in the list. If the listing
    // fails, its message replaces the "Asset saved" one.
    refreshAssets();
}

void InventoryWorkflowScreen::refreshAssets() {
    const std::shared_ptr<InventoryWorkflowService> stores = service();
    if (!stores) return;
    const QPointer<InventoryWorkflowScreen> self(this);
    FailureOr<std::vector<FixedAsset>> listed = stores->listAssets(workingSchool());
    if (!self) return;
    // A failed listing leaves assets_ and the rows on show as they were.
    if (!listed) {
        setMessage(listed.failure().message);
        return;
    }
    // Must come before setRowCount(), since rows are built from assets_ by index and a larger
    // count over the old vector could ask for a row that is not there.
    assets_ = std::move(*listed);
    assetList_->setRowCount(static_cast<int>(assets_.size()));
    // An empty result hides the list again instead of leaving an empty area.
    assetList_->setVisible(!assets_.empty());
}

QWidget* InventoryWorkflowScreen::buildAssetRow(int row) const {
    const FixedAsset& asset = assets_.at(static_cast<std::size_t>(row));
    QString subtitle =
        asset.tagNumber + QStringLiteral(" \u00B7 ") + asset.category + QStringLiteral(" \u00B7 ") + asset.status;
    // The assignee is added only when there is one. Tag "T-1" assigned to "Lab" reads "T-1 ·
    // Equipment · Active · → Lab · Straight-line depreciation".
    if (asset.assignedTo) subtitle += QStringLiteral(" \u00B7 \u2192 ") + *asset.assignedTo;
    subtitle += QStringLiteral(" \u00B7 ") + inventoryDepreciationLabel(asset.depreciationMethodPlaceholder);
    return new ListTile({.title = asset.name, .subtitle = subtitle, .dense = true});
}

QPushButton* InventoryWorkflowScreen::dismissButton() const {
    return banner_->dismissButton();
}

// The banner is the one holder of the message; the screen keeps no copy that could fall out of
// step with it.
const std::optional<QString>& InventoryWorkflowScreen::message() const {
    return banner_->message();
}

} // namespace morvik
