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
    figure->setProperty("paymentFigure", label);
    column->addWidget(caption);
    column->addWidget(figure);
    return tile;
}

QString paymentCompactAmount(double amount) {
    return compactMoneyText(Money::fromRupees(amount));
}

QWidget* paymentFigureTiles(const PaymentAnalytics& figures) {
    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(16, tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Collected"), paymentCompactAmount(figures.successTotal), QColor(0x4CAF50)));
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Pending"), paymentCompactAmount(figures.pendingTotal), QColor(0xFF9800)));
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Refunded"), paymentCompactAmount(figures.refundedTotal), QColor(0x2196F3)));
    flow->addWidget(
        paymentFigureTile(QStringLiteral("Transactions"), QString::number(figures.txnCount), QColor(0x9C27B0)));
    return tiles;
}

} // namespace

PaymentDashboardScreen::PaymentDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      schoolId_(container.read(effectiveSchoolIdProvider).value_or(QString())), figures_(new ContentSlot),
      recent_(new ContentSlot) {
    setObjectName(QStringLiteral("paymentDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    column->addWidget(figures_);

    column->addWidget(sectionHeading(QStringLiteral("Actions")));
    auto* actions = new QWidget;
    auto* flow = new FlowLayout(12, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    const auto going = [&container](const QString& path) {
        return [&container, path] { container.read(appRouterProvider)->go(path); };
    };
    flow->addWidget(
        new MorvikPrimaryButton(QStringLiteral("Collect Online"), {.onPressed = going(PaymentPaths::collect)}));
    const struct {
        const char* label;
        QString path;
    } others[] = {{"Offline Payment", PaymentPaths::collectOffline},
                  {"Payment History", PaymentPaths::history},
                  {"Providers", PaymentPaths::settings}};
    for (const auto& other : others) {
        auto* button = new QPushButton(QString::fromLatin1(other.label));
        connect(button, &QPushButton::clicked, this, going(other.path));
        flow->addWidget(button);
    }
    column->addWidget(actions);

    column->addWidget(sectionHeading(QStringLiteral("Recent Transactions")));
    column->addWidget(recent_, 1);

    const auto showFigures = [this](const AsyncValue<PaymentAnalytics>& figures) {
        figures.when([this] { figures_->setContent(thinProgressBar()); },
                     [this](const Failure& failure) { figures_->setContent(new QLabel(failure.message)); },
                     [this](const PaymentAnalytics& data) { figures_->setContent(paymentFigureTiles(data)); });
    };
    const auto showRecent = [this](const AsyncValue<std::vector<PaymentTransaction>>& history) {
        history.when(
            [this] { recent_->setContent(centredBusyIndicator()); },
            [this](const Failure& failure) { recent_->setContent(new QLabel(failure.message)); },
            [this](const std::vector<PaymentTransaction>& transactions) {
                if (transactions.empty()) {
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
                const std::size_t shown = std::min<std::size_t>(transactions.size(), recentRows);
                for (std::size_t at = 0; at < shown; ++at) {
                    const PaymentTransaction& t = transactions[at];
                    std::function<void()> tap;
                    // Only an open payment can be completed; a tap on any other does nothing.
                    if (paymentTxnIsOpen(t.status)) {
                        tap = [this, id = t.id] {
                            if (auto service = container_.read(paymentServiceProvider)) (void)service->markSuccess(id);
                        };
                    }
                    auto* row = new ListTile(
                        {.leading = iconLabel(paymentProviderIcon(t.provider), 24),
                         .title = paymentAmountText(t.amount) + QStringLiteral(" \u00B7 ") +
                                  paymentProviderLabel(t.provider),
                         .subtitle = paymentTxnStatusLabel(t.status) + QStringLiteral(" \u00B7 ") + t.studentId +
                                     QLatin1Char('\n') + paymentDateTimeText(t.createdAt),
                         .trailing = new ErpStatusBadge(paymentTxnStatusLabel(t.status), paymentBadgeStatus(t.status)),
                         .onTap = tap});
                    row->setObjectName(QStringLiteral("paymentRecentRow"));
                    row->setProperty("paymentId", t.id);
                    list->addWidget(row);
                }
                list->addStretch();
                recent_->setContent(rows);
            });
    };
    scope_.watch(paymentDashboardAnalyticsProvider(schoolId_), showFigures);
    scope_.watch(paymentDashboardHistoryProvider(schoolId_), showRecent);
    showFigures(container.read(paymentDashboardAnalyticsProvider(schoolId_)));
    showRecent(container.read(paymentDashboardHistoryProvider(schoolId_)));
}

} // namespace morvik
