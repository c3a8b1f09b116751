/*
 * Shows two read-only views of the inventory: the items low in stock, and a report of key figures
 * and movement counts. Each screen watches its lists and, on a change, reads the state again and
 * replaces the content of a slot with a progress bar, the failure's message or the loaded view.
 * The low-stock screen keeps its own copy of the low items, from which rows are built by index,
 * and its buttons lead to the stock entry page. The report's labels carry their caption and figure
 * as properties, which is how figure() finds them again.
 */
#include "app/features/inventory/presentation/inventory_stock_views.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/inventory/presentation/inventory_figures.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "app/features/inventory/presentation/inventory_paths.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Names of the dynamic properties that link the labels to InventoryReportsScreen::figure; both
// builders below must set the pair, or the lookup misses that figure.
const char* const inventoryFigureCaption = "inventoryFigureCaption";
const char* const inventoryFigureText = "inventoryFigureText";

// The loading, failed or loaded state of a report section: a thin progress bar, the error's text, or `build`.
template <class T, class Build>
void inventoryReportSection(ContentSlot& slot, const AsyncValue<T>& value, Build build) {
    // The lambdas hold references to this call's arguments, so they are valid only until the
    // function returns and must not be kept.
    value.when([&slot] { slot.setContent(thinProgressBar()); },
               [&slot](const Failure& failure) { slot.setContent(centredMessage(failure.message)); },
               [&slot, &build](const T& data) { slot.setContent(build(data)); });
}

// A figure card: the small caption and, on one line, the figure in large bold type.
QWidget* inventoryFigureCard(const QString& caption, const QString& figure) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* captionLabel = new QLabel(caption);
    QFont small = captionLabel->font();
    small.setPixelSize(12);
    captionLabel->setFont(small);
    column->addWidget(captionLabel);
    // The label may shorten a long figure to fit its one line, so the full text is also kept in a
    // property below.
    auto* figureLabel = new ElidedTextLabel(figure, 1);
    figureLabel->setObjectName(QStringLiteral("inventoryFigure"));
    figureLabel->setProperty(inventoryFigureCaption, caption);
    figureLabel->setProperty(inventoryFigureText, figure);
    QFont large = figureLabel->font();
    large.setPixelSize(22);
    large.setBold(true);
    figureLabel->setTextFont(large);
    column->addWidget(figureLabel);
    auto* card = new MorvikCard(body);
    // One width for all the cards lets them line up in columns when the flow layout wraps them.
    card->setFixedWidth(InventoryReportsScreen::figureCardWidth);
    return card;
}

// Builds a line with the label stretched over the free width, which pushes the count to the right
// edge. The count label has the same object name and properties as a figure card's, so figure()
// finds both kinds in one search.
QWidget* inventoryCountRow(const QString& label, qint64 count) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(new QLabel(label), 1);
    auto* figure = new QLabel(QString::number(count));
    figure->setObjectName(QStringLiteral("inventoryFigure"));
    figure->setProperty(inventoryFigureCaption, label);
    figure->setProperty(inventoryFigureText, figure->text());
    layout->addWidget(figure);
    return row;
}

} // namespace

// The body slot must exist before render, which fills it at once; later changes to the item list
// come through the watch.
InventoryLowStockScreen::InventoryLowStockScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("inventoryLowStockScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    body_ = new ContentSlot;
    // The expanding policy and the stretch of 1 give the slot the free height, so the list fills
    // the screen.
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    scaffold->column()->addWidget(body_, 1);
    stockEntry_ = new QPushButton(QStringLiteral("Stock Entry"));
    stockEntry_->setObjectName(QStringLiteral("inventoryLowStockEntry"));
    stockEntry_->setIcon(MaterialIcons::icon(QStringLiteral("add_box"), 18, ActiveTheme::data().colors.onPrimary,
                                             ActiveTheme::data().mutedText()));
    // The router is read at the click and not at construction, so the button uses the router
    // current at that time.
    connect(stockEntry_, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->go(InventoryPaths::stockEntry); });
    scaffold->addFloatingButton(stockEntry_);
    scope_.watch(inventoryItemsProvider, [this](const AsyncValue<std::vector<InventoryItem>>&) { render(); });
    render();
}

// Replaces the whole body on each change. The list pointer and the low items are reset first, so
// neither keeps old data when the new state is loading or failed.
void InventoryLowStockScreen::render() {
    const AsyncValue<std::vector<InventoryItem>> items = container_.read(inventoryItemsProvider);
    list_ = nullptr;
    lowItems_.clear();
    showAsyncContent(
        *body_, items,
        [this](const std::vector<InventoryItem>& all) -> QWidget* {
            // The items are stored before the list is made, because buildRow looks them up by
            // index. The result is a copy, so the rows do not depend on the provider's own list.
            lowItems_ = shownLowItems(all);
            if (lowItems_.empty()) return centredMessage(QStringLiteral("No low-stock items. Inventory is healthy."));
            list_ = new LazyRowList(rowHeight, [this](int row) { return buildRow(row); });
            list_->setObjectName(QStringLiteral("inventoryLowStockList"));
            // Keeps room for four rows even where the layout would squeeze the list further.
            list_->setMinimumHeight(rowHeight * 4);
            list_->setRowCount(static_cast<int>(lowItems_.size()));
            return list_;
        },
        FailureDisplay::message);
}

