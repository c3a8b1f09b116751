/*
 * Lists the journal entries as rows that unfold to their lines, and posts a manual journal of one
 * debit and one credit line. render() passes the provider's state to journalList, which makes one
 * row widget per entry. startPosting() gathers the accounts, opens the dialog and returns; the
 * dialog's accepted handler later reads the fields, builds the posting and sends it to the
 * repository. Only the readability of the amounts is checked here, and postJournal's own refusal
 * is shown as its message. After a success the journal provider is invalidated, and the watch on
 * it draws the list again.
 */
#include "app/features/accounting/presentation/journal_entries_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/tappable_surface.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/money_input.h"
#include "app/core/utils/money_text.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace morvik {

namespace {

constexpr int journalDialogWidth = 460;

// A typed amount of the posting dialog: `whenEmpty` for a blank field, none when the text is not
// rupees to the paisa. A negative amount is left to the journal's own check.
std::optional<Money> journalAmountOf(const QString& text, Money whenEmpty) {
    // Blank is tested before parsing, so that it counts as a default and not as an unreadable
    // amount: spaces with a `whenEmpty` of 500 give 500.
    if (text.trimmed().isEmpty()) return whenEmpty;
    return parseSignedMoneyInput(text);
}

QString lineAmountText(const JournalLine& line) {
    // Shows one side only, the debit when it is above zero and otherwise the credit: a debit of 0
    // with a credit of 250 reads "Cr".
    return line.debit.paise() > 0 ? QStringLiteral("Dr ") + moneyText(line.debit)
                                  : QStringLiteral("Cr ") + moneyText(line.credit);
}

// A drop-down of every account as "<code> <name>" holding its code; the code it holds stays when the
// choice is cleared.
LabelledChoice* accountChoice(const QString& label, const std::vector<Account>& accounts, const QString& preset,
                              const std::shared_ptr<QString>& chosen) {
    auto* choice = new LabelledChoice(label);
    QComboBox* combo = choice->comboBox();
    for (const Account& account : accounts)
        combo->addItem(account.code + u' ' + account.name, account.code);
    *chosen = preset;
    // Set before the signal is connected, so the preset does not run the handler. If the preset is
    // not among the accounts, findData() gives -1 and the drop-down shows nothing, while `chosen`
    // still holds the preset code.
    combo->setCurrentIndex(combo->findData(preset));
    // The lambda shares ownership of the string with the dialog's accepted handler, which reads
    // the final code from it. With `choice` as the context, the connection ends when the drop-down
    // is destroyed.
    QObject::connect(combo, &QComboBox::currentIndexChanged, choice, [combo, chosen](int index) {
        if (index >= 0) *chosen = combo->itemData(index).toString();
    });
    return choice;
}

JournalLine lineOf(const std::vector<Account>& accounts, const QString& code, Money debit, Money credit) {
    // The code stands in as the name when no account matches, as happens with a preset on an empty
    // account list. The loop does not stop at a match, so of two accounts with the same code the
    // later one gives the name.
    QString name = code;
    for (const Account& account : accounts)
        if (account.code == code) name = account.name;
    return JournalLine{code, name, debit, credit, QString()};
}

QWidget* journalList(const std::vector<JournalEntry>& entries) {
    if (entries.empty()) return centredMessage(QStringLiteral("No journal entries yet"));
    std::vector<QWidget*> rows;
    for (const JournalEntry& entry : entries)
        rows.push_back(new JournalEntryRow(entry));
    return ledgerDividedRows(rows);
}

} // namespace

