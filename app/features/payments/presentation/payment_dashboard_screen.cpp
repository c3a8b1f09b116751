/*
 * Shows a school's payment figures, shortcuts to the other payment pages and a short list of
 * recent payments. Figures and list each join two sources, the payment transactions and the
 * collections taken at the desk, so each waits until both of its sources have loaded. The
 * constructor lays out two empty slots and watches four providers; a change in one redraws the
 * slot that depends on it from freshly read values. Tapping an open transaction asks the service
 * to mark it successful, and nothing here alters the row itself.
 */
#include "app/features/payments/presentation/payment_dashboard_screen.h"

#include "app/core/presentation/widgets/figure_label.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/utils/money.h"
#include "app/core/utils/money_text.h"
#include "app/features/payments/presentation/payment_providers.h"
#include "app/features/payments/presentation/payment_texts.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The tile is returned without a parent; the layout it is added to gives it one, and with that an
// owner.
QWidget* paymentFigureTile(const QString& label, const QString& value, const QColor& colour) {
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("paymentFigure"));
    tile->setFrameShape(QFrame::StyledPanel);
    tile->setMinimumWidth(180);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    QLabel* caption = mutedCaption(label);
    QLabel* figure = figureLabel(value, colour);
    figure->setObjectName(QStringLiteral("paymentFigureValue"));
    // The tiles share their object names, so this property is what tells one figure from another,
    // for example "Pending" from "Refunded".
    figure->setProperty("paymentFigure", label);
    column->addWidget(caption);
    column->addWidget(figure);
    return tile;
}

// "Collected" counts the successful transactions and the desk collections, which no transaction holds.
QWidget* paymentFigureTiles(const PaymentAnalytics& figures, Money deskCollected) {
    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(16, tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    // With 12000 in successful transactions and 3000 taken at the desk, this tile shows the text
    // for 15000.
    flow->addWidget(paymentFigureTile(QStringLiteral("Collected"),
                                      compactMoneyText(figures.successTotal + deskCollected), QColor(0x4CAF50)));
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Pending"), compactMoneyText(figures.pendingTotal), QColor(0xFF9800)));
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Refunded"), compactMoneyText(figures.refundedTotal), QColor(0x2196F3)));
    // Counts transactions only, so a desk collection raises "Collected" but not this number.
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Transactions"), QString::number(figures.txnCount), QColor(0x9C27B0)));
    return tiles;
}

// A desk collection: collected, so nothing to complete; it names the student, else the ledger.
QWidget* paymentDeskRow(const PaymentDeskCollection& collection) {
    const QString success = paymentTxnStatusLabel(PaymentTxnStatus::success);
    auto* row =
        new ListTile({.leading = iconLabel(QStringLiteral("payments"), 24),
                      .title = moneyText(collection.amount) + QStringLiteral(" \u00B7 ") + collection.paymentMode,
                      .subtitle = success + QStringLiteral(" \u00B7 ") +
                                  (collection.studentId.isEmpty() ? collection.ledgerId : collection.studentId) +
                                  QLatin1Char('\n') + paymentDateTimeText(collection.paidAt),
                      .trailing = new ErpStatusBadge(success, ErpBadgeStatus::success)});
    // Desk and transaction rows carry the same object name, so a search for recent rows finds both
    // kinds; the paymentId property tells them apart.
    row->setObjectName(QStringLiteral("paymentRecentRow"));
    row->setProperty("paymentId", collection.id);
    return row;
}

} // namespace