// Needs a row below the size of lowItems_, as at() throws beyond it.
QWidget* InventoryLowStockScreen::buildRow(int row) {
    const InventoryItem& item = lowItems_.at(static_cast<std::size_t>(row));
    auto* restock = new QPushButton(QStringLiteral("Restock"));
    restock->setObjectName(QStringLiteral("inventoryRestock"));
    // Captures only the screen, not the item, so a later render that clears lowItems_ cannot leave
    // the click with a dangling reference. It opens the plain stock entry page, where the item has
    // to be chosen.
    connect(restock, &QPushButton::clicked, this,
            [this] { container_.read(appRouterProvider)->go(InventoryPaths::stockEntry); });
    // An item with 3 left and a minimum of 10 in Stationery reads "Stock 3 · Min 10 · Stationery".
    // The category is appended after the numbers are filled in, so a "%1" in its name stays as
    // text.
    return new ListTile(
        {.leading = iconLabel(QStringLiteral("warning"), 22, ActiveTheme::data().erp.warning),
         .title = item.name,
         .subtitle =
             QStringLiteral("Stock %1 \u00B7 Min %2 \u00B7 ").arg(item.currentStock).arg(item.minStock) + item.category,
         .trailing = restock,
         .dense = true});
}

// Each section has its own slot, watch and render method, so the figures can show while the
// movements are still loading, or one can fail without hiding the other.
InventoryReportsScreen::InventoryReportsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("inventoryReportsScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(sectionHeading(QStringLiteral("Inventory Reports"), 20));
    figures_ = new ContentSlot;
    column->addWidget(figures_);
    column->addWidget(sectionHeading(QStringLiteral("Movement summary")));
    movements_ = new ContentSlot;
    column->addWidget(movements_);
    column->addStretch();
    scope_.watch(inventoryItemsProvider, [this](const AsyncValue<std::vector<InventoryItem>>&) { renderFigures(); });
    scope_.watch(inventoryTransactionsProvider,
                 [this](const AsyncValue<std::vector<InventoryTransaction>>&) { renderMovements(); });
    renderFigures();
    renderMovements();
}

// Works out the four cards anew from the whole item list; nothing is stored apart from the labels
// themselves.
void InventoryReportsScreen::renderFigures() {
    inventoryReportSection(
        *figures_, container_.read(inventoryItemsProvider), [](const std::vector<InventoryItem>& items) -> QWidget* {
            auto* cards = new QWidget;
            auto* flow = new FlowLayout(12, cards);
            flow->setContentsMargins(0, 0, 0, 0);
            // Counts item records, whatever their stock: three items with 10, 0 and 5 in stock
            // give 3 here.
            flow->addWidget(inventoryFigureCard(QStringLiteral("SKUs"), QString::number(items.size())));
            flow->addWidget(inventoryFigureCard(QStringLiteral("Total units"), QString::number(totalUnits(items))));
            // Only the number is needed here, while the low-stock screen takes the items
            // themselves from shownLowItems.
            flow->addWidget(inventoryFigureCard(QStringLiteral("Low stock"), QString::number(shownLowCount(items))));
            flow->addWidget(inventoryFigureCard(QStringLiteral("Stock value"), stockValueText(items)));
            return cards;
        });
}

// Counts the movements by type over the whole loaded list, with no limit by date or number.
void InventoryReportsScreen::renderMovements() {
    inventoryReportSection(*movements_, container_.read(inventoryTransactionsProvider),
                           [](const std::vector<InventoryTransaction>& movements) -> QWidget* {
                               auto* rows = new QWidget;
                               auto* column = new QVBoxLayout(rows);
                               column->setContentsMargins(0, 0, 0, 0);
                               column->setSpacing(0);
                               column->addWidget(inventoryCountRow(QStringLiteral("Stock IN transactions"),
                                                                   movementCount(movements, QStringLiteral("IN"))));
                               column->addWidget(inventoryCountRow(QStringLiteral("Stock OUT transactions"),
                                                                   movementCount(movements, QStringLiteral("OUT"))));
                               column->addWidget(inventoryCountRow(QStringLiteral("Returns"),
                                                                   movementCount(movements, QStringLiteral("RETURN"))));
                               // The total is the size of the list and not the sum of the rows
                               // above, so a movement of a type that none of them counts is still
                               // included: with 4 IN, 2 OUT, 1 return and 1 of another type it is
                               // 8.
                               column->addWidget(inventoryCountRow(QStringLiteral("Total movements"),
                                                                   static_cast<qint64>(movements.size())));
                               return rows;
                           });
}

// Reads a figure back from the widgets on show, looking through the cards first and then the count
// rows. The caption must match exactly, including case: "Low stock" finds its card, "low stock"
// does not.
QString InventoryReportsScreen::figure(const QString& caption) const {
    for (const ContentSlot* slot : {figures_, movements_}) {
        if (!slot->content()) continue;
        // The search goes through all descendants, so the labels are found inside their cards and
        // rows. A section that is loading or failed has no widget of this name.
        for (const QWidget* shown : slot->content()->findChildren<QWidget*>(QStringLiteral("inventoryFigure")))
            if (shown->property(inventoryFigureCaption).toString() == caption)
                return shown->property(inventoryFigureText).toString();
    }
    // A null string stands for an unknown caption or a section not loaded, which differs from a
    // figure of "0".
    return {};
}

} // namespace morvik
