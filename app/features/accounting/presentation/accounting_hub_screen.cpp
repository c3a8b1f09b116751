/*
 * Lays out the ledger's front page: an app bar with a refresh button, a snapshot of the income
 * statement, a grid of tiles that lead to the ledger's screens, and a note. The snapshot follows
 * two providers, the income statement and the trial balance. A change of either one runs the same
 * redraw, which reads both again and replaces the content of one slot. Refreshing draws nothing
 * itself: it invalidates the providers and leaves the redraw to the watches set up in the
 * constructor.
 */
#include "app/features/accounting/presentation/accounting_hub_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/utils/money_text.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The texts point to string literals, so a row owns nothing and can be copied freely.
struct HubTile {
    const char* title;
    const char* icon;
    const char* route;
};

// The order of the rows is the order of the tiles on the page. Each route is passed to the router
// as written here, so it must match a path that the router knows.
const HubTile hubTiles[] = {
    {"Chart of Accounts", "account_tree", "/dashboard/financials/coa"},
    {"Journal Entries", "menu_book", "/dashboard/financials/journals"},
    {"Cash Book", "payments", "/dashboard/financials/cash-book"},
    {"Bank Book", "account_balance", "/dashboard/financials/bank-book"},
    {"Expenses", "trending_down", "/dashboard/financials/expenses"},
    {"Income", "trending_up", "/dashboard/financials/income"},
    {"Trial Balance", "balance", "/dashboard/financials/trial-balance"},
    {"Statements", "description", "/dashboard/financials/statements"},
    {"Ledger Reports", "list_alt", "/dashboard/financials/ledgers-gl"},
    {"Legacy transactions", "history", "/dashboard/financials/accounting-legacy"},
};

// The label is made without a parent; the layout it is added to in snapshotCard gives it one. The
// object name lets a single line be found among the card's children.
QLabel* snapshotLine(const QString& text, const QString& name) {
    auto* line = new QLabel(text);
    line->setObjectName(name);
    return line;
}

// The column is installed on the body, so adding a label makes the body its parent. The vector
// therefore carries plain pointers and can be dropped after the loop.
QWidget* snapshotCard(std::vector<QLabel*> lines) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (QLabel* line : lines)
        column->addWidget(line);
    auto* card = new MorvikCard(body);
    card->setObjectName(QStringLiteral("accountingSnapshotCard"));
    return card;
}

// Takes the place of the figures when the income statement has loaded without a value, for example
// because no school is in effect. It is not the error case, which renderSnapshot shows as a
// message.
QWidget* unavailableCard() {
    return new ListTile({.leading = iconLabel(QStringLiteral("info"), 24),
                         .title = QStringLiteral("Income statement unavailable"),
                         .subtitle = QStringLiteral("Seed chart of accounts to begin")});
}

// Builds the lines from top to bottom: heading, income, expenses, net surplus and, when its rows
// are at hand, the trial balance. The statement must be present, while the trial balance may still
// be loading or have failed without holding back the rest of the card.
QWidget* statementCard(const IncomeStatement& statement, const AsyncValue<std::vector<TrialBalanceRow>>& trial) {
    std::vector<QLabel*> lines;
    QLabel* heading = sectionHeading(QStringLiteral("Financial snapshot"));
    heading->setObjectName(QStringLiteral("accountingSnapshotHeading"));
    lines.push_back(heading);
    lines.push_back(snapshotLine(QStringLiteral("Income: ") + moneyText(statement.totalIncome),
                                 QStringLiteral("accountingSnapshotIncome")));
    lines.push_back(snapshotLine(QStringLiteral("Expenses: ") + moneyText(statement.totalExpense),
                                 QStringLiteral("accountingSnapshotExpense")));
    // A net of exactly zero counts as a surplus: 0 paise gives the green colour and -1 paise the
    // red one. QColor built from a plain RGB number is opaque, so the missing alpha byte does no
    // harm.
    QLabel* net = ledgerTrailingText(QStringLiteral("Net surplus: ") + moneyText(statement.netSurplus), true,
                                     statement.netSurplus.paise() >= 0 ? QColor(0x2E7D32) : QColor(0xC62828));
    // This is the alignment a plain QLabel has, so the net line starts at the same left edge as
    // the lines above it.
    net->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    net->setObjectName(QStringLiteral("accountingSnapshotNet"));
    lines.push_back(net);
    // All three tests are needed for the line to show settled figures: a value kept from before a
    // reload or next to an error is left out, and the line returns with the redraw that follows
    // the next good load.
    if (trial.hasValue() && !trial.hasError() && !trial.isLoading()) {
        Money debit;
        Money credit;
        // Sums the two sides separately over all rows. Rows with debits of 100 and 50 and a third
        // with a credit of 150 give Dr 150 and Cr 150; the two totals are shown side by side and
        // not compared.
        for (const TrialBalanceRow& row : trial.value()) {
            debit += row.debit;
            credit += row.credit;
        }
        lines.push_back(snapshotLine(QStringLiteral("Trial balance Dr ") + moneyText(debit) + QStringLiteral(" / Cr ") +
                                         moneyText(credit),
                                     QStringLiteral("accountingSnapshotTrial")));
    }
    return snapshotCard(std::move(lines));
}

} // namespace