// The school is read once, here, and its id keys all four providers below, so figures and list
// belong to the same school.
PaymentDashboardScreen::PaymentDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      schoolId_(container.read(effectiveSchoolIdProvider).value_or(QString())), figures_(new ContentSlot),
      recent_(new ContentSlot) {
    setObjectName(QStringLiteral("paymentDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    // The slot takes its place in the column now and is filled later, so redrawing it does not
    // disturb the order of the sections.
    column->addWidget(figures_);

    column->addWidget(sectionHeading(QStringLiteral("Actions")));
    auto* actions = new QWidget;
    auto* flow = new FlowLayout(12, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes a click handler for a path. The path is captured by value because the argument is only
    // a reference, and the array it may come from ends with the constructor. The container is
    // captured by reference and must outlive the buttons. The router is looked up at the click,
    // not here.
    const auto going = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };
    flow->addWidget(
        new MorvikPrimaryButton(QStringLiteral("Collect Online"), {.onPressed = going(PaymentPaths::collect)}));
    // The order of the rows is the order of the buttons. Labels are read as Latin-1, so a text
    // outside that set needs another conversion.
    const struct {
        const char* label;
        QString path;
    } others[] = {{"Offline Payment", PaymentPaths::collectOffline},
                  {"Payment History", PaymentPaths::history},
                  {"Providers", PaymentPaths::settings}};
    // An action shows only to those the route gate lets into its page.
    for (const auto& other : others) {
        if (!signedInUserMayOpen(container, other.path)) continue;
        auto* button = new QPushButton(QString::fromLatin1(other.label));
        // Passing the screen as context ends the connection when the screen is destroyed.
        connect(button, &QPushButton::clicked, this, going(other.path));
        flow->addWidget(button);
    }
    column->addWidget(actions);

    column->addWidget(sectionHeading(QStringLiteral("Recent Transactions")));
    column->addWidget(recent_, 1);

    // Both providers are read on each call, whichever of them changed, because "Collected" is a
    // sum over the two and half of it would be a wrong figure.
    const auto showFigures = [this, &container] {
        const AsyncValue<PaymentAnalytics> online = container.read(paymentDashboardAnalyticsProvider(schoolId_));
        const AsyncValue<Money> desk = container.read(paymentDeskCollectedProvider(schoolId_));
        // Loading is tested before errors, so while one source loads, the progress bar stays even
        // if the other has already failed.
        if (online.isLoading() || desk.isLoading()) {
            figures_->setContent(thinProgressBar());
            return;
        }
        // When both have failed, only the online failure is shown. Past this test both values are
        // present, which the value() calls below rely on.
        if (online.hasError() || desk.hasError()) {
            figures_->setContent(new QLabel((online.hasError() ? online.failure() : desk.failure()).message));
            return;
        }
        figures_->setContent(paymentFigureTiles(online.value(), desk.value()));
    };
    const auto showRecent = [this, &container] {
        const auto history = container.read(paymentDashboardHistoryProvider(schoolId_));
        const auto desk = container.read(paymentDeskRecentProvider(schoolId_));
        // The list waits for both sources as well: with one missing, newer payments could be left
        // out and older ones shown in their place.
        if (history.isLoading() || desk.isLoading()) {
            recent_->setContent(centredBusyIndicator());
            return;
        }
        if (history.hasError() || desk.hasError()) {
            recent_->setContent(new QLabel((history.hasError() ? history.failure() : desk.failure()).message));
            return;
        }
        showRecentRows(history.value(), desk.value());
    };
    // The watchers ignore the value they are handed and let the function read both sources. They
    // hold copies of it, since the local one is gone once the constructor returns.
    scope_.watch(paymentDashboardAnalyticsProvider(schoolId_),
                 [showFigures](const AsyncValue<PaymentAnalytics>&) { showFigures(); });
    scope_.watch(paymentDeskCollectedProvider(schoolId_), [showFigures](const AsyncValue<Money>&) { showFigures(); });
    scope_.watch(paymentDashboardHistoryProvider(schoolId_),
                 [showRecent](const AsyncValue<std::vector<PaymentTransaction>>&) { showRecent(); });
    scope_.watch(paymentDeskRecentProvider(schoolId_),
                 [showRecent](const AsyncValue<std::vector<PaymentDeskCollection>>&) { showRecent(); });
    // Fills both slots from the providers' present state, without waiting for a first change.
    showFigures();
    showRecent();
}

// Merges two sorted lists without sorting again; it relies on each arriving newest first.
void PaymentDashboardScreen::showRecentRows(const std::vector<PaymentTransaction>& transactions,
                                            const std::vector<PaymentDeskCollection>& collections) {
    if (transactions.empty() && collections.empty()) {
        recent_->setContent(
            new ErpEmptyState({.icon = QStringLiteral("payments"),
                               .title = QStringLiteral("No payments yet"),
                               .message = QStringLiteral("Online and offline transactions appear here.")}));
        return;
    }
    auto* rows = new QWidget;
    auto* list = new QVBoxLayout(rows);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    // Both lists come newest first; the rows take the newer head of the two each time.
    std::size_t online = 0;
    std::size_t desk = 0;
    // Stops at recentRows or when both lists are used up, whichever comes first.
    for (int shown = 0; shown < recentRows && (online < transactions.size() || desk < collections.size()); ++shown) {
        // The order of the tests keeps the indexes in range: transactions[online] is read only
        // while transactions remain, and when they run out the loop condition guarantees a desk
        // row. With transactions at 10:00 and 9:00 and a collection at 9:30, the rows run 10:00,
        // 9:30, 9:00. On equal times the transaction goes first.
        const bool takeDesk = online == transactions.size() ||
                              (desk < collections.size() && collections[desk].paidAt > transactions[online].createdAt);
        // Only the chosen branch is evaluated, so just one of the two indexes moves on.
        list->addWidget(takeDesk ? paymentDeskRow(collections[desk++]) : transactionRow(transactions[online++]));
    }
    // Takes up the space left over, so a short list stays at the top.
    list->addStretch();
    recent_->setContent(rows);
}

QWidget* PaymentDashboardScreen::transactionRow(const PaymentTransaction& t) {
    std::function<void()> tap;
    // Only an open payment can be completed; a tap on any other does nothing.
    if (paymentTxnIsOpen(t.status)) {
        // Captures a copy of the id, because the transaction is a reference into the provider's
        // list, which may be replaced before the tap.
        tap = [this, id = t.id] {
            // The service is fetched at the tap, and without one the tap does nothing. The row
            // shows its new status once a watched provider reports a change and the list is
            // rebuilt.
            if (auto service = container_.read(paymentServiceProvider)) (void)service->markSuccess(id);
        };
    }
    auto* row =
        new ListTile({.leading = iconLabel(paymentProviderIcon(t.provider), 24),
                      .title = moneyText(t.amount) + QStringLiteral(" \u00B7 ") + paymentProviderLabel(t.provider),
                      .subtitle = paymentTxnStatusLabel(t.status) + QStringLiteral(" \u00B7 ") + t.studentId +
                                  QLatin1Char('\n') + paymentDateTimeText(t.createdAt),
                      .trailing = new ErpStatusBadge(paymentTxnStatusLabel(t.status), paymentBadgeStatus(t.status)),
                      .onTap = tap});
    row->setObjectName(QStringLiteral("paymentRecentRow"));
    row->setProperty("paymentId", t.id);
    return row;
}

} // namespace morvik