// Copies what it shows out of the entry and keeps no reference to it, so the entry may go away
// afterwards. The lines are built at once and hidden, so unfolding only changes their visibility.
JournalEntryRow::JournalEntryRow(const JournalEntry& entry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("journalEntryRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chevron = iconLabel(QStringLiteral("expand_more"), 24);
    headerTile_ = new ListTile({.title = entry.entryNo + QStringLiteral(" \u00B7 ") + ledgerDateText(entry.date),
                                .subtitle = entry.narration + QStringLiteral(" \u00B7 ") + entry.sourceModule +
                                            QStringLiteral(" \u00B7 ") + moneyText(entry.totalDebit()),
                                .trailing = chevron,
                                .dense = true});
    header_ = new TappableSurface;
    header_->setObjectName(QStringLiteral("journalEntryHeader"));
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(headerTile_);
    // The row holds no flag of its own for its state; the tap inverts what isExpanded() reads from
    // the lines widget.
    header_->setOnTap([this] { setExpanded(!isExpanded()); });
    column->addWidget(header_);
    lines_ = new QWidget;
    lines_->setObjectName(QStringLiteral("journalEntryLines"));
    auto* lineColumn = new QVBoxLayout(lines_);
    lineColumn->setContentsMargins(24, 0, 0, 8);
    lineColumn->setSpacing(0);
    for (const JournalLine& line : entry.lines) {
        lineColumn->addWidget(new ListTile({.title = line.accountCode + u' ' + line.accountName,
                                            .trailing = ledgerTrailingText(lineAmountText(line)),
                                            .dense = true}));
    }
    // Hides the lines explicitly, so they stay folded when the row itself is shown later, and sets
    // the state that isExpanded() reads.
    lines_->setVisible(false);
    column->addWidget(lines_);
}

bool JournalEntryRow::isExpanded() const {
    // isHidden() tells only whether this widget was hidden itself. isVisible() is also false while
    // a parent is not shown, so an unfolded row on a screen not yet displayed would count as
    // folded.
    return !lines_->isHidden();
}

void JournalEntryRow::setExpanded(bool expanded) {
    lines_->setVisible(expanded);
}

JournalEntriesScreen::JournalEntriesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ledgerAppBar(QStringLiteral("Journal Entries")));
    auto* scaffold = new ScreenScaffold;
    layout->addWidget(scaffold, 1);
    scaffold->column()->addWidget(slot_, 1);
    auto* post = new FilledIconButton(QStringLiteral("add"), QStringLiteral("Post"), [this] { startPosting(); });
    post->setObjectName(QStringLiteral("journalPost"));
    scaffold->addFloatingButton(post);

    // A post made from this screen comes back through this watch, since it invalidates the same
    // provider.
    scope_.watch(accountingJournalsProvider, [this](const auto&) { render(); });
    render();
}

void JournalEntriesScreen::render() {
    showAsyncContent(*slot_, scope_.container().read(accountingJournalsProvider), journalList);
}

// Returns the provider's list when that is loaded, free of error and not empty. Otherwise it has
// the repository ensure the default chart and lists the accounts from there; without a repository,
// or when that listing fails, the result is empty and startPosting() falls back to fixed codes.
std::vector<Account> JournalEntriesScreen::offeredAccounts(const QString& school) {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::vector<Account>> held = container.read(accountingAccountsProvider);
    if (held.hasValue() && !held.hasError() && !held.value().empty()) return held.value();
    const std::shared_ptr<AccountingRepository> repository = container.read(accountingRepositoryProvider);
    if (!repository) return {};
    (void)repository->ensureDefaultChart(school);
    // The provider's list was read before the chart was ensured, so it is dropped and other
    // readers get the accounts as they now stand.
    container.invalidate(accountingAccountsProvider);
    // Asks the repository directly because the dialog needs the accounts now, and the provider
    // just invalidated may still be loading.
    FailureOr<std::vector<Account>> listed = repository->listAccounts(school);
    return listed ? std::move(*listed) : std::vector<Account>();
}

