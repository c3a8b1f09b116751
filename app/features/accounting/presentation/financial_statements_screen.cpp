/*
 * Shows one of four accounting views in a single slot. A click on a chip goes through setView(), a
 * change in a watched provider comes in through its callback, and both end in render(), which
 * builds the current view anew from what the providers hold at that moment. The three statements
 * only read a provider, while the ledger view also offers a choice of account and follows that
 * account's ledger through a scope of its own. Since the widgets are replaced on each render,
 * whatever must outlast one, such as the chosen account code, is kept in the screen.
 */
#include "app/features/accounting/presentation/financial_statements_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/utils/money_text.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Adding the items to the layout makes them children of the holder, so callers pass plain pointers
// and give up ownership. The stretch at the end keeps a short list at the top instead of spreading
// its rows over the height.
QWidget* statementColumn(const std::vector<QWidget*>& items) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (QWidget* item : items)
        column->addWidget(item);
    column->addStretch();
    return holder;
}

QWidget* statementRow(const QString& title, Money amount, bool bold = false) {
    auto* tile = new ListTile({.title = title, .trailing = ledgerTrailingText(moneyText(amount), bold), .dense = true});
    if (bold) {
        // findChildren searches all levels below the tile, so labels nested inside other widgets
        // of the tile become bold too.
        for (QLabel* label : tile->findChildren<QLabel*>()) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
    }
    return tile;
}

