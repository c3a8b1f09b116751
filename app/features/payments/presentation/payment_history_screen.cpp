/*
 * Shows one school's transactions as a live list, narrowed in memory by a search text and a status
 * chip, and starts refunds. subscribe() keeps the newest delivery in latest_, and render()
 * rebuilds the slot's content from latest_, the search text and filter_; a delivery, a keystroke,
 * a chip and a retry all end there. latest_ is empty while waiting, then holds either a failure or
 * a list. A refund does not touch the list itself: its effect shows when the watch delivers again.
 */
#include "app/features/payments/presentation/payment_history_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/money_text.h"
#include "app/features/payments/presentation/payment_providers.h"
#include "app/features/payments/presentation/payment_texts.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The needle must already be in lower case, since only the fields are lowered here. A missing
// receipt number or order id counts as empty text, which no non-empty needle matches. For example
// "r-10" finds the receipt "R-104".
bool paymentMatchesSearch(const PaymentTransaction& t, const QString& needle) {
    return t.studentId.toLower().contains(needle) || t.receiptNumber.value_or(QString()).toLower().contains(needle) ||
           t.providerOrderId.value_or(QString()).toLower().contains(needle);
}

} // namespace

// The school is read once and falls back to an empty id. The search callback calls render(), which
// needs slot_, a member initialised after search_; the text must therefore not change before the
// constructor's body is reached.
PaymentHistoryScreen::PaymentHistoryScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), schoolId_(container.read(effectiveSchoolIdProvider).value_or(QString())),
      search_(new MorvikTextField({.hint = QStringLiteral("Search student / receipt"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString&) { render(); }})),
      slot_(new ContentSlot), refresh_(new ListRefresh(*this, [this] { retry(); })) {
    setObjectName(QStringLiteral("paymentHistoryScreen"));
    search_->setObjectName(QStringLiteral("paymentHistorySearch"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(search_);
    auto* chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    // The empty entry is the "All" chip. Statuses without a chip, such as cancelled or overdue,
    // can be seen only under it.
    const std::optional<PaymentTxnStatus> filters[] = {std::nullopt,
                                                       PaymentTxnStatus::success,
                                                       PaymentTxnStatus::pending,
                                                       PaymentTxnStatus::failed,
                                                       PaymentTxnStatus::refunded,
                                                       PaymentTxnStatus::partial};
    for (const std::optional<PaymentTxnStatus>& status : filters) {
        QPushButton* chip = filterChip(status ? paymentTxnStatusLabel(*status) : QStringLiteral("All"),
                                       QStringLiteral("paymentStatusChip"));
        // Checks just the "All" chip, which agrees with filter_ being empty at the start.
        chip->setChecked(!status);
        // The status is captured by value, because the array it comes from is gone once the
        // constructor returns.
        connect(chip, &QPushButton::clicked, this, [this, status] { choose(status); });
        chips_.emplace_back(status, chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch();
    scaffold->column()->addLayout(chipRow);
    scaffold->column()->addWidget(slot_, 1);
    // The lookup can return null; refresh_ then watches nothing.
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);
    // Must come before render(): without a service it leaves a failure in latest_, which render()
    // then shows in place of the busy indicator.
    subscribe();
    render();
}

// Comparing optionals lets an empty status find the "All" chip. The result is null for a status
// that has no chip, so callers must check it.
QPushButton* PaymentHistoryScreen::chip(std::optional<PaymentTxnStatus> status) const {
    for (const auto& [value, button] : chips_)
        if (value == status) return button;
    return nullptr;
}

// Search text and chip are kept. As subscribe() empties latest_, the list gives way to the busy
// indicator until the first new delivery.
void PaymentHistoryScreen::retry() {
    ++retries_;
    subscribe();
    render();
}

void PaymentHistoryScreen::subscribe() {
    // The earlier subscription is let go before latest_ is cleared, so the screen does not hold
    // two watches at a time.
    live_ = Subscription();
    latest_.reset();
    const std::shared_ptr<PaymentService> service = container_.read(paymentServiceProvider);
    if (!service) {
        // Only stored, not drawn: whoever calls subscribe() has to call render() afterwards.
        latest_ = FailureOr<std::vector<PaymentTransaction>>(documentDatabaseUnavailable());
        return;
    }
    QPointer<PaymentHistoryScreen> self(this);
    live_ = service->watchHistory(schoolId_, [self](const FailureOr<std::vector<PaymentTransaction>>& list) {
        if (!self) return;
        // Each delivery replaces the whole result, so a failure also takes the place of a list
        // shown before.
        self->latest_ = list;
        self->render();
    });
}

// The chips are set from filter_, not from the click, so exactly the chosen one ends up checked,
// even when it was checked already. setChecked() does not emit clicked, so this does not call
// itself again.
void PaymentHistoryScreen::choose(std::optional<PaymentTxnStatus> status) {
    filter_ = status;
    for (const auto& [value, button] : chips_)
        button->setChecked(value == filter_);
    render();
}

void PaymentHistoryScreen::render() {
    // Cleared before the early returns, so shown() is empty while the screen waits or shows an
    // error.
    shown_.clear();
    if (!latest_) {
        slot_->setContent(centredBusyIndicator());
        return;
    }
    if (!*latest_) {
        slot_->setContent(new ErpAsyncError(latest_->failure(), [this] { retry(); }));
        return;
    }
    // Trimmed and lowered once, as paymentMatchesSearch expects. A search of blanks alone becomes
    // empty and filters nothing.
    const QString needle = search_->text().trimmed().toLower();
    // The first star opens the optional, the second the result inside it; both were tested above.
    // A transaction must pass search and chip alike, and the delivered order is kept.
    for (const PaymentTransaction& t : **latest_) {
        if (!needle.isEmpty() && !paymentMatchesSearch(t, needle)) continue;
        if (filter_ && t.status != *filter_) continue;
        shown_.push_back(t);
    }
    // Reached both when the school has no transactions and when the filters hide them all, hence
    // the wording of the message.
    if (shown_.empty()) {
        auto* again = new QPushButton(QStringLiteral("Retry"));
        again->setObjectName(QStringLiteral("paymentHistoryRetry"));
        connect(again, &QPushButton::clicked, this, [this] { retry(); });
        slot_->setContent(new ErpEmptyState({.icon = QStringLiteral("refresh"),
                                             .title = QStringLiteral("No transactions"),
                                             .message = QStringLiteral("Adjust filters or collect a payment."),
                                             .action = again}));
        return;
    }
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bool first = true;
    for (const PaymentTransaction& t : shown_) {
        // Dividers go between rows only: three rows get two.
        if (!first) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            column->addWidget(divider);
        }
        first = false;
        column->addWidget(rowOf(t));
    }
    // Takes up the spare height, so that a short list stays at the top.
    column->addStretch();
    slot_->setContent(rows);
}

// The subtitle has two lines, for example "S12 · R-104" above "Dec 13, 2026 14:05 · Partial". The
// transaction's id stands in for a missing receipt number.
QWidget* PaymentHistoryScreen::rowOf(const PaymentTransaction& t) {
    QString detail = paymentDateTimeText(t.createdAt);
    if (t.isPartial) detail += QStringLiteral(" \u00B7 Partial");
    if (t.isOffline) detail += QStringLiteral(" \u00B7 Offline");
    QToolButton* more =
        iconToolButton(QStringLiteral("more_vert"), QStringLiteral("More"), QStringLiteral("paymentHistoryMenu"));
    auto* menu = new QMenu(more);
    // Only the status success offers a refund; a transaction with the status partial does not.
    if (t.status == PaymentTxnStatus::success) {
        QAction* refund = menu->addAction(QStringLiteral("Refund"));
        // The transaction is copied into the handler, because render() clears shown_ and a
        // reference into it would dangle. The local action hides the method's name, so the call
        // needs this->.
        connect(refund, &QAction::triggered, this, [this, t] { this->refund(t); });
    }
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* row =
        new ListTile({.title = moneyText(t.amount) + QStringLiteral(" \u00B7 ") + paymentProviderLabel(t.provider),
                      .subtitle = t.studentId + QStringLiteral(" \u00B7 ") + t.receiptNumber.value_or(t.id) +
                                  QLatin1Char('\n') + detail,
                      .trailing = more,
                      .dense = true});
    row->setObjectName(QStringLiteral("paymentHistoryRow"));
    // The rows share one object name; this property tells them apart.
    row->setProperty("paymentId", t.id);
    return row;
}

// Passes the transaction's whole amount. The outcome comes later through the future, and the
// success text speaks only of a submitted refund.
void PaymentHistoryScreen::refund(const PaymentTransaction& transaction) {
    const std::shared_ptr<PaymentService> service = container_.read(paymentServiceProvider);
    if (!service) {
        showSnackBar(*this, QStringLiteral("Refund failed: ") + documentDatabaseUnavailable().message);
        return;
    }
    // Told only while the screen is still shown.
    whenFinished<FailureOr<void>>(
        service->refund(transaction.id, transaction.amount), this, [this](const QFuture<FailureOr<void>>& done) {
            const FailureOr<void> refunded = futureOutcome(done);
            showSnackBar(*this, refunded ? QStringLiteral("Refund submitted")
                                         : QStringLiteral("Refund failed: ") + refunded.failure().message);
        });
}

} // namespace morvik