void JournalEntriesScreen::startPosting() {
    ProviderContainer& container = scope_.container();
    const std::optional<QString> school = ledgerSchool(container);
    if (!school) return;
    const std::vector<Account> accounts = offeredAccounts(*school);
    // Debit and credit start on two different accounts where the list allows it: a list beginning
    // 1000, 1010 presets debit 1000 and credit 1010. With a single account the debit takes it and
    // the credit falls back to "5300".
    const QString debitPreset = accounts.empty() ? QStringLiteral("1000") : accounts[0].code;
    const QString creditPreset = accounts.size() < 2 ? QStringLiteral("5300") : accounts[1].code;

    auto* dialog = new FormDialog(QStringLiteral("Post journal entry"), journalDialogWidth, this);
    // The dialog is opened without blocking, so it must live on the heap past this function; this
    // attribute has it deleted after it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The chosen codes are shared, because this function has returned by the time the user changes
    // a drop-down or presses Post.
    auto debitCode = std::make_shared<QString>();
    auto creditCode = std::make_shared<QString>();
    auto* narration = new MorvikTextField({.label = QStringLiteral("Narration")});
    narration->setObjectName(QStringLiteral("journalNarration"));
    LabelledChoice* debitAccount = accountChoice(QStringLiteral("Debit account"), accounts, debitPreset, debitCode);
    debitAccount->setObjectName(QStringLiteral("journalDebitAccount"));
    auto* debitAmount =
        new MorvikTextField({.label = QStringLiteral("Debit amount"), .inputHints = Qt::ImhFormattedNumbersOnly});
    debitAmount->setObjectName(QStringLiteral("journalDebitAmount"));
    LabelledChoice* creditAccount = accountChoice(QStringLiteral("Credit account"), accounts, creditPreset, creditCode);
    creditAccount->setObjectName(QStringLiteral("journalCreditAccount"));
    auto* creditAmount =
        new MorvikTextField({.label = QStringLiteral("Credit amount"), .inputHints = Qt::ImhFormattedNumbersOnly});
    creditAmount->setObjectName(QStringLiteral("journalCreditAmount"));
    for (QWidget* each :
         std::initializer_list<QWidget*>{narration, debitAccount, debitAmount, creditAccount, creditAmount})
        dialog->content()->addWidget(each);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addClosingButton(QStringLiteral("Post"), QDialog::Accepted);
    // Runs once Post has closed the dialog, so a refusal appears as a message on the screen behind
    // it. The fields can still be read here, because delete-on-close defers the deletion to the
    // event loop.
    connect(dialog, &QDialog::accepted, this,
            [this, accounts, debitCode, creditCode, narration, debitAmount, creditAmount] {
                ProviderContainer& container = scope_.container();
                // Read again and not captured, since the school or the repository may have changed
                // while the dialog was open.
                const std::optional<QString> school = ledgerSchool(container);
                const std::shared_ptr<AccountingRepository> repository = container.read(accountingRepositoryProvider);
                if (!school || !repository) return;
                // An empty debit is 0 (the journal then has no debit); an empty credit is the debit.
                const std::optional<Money> debit = journalAmountOf(debitAmount->text(), Money());
                // The debit has to be worked out first, as it is the default for the credit: a
                // debit of 500 with a blank credit posts 500 on both sides. If the debit is
                // unreadable, value_or() merely supplies a placeholder, and the next check refuses
                // the entry.
                const std::optional<Money> credit = journalAmountOf(creditAmount->text(), debit.value_or(Money()));
                if (!debit || !credit) {
                    showSnackBar(*this, ledgerAmountMessage);
                    return;
                }
                const QString text = narration->text().trimmed();
                // Each line carries an amount on one side and zero on the other, with the debit
                // line first. Amounts that differ are passed on as typed.
                JournalPosting posting{.schoolId = *school,
                                       .date = container.read(clockProvider)->now(),
                                       .narration = text.isEmpty() ? QStringLiteral("Manual journal") : text,
                                       .lines = {lineOf(accounts, *debitCode, *debit, Money()),
                                                 lineOf(accounts, *creditCode, Money(), *credit)},
                                       .sourceModule = JournalEntry::manualModule,
                                       .sourceId = std::nullopt};
                const FailureOr<JournalEntry> posted = repository->postJournal(posting);
                // Leaves before the invalidations, so a refused journal causes no reload.
                if (!posted) {
                    showSnackBar(*this, posted.failure().message);
                    return;
                }
                container.invalidate(accountingJournalsProvider);
                container.invalidate(accountingTrialBalanceProvider);
                container.invalidate(accountingIncomeStatementProvider);
                showSnackBar(*this, QStringLiteral("Journal posted"));
            });
    // open() returns at once, so the accepted handler has to be connected before this call and
    // nothing after it may count on the user's answer.
    dialog->open();
}

} // namespace morvik
