/*
 * Builds a form that posts one amount to the accounting repository, as an expense or as income
 * depending on a flag fixed at construction. The button calls submit(), which checks the input,
 * has the accounting engine turn it into journal lines and hands those to postJournal. A
 * successful post empties the text fields and invalidates the providers read by other accounting
 * screens; a failed one leaves the typed text for another try. The mode only selects wording, line
 * builder and source module, so both kinds of entry take the same path.
 */
#include "app/features/accounting/presentation/expense_income_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/money_input.h"
#include "morvik/platform/clock.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ExpenseIncomeScreen::ExpenseIncomeScreen(ProviderContainer& container, bool expenseMode, QWidget* parent)
    : QWidget(parent), container_(container), expenseMode_(expenseMode) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        ledgerAppBar(expenseMode_ ? QStringLiteral("Expense Management") : QStringLiteral("Income Management")));
    auto* scaffold = new ScreenScaffold;
    layout->addWidget(scaffold, 1);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);

    amount_ = new MorvikTextField({.label = QStringLiteral("Amount"), .inputHints = Qt::ImhFormattedNumbersOnly});
    amount_->setObjectName(QStringLiteral("entryAmount"));
    description_ = new MorvikTextField({.label = QStringLiteral("Description")});
    description_->setObjectName(QStringLiteral("entryDescription"));
    column->addWidget(amount_);
    column->addWidget(description_);

    auto* switchRow = new QWidget;
    auto* row = new QHBoxLayout(switchRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto* switchLabel = new QLabel(QStringLiteral("Via bank (off = cash)"));
    viaBank_ = new ToggleSwitch(false);
    viaBank_->setObjectName(QStringLiteral("entryViaBank"));
    row->addWidget(switchLabel, 1);
    row->addWidget(viaBank_);
    column->addWidget(switchRow);

    post_ = new MorvikPrimaryButton(expenseMode_ ? QStringLiteral("Post expense") : QStringLiteral("Post income"),
                                    {.onPressed = [this] { submit(); }, .fullWidth = true});
    post_->setObjectName(QStringLiteral("entryPost"));
    column->addWidget(post_);
    auto* note = new QLabel(QStringLiteral("Posts balanced double-entry journals to the General Ledger (does not "
                                           "create a second fees or payroll system)."));
    note->setObjectName(QStringLiteral("entryNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
}

void ExpenseIncomeScreen::submit() {
    // The flag is set just before the repository work and cleared right after it, so a call that
    // re-enters submit() in between posts nothing.
    if (busy_) return;
    const std::optional<QString> school = ledgerSchool(container_);
    if (!school) return;
    const std::optional<Money> typed = parseSignedMoneyInput(amount_->text());
    if (!typed) {
        showSnackBar(*this, ledgerAmountMessage);
        return;
    }
    const Money money = *typed;
    // The parser accepts a sign, so zero and negative amounts get this far: "-50" passes the check
    // above and is refused here. The side of each line comes from the mode, not from the sign of
    // the amount.
    if (!money.isPositive()) {
        showSnackBar(*this, QStringLiteral("Enter a valid amount"));
        return;
    }
    const std::shared_ptr<AccountingRepository> repository = container_.read(accountingRepositoryProvider);
    // This return must stay ahead of busy_ = true; leaving after that point would keep the button
    // loading and make every later submit() return at once.
    if (!repository) return;
    busy_ = true;
    post_->setLoading(true);
    (void)repository->ensureDefaultChart(*school);
    // A blank or all-space description becomes the mode's own word, so the narration is never
    // empty. The same text goes to the voucher and to the engine's lines.
    const QString description = description_->text().trimmed();
    const QString narration =
        description.isEmpty() ? (expenseMode_ ? QStringLiteral("Expense") : QStringLiteral("Income")) : description;
    const bool viaBank = viaBank_->isChecked();
    const AccountingEngine& engine = repository->engine();
    const FailureOr<JournalEntry> posted = repository->postJournal(
        JournalPosting{.schoolId = *school,
                       .date = container_.read(clockProvider)->now(),
                       .narration = narration,
                       .lines = expenseMode_ ? engine.simpleExpenseLines(narration, viaBank, money)
                                             : engine.simpleIncomeLines(narration, viaBank, money),
                       .sourceModule = expenseMode_ ? QStringLiteral("expense") : QStringLiteral("income"),
                       .sourceId = std::nullopt});
    // Cleared before the result is looked at, so a refused posting leaves the button usable as
    // well.
    busy_ = false;
    post_->setLoading(false);
    if (!posted) {
        showSnackBar(*this, posted.failure().message);
        return;
    }
    // Reached only after a successful post. The bank switch keeps its position, so several bank
    // entries in a row need it set just once.
    amount_->setText(QString());
    description_->setText(QString());
    container_.invalidate(accountingJournalsProvider);
    container_.invalidate(accountingIncomeStatementProvider);
    container_.invalidate(accountingCashBookProvider);
    container_.invalidate(accountingBankBookProvider);
    showSnackBar(*this, expenseMode_ ? QStringLiteral("Expense posted") : QStringLiteral("Income posted"));
}

} // namespace morvik