QWidget* thinDivider() {
    auto* divider = new QFrame;
    divider->setObjectName(QStringLiteral("ledgerDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    return divider;
}

// Appends to `items` in display order, so the order of the calls is the order on screen. The total
// is shown as given and not added up from the lines; a section without lines still gets its
// heading, total and divider.
void addSection(std::vector<QWidget*>& items, const QString& heading, const std::vector<StatementLine>& lines,
                const QString& totalLabel, Money total) {
    items.push_back(sectionHeading(heading));
    for (const StatementLine& line : lines)
        items.push_back(statementRow(line.code + u' ' + line.name, line.amount));
    items.push_back(statementRow(totalLabel, total));
    items.push_back(thinDivider());
}

// The view of a provider's value: a spinner while it loads, its error centred, or what `build` makes.
template <class T, class Build> QWidget* loadedView(const AsyncValue<T>& value, Build build) {
    // A reload that still holds an earlier value skips the spinner, so the old figures stay on
    // screen until the new ones arrive. An error is tested before the value is read, so it takes
    // precedence over a value still held.
    if (value.isLoading() && !value.hasValue()) return centredBusyIndicator();
    if (value.hasError()) return centredMessage(failureText(value.failure()));
    return build(value.value());
}

// An account's movements with the running balance, as read.
QWidget* ledgerMovementsView(const AsyncValue<std::vector<LedgerMovement>>& movements) {
    // The states are tested in the same order as in loadedView, with one more case for an account
    // that has no movements.
    if (movements.isLoading() && !movements.hasValue()) return centredBusyIndicator();
    if (movements.hasError()) return centredMessage(movements.failure().message);
    if (movements.value().empty()) return centredMessage(QStringLiteral("No movements"));
    std::vector<QWidget*> rows;
    for (const LedgerMovement& movement : movements.value()) {
        QStringList amounts;
        // A side appears only when it is above zero: a debit of 500 with no credit gives a "Dr"
        // line and the balance below it, and a movement with neither shows the balance alone.
        if (movement.debit.paise() > 0) amounts << QStringLiteral("Dr ") + moneyText(movement.debit);
        if (movement.credit.paise() > 0) amounts << QStringLiteral("Cr ") + moneyText(movement.credit);
        auto* figures = new QWidget;
        auto* stack = new QVBoxLayout(figures);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        for (const QString& amount : amounts)
            stack->addWidget(ledgerTrailingText(amount));
        // The balance comes with the movement and is not accumulated here, so the rows must stay
        // in the order in which they were read for it to run on from row to row.
        QLabel* balance = ledgerTrailingText(QStringLiteral("Bal ") + moneyText(movement.balance));
        QFont small = balance->font();
        small.setPixelSize(11);
        balance->setFont(small);
        balance->setObjectName(QStringLiteral("ledgerBalance"));
        stack->addWidget(balance);
        rows.push_back(
            new ListTile({.title = movement.reference + QStringLiteral(" \u00B7 ") + ledgerDateText(movement.date),
                          .subtitle = movement.narration,
                          .trailing = figures,
                          .dense = true}));
    }
    return ledgerDividedRows(rows);
}

} // namespace

// The comparison is exact, including case. The balance sheet has no text of its own, so it is
// reached by its chip or by setView().
FinancialStatementsScreen::View FinancialStatementsScreen::viewFor(const QString& initialView) {
    if (initialView == QStringLiteral("trial-balance")) return View::trialBalance;
    if (initialView == QStringLiteral("ledgers-gl")) return View::ledger;
    return View::profitAndLoss;
}

// The argument is moved into initialView_, and view_ is then worked out from that member. Members
// are initialised in the order of their declaration, so initialView_ must stay declared before
// view_, or viewFor would read a string not yet constructed.
FinancialStatementsScreen::FinancialStatementsScreen(ProviderContainer& container, QString initialView, QWidget* parent)
    : QWidget(parent), initialView_(std::move(initialView)), scope_(container), view_(viewFor(initialView_)),
      ledgerScope_(container), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ledgerAppBar(QStringLiteral("Financial Statements")));

    auto* chipRow = new QWidget;
    chipRow->setObjectName(QStringLiteral("statementChips"));
    auto* row = new QHBoxLayout(chipRow);
    row->setContentsMargins(24, 4, 24, 4);
    row->setSpacing(8);
    auto* group = new QButtonGroup(this);
    // Exclusive, so checking one chip unchecks the one before it, and a click on the checked chip
    // cannot leave the row without a choice.
    group->setExclusive(true);
    // "&&" shows one ampersand (a single one marks a shortcut letter).
    const std::pair<const char*, View> chipViews[] = {{"P&&L", View::profitAndLoss},
                                                      {"Balance Sheet", View::balanceSheet},
                                                      {"Trial Balance", View::trialBalance},
                                                      {"Ledger", View::ledger}};
    // The table's order must match the enumerators of View, because setView() compares a chip's
    // position with the numeric value of the view: "Trial Balance" stands at position 2 and
    // View::trialBalance is 2.
    for (const auto& [label, chipView] : chipViews) {
        QPushButton* chip = filterChip(QString::fromLatin1(label));
        chip->setChecked(chipView == view_);
        chip->setFocusPolicy(Qt::NoFocus);
        group->addButton(chip);
        // The click handler outlives this constructor and its table, so it carries its own copy of
        // the view and not a reference into the array.
        const View target = chipView;
        connect(chip, &QPushButton::clicked, this, [this, target] { setView(target); });
        row->addWidget(chip);
        chips_.push_back(chip);
    }
    row->addStretch();
    auto* chipScroll = new QScrollArea;
    chipScroll->setWidget(chipRow);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The vertical scroll bar is off, so the area must be at least as tall as the chips or they
    // would be cut. The fixed height also leaves the remaining space of the screen to the scaffold
    // below.
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + 8);
    layout->addWidget(chipScroll);

    auto* scaffold = new ScreenScaffold;
    layout->addWidget(scaffold, 1);
    scaffold->column()->addWidget(slot_, 1);

    // The callbacks ignore the value they are given, because render() reads the providers itself.
    // A change in any of the five redraws the current view, even when that view shows another
    // provider's figures.
    scope_.watch(accountingTrialBalanceProvider, [this](const auto&) { render(); });
    scope_.watch(accountingIncomeStatementProvider, [this](const auto&) { render(); });
    scope_.watch(accountingBalanceSheetProvider, [this](const auto&) { render(); });
    scope_.watch(accountingAccountsProvider, [this](const auto&) { render(); });
    // The school is watched as well because ledgerView() decides by it whether to show a ledger or
    // "No school".
    scope_.watch(effectiveSchoolIdProvider, [this](const auto&) { render(); });
    // Fills the slot once without waiting for a provider to change.
    render();
}

