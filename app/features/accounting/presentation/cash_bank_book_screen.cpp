/*
 * Shows either the cash book or the bank book as a list of vouchers, the choice being fixed by the
 * text given at construction. The constructor watches the provider of that one book, and each
 * change redraws the slot from the provider's current state.
 */
#include "app/features/accounting/presentation/cash_bank_book_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/utils/money_text.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// Only the chosen book is watched, so the other is not loaded for this screen. The choice can be
// made once because nothing changes the book's name later.
CashBankBookScreen::CashBankBookScreen(ProviderContainer& container, QString book, QWidget* parent)
    : QWidget(parent), book_(std::move(book)), scope_(container), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ledgerAppBar(isBankBook() ? QStringLiteral("Bank Book") : QStringLiteral("Cash Book")));
    auto* scaffold = new ScreenScaffold;
    layout->addWidget(scaffold, 1);
    scaffold->column()->addWidget(slot_, 1);
    if (isBankBook())
        scope_.watch(accountingBankBookProvider, [this](const auto&) { render(); });
    else
        scope_.watch(accountingCashBookProvider, [this](const auto&) { render(); });
    render();
}

// Must pick the provider by the same test as the constructor; otherwise the screen would show one
// book and react to changes of the other.
void CashBankBookScreen::render() {
    const QString bookName = isBankBook() ? QStringLiteral("Bank Book") : QStringLiteral("Cash Book");
    const auto list = [bookName](const std::vector<JournalEntry>& entries) -> QWidget* {
        // An empty book gets a message in place of a blank list, for example "No Cash Book
        // entries".
        if (entries.empty()) return centredMessage(QStringLiteral("No ") + bookName + QStringLiteral(" entries"));
        std::vector<QWidget*> rows;
        // Rows keep the order in which the provider gives the vouchers; nothing is sorted here.
        for (const JournalEntry& entry : entries) {
            rows.push_back(
                new ListTile({.title = entry.entryNo + QStringLiteral(" \u00B7 ") + ledgerDateText(entry.date),
                              .subtitle = entry.narration,
                              .trailing = ledgerTrailingText(moneyText(entry.totalDebit())),
                              .dense = true}));
        }
        return ledgerDividedRows(rows);
    };
    ProviderContainer& container = scope_.container();
    showAsyncContent(*slot_, container.read(isBankBook() ? accountingBankBookProvider : accountingCashBookProvider),
                     list);
}

} // namespace morvik
