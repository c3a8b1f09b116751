/*
 * Shows the chart of accounts of the school in effect and lets the user seed the standard accounts
 * or add one. The list is drawn from the accounts provider, which the screen watches. Both actions
 * write through the repository and then invalidate that provider, so the new state reaches the
 * list by reloading and not by editing rows. They look up the school and the repository at the
 * moment of use and do nothing when either is missing.
 */
#include "app/features/accounting/presentation/chart_of_accounts_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/accounting/presentation/ledger_screen_parts.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The order in which the dialog offers the types. A type left out here could not be chosen for a
// new account.
constexpr AccountType accountTypesInOrder[] = {AccountType::asset, AccountType::liability, AccountType::equity,
                                               AccountType::income, AccountType::expense};
constexpr int accountDialogWidth = 420;

// Shows the first character of the code, so "1010" gives "1"; an empty code gives an empty badge.
QWidget* accountBadge(const QString& code) {
    return letterAvatar(code.isEmpty() ? QString() : code.left(1));
}

} // namespace

// The type comes first and the marks follow in a fixed order. An active system account that is
// also a cash account reads as its type, then Cash, then System. Being active is the normal case
// and goes unmentioned; only Inactive is spelled out.
QString accountRowSubtitle(const Account& account) {
    QStringList parts{accountTypeLabel(account.type)};
    if (account.isCash) parts << QStringLiteral("Cash");
    if (account.isBank) parts << QStringLiteral("Bank");
    if (account.isSystem) parts << QStringLiteral("System");
    if (!account.isActive) parts << QStringLiteral("Inactive");
    return parts.join(QStringLiteral(" \u00B7 "));
}

// The first render is called directly after the watch is set, so the slot has content before any
// change arrives.
ChartOfAccountsScreen::ChartOfAccountsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* seed = new IconPushButton(ButtonKind::text, QStringLiteral("auto_fix_high"), QStringLiteral("Seed defaults"),
                                    [this] { seedDefaults(); });
    seed->setObjectName(QStringLiteral("chartSeedDefaults"));
    layout->addWidget(ledgerAppBar(QStringLiteral("Chart of Accounts"), {seed}));
    auto* scaffold = new ScreenScaffold;
    layout->addWidget(scaffold, 1);
    scaffold->column()->addWidget(slot_, 1);
    auto* add = new FilledIconButton(QStringLiteral("add"), QString(), [this] { startAddAccount(); });
    add->setObjectName(QStringLiteral("chartAddAccount"));
    add->setToolTip(QStringLiteral("Add account"));
    scaffold->addFloatingButton(add);

    scope_.watch(accountingAccountsProvider, [this](const auto&) { render(); });
    render();
}

void ChartOfAccountsScreen::render() {
    showAsyncContent(*slot_, scope_.container().read(accountingAccountsProvider),
                     [this](const std::vector<Account>& accounts) { return accountList(accounts); });
}

QWidget* ChartOfAccountsScreen::accountList(const std::vector<Account>& accounts) {
    // An empty chart offers the seeding as a button in the middle of the page, which does the same
    // as the one in the app bar.
    if (accounts.empty()) {
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        auto* initialize = new QPushButton(QStringLiteral("Initialize standard chart"));
        initialize->setObjectName(QStringLiteral("chartInitialize"));
        // With the screen as context, the connection ends when the screen is destroyed.
        connect(initialize, &QPushButton::clicked, this, [this] { seedDefaults(); });
        column->addStretch();
        column->addWidget(initialize, 0, Qt::AlignCenter);
        column->addStretch();
        return holder;
    }
    std::vector<QWidget*> rows;
    for (const Account& account : accounts) {
        rows.push_back(new ListTile({.leading = accountBadge(account.code),
                                     .title = account.code + QStringLiteral(" \u2014 ") + account.name,
                                     .subtitle = accountRowSubtitle(account),
                                     .dense = true}));
    }
    return ledgerDividedRows(rows);
}

// Takes its result from the reload and not from the call: the accounts provider runs
// ensureDefaultChart again, so a failure that persists comes up there as the provider's error.
void ChartOfAccountsScreen::seedDefaults() {
    ProviderContainer& container = scope_.container();
    const std::optional<QString> school = ledgerSchool(container);
    const std::shared_ptr<AccountingRepository> repository = container.read(accountingRepositoryProvider);
    if (!school || !repository) return;
    (void)repository->ensureDefaultChart(*school);
    container.invalidate(accountingAccountsProvider);
}

// Opens the dialog without blocking and returns; saving happens later in the accepted handler.
// Without a school nothing is opened.
void ChartOfAccountsScreen::startAddAccount() {
    ProviderContainer& container = scope_.container();
    if (!ledgerSchool(container)) return;
    auto* dialog = new FormDialog(QStringLiteral("Add account"), accountDialogWidth, this);
    // Since open() returns at once, the dialog lives on the heap and removes itself on closing. Qt
    // defers that deletion to the event loop, so the fields still exist when the accepted handler
    // reads them.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* code = new MorvikTextField({.label = QStringLiteral("Code")});
    auto* name = new MorvikTextField({.label = QStringLiteral("Name")});
    auto* type = new LabelledChoice(QStringLiteral("Type"));
    // Each item carries its enum value as an int, which the accepted handler turns back into the
    // type. The label is for display only.
    for (AccountType each : accountTypesInOrder)
        type->comboBox()->addItem(accountTypeLabel(each), static_cast<int>(each));
    // Preselects expense by its stored value and not by position, so reordering the types does not
    // change the default.
    type->comboBox()->setCurrentIndex(type->comboBox()->findData(static_cast<int>(AccountType::expense)));
    for (QWidget* each : std::initializer_list<QWidget*>{code, name, type})
        dialog->content()->addWidget(each);
    dialog->addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addClosingButton(QStringLiteral("Save"), QDialog::Accepted);
    connect(dialog, &QDialog::accepted, this, [this, code, name, type] {
        ProviderContainer& container = scope_.container();
        // Looked up again, because the school or the repository may have changed while the dialog
        // was open. The account goes to the school in effect at the time of saving.
        const std::optional<QString> school = ledgerSchool(container);
        const std::shared_ptr<AccountingRepository> repository = container.read(accountingRepositoryProvider);
        if (!school || !repository) return;
        Account account;
        account.schoolId = *school;
        // Blanks around the input are dropped, so " 5010 " is saved as "5010".
        account.code = code->text().trimmed();
        account.name = name->text().trimmed();
        account.type = static_cast<AccountType>(type->comboBox()->currentData().toInt());
        account.isActive = true;
        const FailureOr<Account> saved = repository->saveAccount(account);
        // On failure the reason is shown and the provider is left alone, so the list keeps its
        // present rows.
        if (!saved) {
            showSnackBar(*this, saved.failure().message);
            return;
        }
        // The reload triggers the watch from the constructor, which draws the list with the new
        // account.
        container.invalidate(accountingAccountsProvider);
        showSnackBar(*this, QStringLiteral("Account saved"));
    });
    dialog->open();
}

} // namespace morvik