void FinancialStatementsScreen::setView(View view) {
    view_ = view;
    // Sets the chips from the view, so a call from code moves the selection just as a click does.
    // View::ledger is 3, so only the chip at position 3 ends up checked. setChecked() does not
    // emit clicked(), so this loop cannot call setView() again.
    for (std::size_t at = 0; at < chips_.size(); ++at)
        chips_[at]->setChecked(static_cast<std::size_t>(view) == at);
    render();
}

// Each case builds a fresh widget and hands it to the slot, so no view may rely on widgets of an
// earlier render.
void FinancialStatementsScreen::render() {
    switch (view_) {
    case View::trialBalance:
        slot_->setContent(trialBalanceView());
        break;
    case View::profitAndLoss:
        slot_->setContent(profitAndLossView());
        break;
    case View::balanceSheet:
        slot_->setContent(balanceSheetView());
        break;
    case View::ledger:
        slot_->setContent(ledgerView());
        break;
    }
}

QWidget* FinancialStatementsScreen::trialBalanceView() {
    return loadedView(scope_.container().read(accountingTrialBalanceProvider),
                      [](const std::vector<TrialBalanceRow>& rows) -> QWidget* {
                          if (rows.empty()) return centredMessage(QStringLiteral("No balances"));
                          // The rows carry no grand totals, so both sides are summed first; the
                          // header with the totals stands above the rows and needs the finished
                          // sums.
                          Money debit;
                          Money credit;
                          for (const TrialBalanceRow& row : rows) {
                              debit += row.debit;
                              credit += row.credit;
                          }
                          std::vector<QWidget*> items;
                          QLabel* header = sectionHeading(QStringLiteral("Total Dr ") + moneyText(debit) +
                                                          QStringLiteral(" \u00B7 Cr ") + moneyText(credit));
                          header->setObjectName(QStringLiteral("trialBalanceTotals"));
                          items.push_back(header);
                          for (const TrialBalanceRow& row : rows) {
                              // A row shows one side only: the debit when it is above zero,
                              // otherwise the credit. A row with a debit of 1200 reads "Dr", one
                              // with a debit of 0 and a credit of 800 reads "Cr".
                              const QString amount = row.debit.paise() > 0
                                                         ? QStringLiteral("Dr ") + moneyText(row.debit)
                                                         : QStringLiteral("Cr ") + moneyText(row.credit);
                              items.push_back(new ListTile({.title = row.code + u' ' + row.name,
                                                            .subtitle = accountTypeLabel(row.type),
                                                            .trailing = ledgerTrailingText(amount),
                                                            .dense = true}));
                          }
                          return statementColumn(items);
                      });
}

QWidget* FinancialStatementsScreen::profitAndLossView() {
    return loadedView(scope_.container().read(accountingIncomeStatementProvider),
                      [](const std::optional<IncomeStatement>& statement) -> QWidget* {
                          // A provider that has finished without error may still hold no
                          // statement, which is a case apart from loading and failure.
                          if (!statement) return centredMessage(QStringLiteral("Unavailable"));
                          std::vector<QWidget*> items;
                          addSection(items, QStringLiteral("Income"), statement->income, QStringLiteral("Total income"),
                                     statement->totalIncome);
                          addSection(items, QStringLiteral("Expenses"), statement->expense,
                                     QStringLiteral("Total expenses"), statement->totalExpense);
                          // The net figure is taken from the statement and not worked out from the
                          // two totals above. It follows the last section's divider and is the
                          // only bold row.
                          items.push_back(
                              statementRow(QStringLiteral("Net surplus / (deficit)"), statement->netSurplus, true));
                          return statementColumn(items);
                      });
}