// The container is kept by reference in the tiles' handlers, so it must outlive the screen.
AccountingHubScreen::AccountingHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), snapshot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolButton* refreshButton =
        iconToolButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), QStringLiteral("accountingHubRefresh"));
    connect(refreshButton, &QToolButton::clicked, this, &AccountingHubScreen::refresh);
    layout->addWidget(ledgerAppBar(QStringLiteral("Accounting & General Ledger"), {refreshButton}));
    auto* scaffold = new ScreenScaffold;
    layout->addWidget(scaffold, 1);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(16);
    snapshot_->setObjectName(QStringLiteral("accountingSnapshot"));
    column->addWidget(snapshot_);

    column->addWidget(sectionHeading(QStringLiteral("Modules")));
    auto* tiles = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const HubTile& tile : hubTiles) {
        // The handler gets its own copy of the route, as the loop variable is gone by the time a
        // tile is tapped.
        const QString route = QString::fromLatin1(tile.route);
        auto* card =
            new HubDashboardCard({.title = QString::fromUtf8(tile.title),
                                  .icon = QString::fromLatin1(tile.icon),
                                  .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }});
        // Keeps the target readable from outside the card, since the handler that holds it cannot
        // be inspected.
        card->setProperty("accountingRoute", route);
        flow->addWidget(card);
    }
    column->addWidget(tiles);
    auto* note = new QLabel(QStringLiteral("Integrations: Fee collections and payroll runs post to this GL "
                                           "automatically. Student fee ledgers remain under Fees."));
    note->setObjectName(QStringLiteral("accountingHubNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();

    // Both callbacks ignore the value they are given, because the card combines two providers and
    // renderSnapshot has to read the current state of both anyway.
    scope_.watch(accountingIncomeStatementProvider, [this](const auto&) { renderSnapshot(); });
    scope_.watch(accountingTrialBalanceProvider, [this](const auto&) { renderSnapshot(); });
    // Fills the slot at once, so the first content does not depend on a provider changing after
    // the watches are set.
    renderSnapshot();
}

// The income statement and the trial balance are among the invalidated providers, so this page's
// own snapshot reloads together with the lists and books of the other screens.
void AccountingHubScreen::refresh() {
    ProviderContainer& container = scope_.container();
    container.invalidate(accountingAccountsProvider);
    container.invalidate(accountingJournalsProvider);
    container.invalidate(accountingTrialBalanceProvider);
    container.invalidate(accountingIncomeStatementProvider);
    container.invalidate(accountingBalanceSheetProvider);
    container.invalidate(accountingCashBookProvider);
    container.invalidate(accountingBankBookProvider);
}

// The order of the tests matters. The progress bar is only for a first load; a reload that still
// has its old value goes on to show that value. The error is tested before value() is read, and an
// empty optional before it is dereferenced.
void AccountingHubScreen::renderSnapshot() {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::optional<IncomeStatement>> statement = container.read(accountingIncomeStatementProvider);
    const AsyncValue<std::vector<TrialBalanceRow>> trial = container.read(accountingTrialBalanceProvider);
    if (statement.isLoading() && !statement.hasValue()) {
        snapshot_->setContent(thinProgressBar());
    } else if (statement.hasError()) {
        snapshot_->setContent(centredMessage(QStringLiteral("Error: ") + statement.failure().toString()));
    } else if (!statement.value()) {
        snapshot_->setContent(unavailableCard());
    } else {
        snapshot_->setContent(statementCard(*statement.value(), trial));
    }
}

} // namespace morvik