QWidget* FinancialStatementsScreen::balanceSheetView() {
    return loadedView(scope_.container().read(accountingBalanceSheetProvider),
                      [](const std::optional<BalanceSheet>& sheet) -> QWidget* {
                          if (!sheet) return centredMessage(QStringLiteral("Unavailable"));
                          std::vector<QWidget*> items;
                          addSection(items, QStringLiteral("Assets"), sheet->assets, QStringLiteral("Total Assets"),
                                     sheet->totalAssets);
                          addSection(items, QStringLiteral("Liabilities"), sheet->liabilities,
                                     QStringLiteral("Total Liabilities"), sheet->totalLiabilities);
                          addSection(items, QStringLiteral("Equity"), sheet->equity, QStringLiteral("Total Equity"),
                                     sheet->totalEquity);
                          // This sum is formed here from the sheet's own two totals, for the
                          // reader to hold against Total Assets: liabilities of 300 and equity of
                          // 700 give 1000. The code makes no comparison itself.
                          Money both = sheet->totalLiabilities;
                          both += sheet->totalEquity;
                          items.push_back(statementRow(QStringLiteral("Liabilities + Equity"), both, true));
                          return statementColumn(items);
                      });
}

// Settles the chosen account first, then builds the drop-down and the movements from it, since
// both depend on the code. The drop-down stays in place above the message when there is nothing to
// list.
QWidget* FinancialStatementsScreen::ledgerView() {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::vector<Account>> accounts = container.read(accountingAccountsProvider);
    if (accounts.isLoading() && !accounts.hasValue()) return centredBusyIndicator();
    if (accounts.hasError()) return centredMessage(failureText(accounts.failure()));
    const std::vector<Account>& list = accounts.value();
    // The first account is preselected once, on the first render that has a list. Later renders
    // keep whatever is chosen, so a reload of the accounts does not move the user back to the top
    // of the list.
    if (!accountChosenOnce_) {
        accountChosenOnce_ = true;
        if (!chosenCode_ && !list.empty()) chosenCode_ = list.front().code;
    }

    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* choice = new LabelledChoice(QStringLiteral("Account"));
    choice->setObjectName(QStringLiteral("ledgerAccount"));
    QComboBox* combo = choice->comboBox();
    for (const Account& account : list)
        combo->addItem(account.code + u' ' + account.name, account.code);
    // findData() returns -1 for a code that is not in the list, and index -1 shows an empty
    // drop-down, just as when nothing is chosen.
    combo->setCurrentIndex(chosenCode_ ? combo->findData(*chosenCode_) : -1);
    // activated() fires for the user's choice and not for setCurrentIndex(), so filling the
    // drop-down during a render cannot start another one. The code is stored before render(),
    // because the new view takes its selection from chosenCode_.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        if (index < 0) return;
        chosenCode_ = combo->itemData(index).toString();
        render();
    });
    column->addWidget(choice);

    const std::optional<QString> school = ledgerSchool(container);
    const std::shared_ptr<AccountingRepository> repository = container.read(accountingRepositoryProvider);
    QWidget* body = nullptr;
    if (!chosenCode_) {
        body = centredMessage(QStringLiteral("Select account"));
    } else if (!school || !repository) {
        body = centredMessage(QStringLiteral("No school"));
    } else {
        // The provider is a separate one for each account code, so the watch has to move along
        // with the choice. It is placed before the read, so that a later change of this ledger
        // redraws the view.
        watchLedgerOf(*chosenCode_);
        body = ledgerMovementsView(container.read(accountingLedgerProvider(*chosenCode_)));
    }
    column->addWidget(body, 1);
    return holder;
}

// Runs on every render of the ledger view, so an unchanged code returns early and keeps its watch.
// Without that, each redraw would drop the watch and set it up again.
void FinancialStatementsScreen::watchLedgerOf(const QString& accountCode) {
    if (watchedLedgerCode_ == accountCode) return;
    // Only the ledger's watch lives in this scope; clearing scope_ instead would also end the
    // watches set up in the constructor.
    ledgerScope_.clear();
    // Recorded before the new watch is made, so a render set off from within watch() finds the
    // code already in place and does not start over.
    watchedLedgerCode_ = accountCode;
    ledgerScope_.watch(accountingLedgerProvider(accountCode), [this](const auto&) { render(); });
}

} // namespace morvik
