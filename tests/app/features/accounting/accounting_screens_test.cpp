/*
 * Shows the accounting hub, chart of accounts, journal and cash or bank book screens as real
 * widgets and works them through clicks, typed text and dialogs. Each test has a
 * LedgerScreenEnvironment that supplies the school in effect, the clock, the documents and a
 * ledger for posting behind the screen's back. A test sets the school or posts its vouchers, shows
 * a screen, then compares the visible texts with what is stored. The helpers read rows and labels
 * only where they are visible, so a hidden widget does not satisfy an expectation.
 */
#include "app/features/accounting/presentation/accounting_hub_screen.h"
#include "app/features/accounting/presentation/cash_bank_book_screen.h"
#include "app/features/accounting/presentation/chart_of_accounts_screen.h"
#include "app/features/accounting/presentation/journal_entries_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "morvik/platform/collection_names.h"

#include "ledger_screen_fixture.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik::testing {
namespace {

// The visible rows of a list screen (the dense tiles), outside the rows' expanded lines.
std::vector<ListTile*> ledgerRowsOf(const QWidget& screen) {
    // The search goes down through all levels, so without the test on the parent's name the lines
    // inside an expanded voucher would count as rows. Visibility is judged relative to the screen,
    // which leaves out tiles hidden within it.
    std::vector<ListTile*> rows;
    for (ListTile* tile : screen.findChildren<ListTile*>())
        if (tile->isVisibleTo(&screen) && tile->parentWidget()->objectName() != QStringLiteral("journalEntryLines"))
            rows.push_back(tile);
    return rows;
}

// A tile with no trailing widget, or with one that is not a label, gives an empty string, so
// callers can join the result without checking.
QString trailingTextOf(const ListTile& tile) {
    const auto* label = qobject_cast<const QLabel*>(tile.trailing());
    return label ? label->text() : QString();
}

class AccountingHubScreenTest : public LedgerScreenTest {
protected:
    // A missing label and a hidden one both read as empty, so each comparison with a text also
    // proves that the label can be seen.
    QString line(const char* name) {
        const auto* label = shown().findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisibleTo(&shown()) ? label->text() : QString();
    }
    LedgerScreenEnvironment env;
};

TEST_F(AccountingHubScreenTest, WithoutASchoolTheSnapshotIsUnavailable) {
    // The school is removed before the screen is built, so the snapshot has nothing to read and
    // one explaining row takes the place of the figures.
    env.setSchool(std::nullopt);
    show(new AccountingHubScreen(env.container()));
    const std::vector<ListTile*> rows = ledgerRowsOf(shown());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("Income statement unavailable"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Seed chart of accounts to begin"));
    EXPECT_TRUE(texts(shown()).contains(QStringLiteral(
        "Integrations: Fee collections and payroll runs post to this GL automatically. Student fee ledgers remain "
        "under Fees.")));
}

TEST_F(AccountingHubScreenTest, TheSnapshotShowsTheStatementAndTrialBalanceAndRefreshReadsAfresh) {
    // Posts directly to the ledger, not through the screen, so the figures shown must come from
    // stored vouchers.
    AccountingRepository ledger = env.systemLedger();
    ASSERT_TRUE(ledger.postFeeCollection(QStringLiteral("A"), QStringLiteral("p1"), Money::fromRupees(1234.5),
                                         QStringLiteral("Cash"), QStringLiteral("Fee payment p1")));
    show(new AccountingHubScreen(env.container()));
    // One cash receipt of 1,234.50 rupees is income with no expense against it, and its debit and
    // credit make both sides of the trial balance equal.
    EXPECT_EQ(line("accountingSnapshotIncome"), QStringLiteral("Income: \u20B91,234.50"));
    EXPECT_EQ(line("accountingSnapshotExpense"), QStringLiteral("Expenses: \u20B90.00"));
    EXPECT_EQ(line("accountingSnapshotNet"), QStringLiteral("Net surplus: \u20B91,234.50"));
    EXPECT_EQ(line("accountingSnapshotTrial"), QStringLiteral("Trial balance Dr \u20B91,234.50 / Cr \u20B91,234.50"));
    // The colour is taken now because the same label is coloured anew once the refresh turns the
    // surplus into a deficit.
    const QColor surplus =
        shown().findChild<QLabel*>(QStringLiteral("accountingSnapshotNet"))->palette().color(QPalette::WindowText);

    // A voucher posted elsewhere shows only once the values are discarded.
    ASSERT_TRUE(ledger.postJournal(
        JournalPosting{QStringLiteral("A"), env.ledgerClock.now(), QStringLiteral("Repairs"),
                       ledger.engine().simpleExpenseLines(QStringLiteral("Repairs"), false, Money::fromRupees(2000)),
                       QStringLiteral("expense")}));
    EXPECT_EQ(line("accountingSnapshotExpense"), QStringLiteral("Expenses: \u20B90.00"));
    auto* refresh = shown().findChild<QToolButton*>(QStringLiteral("accountingHubRefresh"));
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh"));
    click(refresh);
    EXPECT_EQ(line("accountingSnapshotExpense"), QStringLiteral("Expenses: \u20B92,000.00"));
    // 1,234.50 of income less 2,000.00 of expenses leaves -765.50, with the minus sign in front of
    // the currency sign.
    EXPECT_EQ(line("accountingSnapshotNet"), QStringLiteral("Net surplus: -\u20B9765.50"));
    const QColor deficit =
        shown().findChild<QLabel*>(QStringLiteral("accountingSnapshotNet"))->palette().color(QPalette::WindowText);
    EXPECT_NE(surplus, deficit) << "a deficit is shown in another colour than a surplus";
    // Compares only the balance of red and green, so the exact shades can change as long as a
    // deficit leans to red and a surplus to green.
    EXPECT_GT(deficit.red(), deficit.green());
    EXPECT_GT(surplus.green(), surplus.red());
}

// The titles are compared as one list, which fixes the order of the tiles as well as their
// wording.
TEST_F(AccountingHubScreenTest, TenTilesEachReplacingTheLocationWithItsRoute) {
    show(new AccountingHubScreen(env.container()));
    const QList<HubDashboardCard*> tiles = shown().findChildren<HubDashboardCard*>();
    QStringList titles;
    QStringList routes;
    for (HubDashboardCard* tile : tiles) {
        titles << tile->options().title;
        routes << tile->property("accountingRoute").toString();
    }
    EXPECT_EQ(titles, (QStringList{"Chart of Accounts", "Journal Entries", "Cash Book", "Bank Book", "Expenses",
                                   "Income", "Trial Balance", "Statements", "Ledger Reports", "Legacy transactions"}));
    // The location is read right after each click, before the next tile replaces it again.
    for (int at = 0; at < tiles.size(); ++at) {
        click(tiles[at]);
        EXPECT_EQ(env.location(), routes[at]);
    }
    // The loop only compares a click with the tile's own property. This pins one route to its
    // literal path.
    EXPECT_EQ(routes.last(), QStringLiteral("/dashboard/financials/accounting-legacy"));
}

class ChartOfAccountsScreenTest : public LedgerScreenTest {
protected:
    // Opens the add dialog, fills it and presses `button`.
    void addAccount(const QString& code, const QString& name, const QString& type, const QString& button) {
        // The cast holds only if the test has shown a ChartOfAccountsScreen before calling this
        // helper.
        auto* screen = static_cast<ChartOfAccountsScreen*>(&shown());
        screen->startAddAccount();
        auto* dialog = openDialog<FormDialog>();
        // A failed assertion here leaves only this helper. The calling test goes on and fails at
        // its own checks.
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title(), QStringLiteral("Add account"));
        // The fields are found by position: code first, name second. The count is asserted so that
        // an added field shows up here and not as text typed into the wrong place.
        const QList<MorvikTextField*> fields = dialog->findChildren<MorvikTextField*>();
        ASSERT_EQ(fields.size(), 2);
        fields[0]->setText(code);
        fields[1]->setText(name);
        QComboBox* types = dialog->findChild<LabelledChoice*>()->comboBox();
        EXPECT_EQ(types->currentText(), QStringLiteral("Expense")) << "the type is preset";
        // An empty type leaves the preset Expense in place, as the cancel test does.
        if (!type.isEmpty()) types->setCurrentText(type);
        click(dialog->button(button));
    }
    LedgerScreenEnvironment env;
};

// Showing the screen is enough to seed the chart; no button is pressed. The rows come in order of
// code, from 1000 to 5300.
TEST_F(ChartOfAccountsScreenTest, ASchoolWithoutAccountsSeesTheStandardChartAtOnce) {
    show(new ChartOfAccountsScreen(env.container()));
    const std::vector<ListTile*> rows = ledgerRowsOf(shown());
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0]->title(), QStringLiteral("1000 \u2014 Cash in Hand"));
    EXPECT_EQ(rows[0]->subtitle(), QStringLiteral("Asset \u00B7 Cash \u00B7 System"));
    EXPECT_EQ(rows[1]->subtitle(), QStringLiteral("Asset \u00B7 Bank \u00B7 System"));
    EXPECT_EQ(rows[10]->title(), QStringLiteral("5300 \u2014 General Expense"));
}

// Only what departs from the ordinary is named: an active account gets no word for it, an inactive
// one does. The flags follow the type, with the bank mark before the inactive mark.
TEST(AccountRowSubtitle, NamesTheTypeAndEveryFlagThatHolds) {
    Account account;
    account.type = AccountType::liability;
    EXPECT_EQ(accountRowSubtitle(account), QStringLiteral("Liability"));
    account.isActive = false;
    account.isBank = true;
    EXPECT_EQ(accountRowSubtitle(account), QStringLiteral("Liability \u00B7 Bank \u00B7 Inactive"));
}

// The expected number of accounts includes the 11 that the screen seeds when it opens, so a
// refused save leaves 11 and an accepted one makes 12.
struct AddAccountCase {
    const char* name;
    const char* code;
    const char* accountName;
    const char* message;
    int accountsAfter;
};

class ChartAddAccount : public ChartOfAccountsScreenTest, public ::testing::WithParamInterface<AddAccountCase> {};

TEST_P(ChartAddAccount, SavesOrShowsTheRepositorysMessage) {
    const AddAccountCase& c = GetParam();
    show(new ChartOfAccountsScreen(env.container()));
    addAccount(QString::fromUtf8(c.code), QString::fromUtf8(c.accountName), QStringLiteral("Income"),
               QStringLiteral("Save"));
    EXPECT_EQ(snackBarText(shown()), QString::fromUtf8(c.message));
    // The rows and the stored documents are counted separately: the first shows that the list was
    // refreshed after saving, the second that the account was really written.
    EXPECT_EQ(ledgerRowsOf(shown()).size(), static_cast<std::size_t>(c.accountsAfter));
    EXPECT_EQ(env.documents().collection(collections::finAccounts).get()->size(), c.accountsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartAddAccount,
                         ::testing::Values(AddAccountCase{"empty code", "", "Donations", "Code required", 11},
                                           AddAccountCase{"name of blanks", "4200", "   ", "Name required", 11},
                                           AddAccountCase{"a new account", " 4200 ", " Donations ", "Account saved",
                                                          12}));

TEST_F(ChartOfAccountsScreenTest, TheNewAccountIsTrimmedActiveAndOfTheChosenType) {
    show(new ChartOfAccountsScreen(env.container()));
    addAccount(QStringLiteral(" 4200 "), QStringLiteral(" Donations "), QStringLiteral("Income"),
               QStringLiteral("Save"));
    const std::vector<ListTile*> rows = ledgerRowsOf(shown());
    // The row is looked up by its title, so the test does not depend on where the new account is
    // sorted in.
    const auto added = std::find_if(rows.begin(), rows.end(), [](ListTile* row) {
        return row->title() == QStringLiteral("4200 \u2014 Donations");
    });
    ASSERT_NE(added, rows.end());
    // The bare type shows that the new account is active and is marked neither as cash, bank nor
    // system account.
    EXPECT_EQ((*added)->subtitle(), QStringLiteral("Income"));
    // The id is built from the trimmed code, so " 4200 " in school A is stored as A_4200.
    const auto stored = env.documents().collection(collections::finAccounts).doc(QStringLiteral("A_4200")).get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_EQ(stored->get(QStringLiteral("type")), DocumentValue(QStringLiteral("income")));
}

// The dialog is filled in before it is cancelled, so valid input is thrown away and the chart
// keeps just its 11 seeded accounts.
TEST_F(ChartOfAccountsScreenTest, CancelSavesNothing) {
    show(new ChartOfAccountsScreen(env.container()));
    addAccount(QStringLiteral("4200"), QStringLiteral("Donations"), QString(), QStringLiteral("Cancel"));
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
    EXPECT_EQ(snackBarText(shown()), QString());
    EXPECT_EQ(env.documents().collection(collections::finAccounts).get()->size(), 11);
}

TEST_F(ChartOfAccountsScreenTest, WithoutASchoolTheListIsEmptyAndNeitherButtonWrites) {
    env.setSchool(std::nullopt);
    auto* screen = show(new ChartOfAccountsScreen(env.container()));
    // Both buttons can be pressed without a school, and so can the call that adds an account. Each
    // has to stop by itself, since a chart written now would belong to no school.
    QPushButton* initialize = buttonLabelled(shown(), QStringLiteral("Initialize standard chart"));
    ASSERT_TRUE(initialize);
    click(initialize);
    click(buttonLabelled(shown(), QStringLiteral("Seed defaults")));
    screen->startAddAccount();
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
    EXPECT_EQ(env.documents().collection(collections::finAccounts).get()->size(), 0);

    // The screen stays open while the school changes. Pending events must run first, because the
    // list follows the change through them and only then seeds and shows the chart.
    env.setSchool(QStringLiteral("A"));
    drainEvents();
    EXPECT_EQ(ledgerRowsOf(shown()).size(), 11u) << "a school in effect gets its chart";
}

class JournalEntriesScreenTest : public LedgerScreenTest {
protected:
    // Bundles the dialog with its input widgets, which are children of the dialog. The pointers
    // are good only while it exists, so nothing here may be used after the dialog has closed.
    struct PostingDialog {
        FormDialog* dialog;
        MorvikTextField* narration;
        QComboBox* debitAccount;
        MorvikTextField* debitAmount;
        QComboBox* creditAccount;
        MorvikTextField* creditAmount;
    };
    PostingDialog openPosting() {
        static_cast<JournalEntriesScreen*>(&shown())->startPosting();
        auto* dialog = openDialog<FormDialog>();
        // Without a dialog every member is null. Callers therefore assert on the dialog before
        // they touch a field.
        if (!dialog) return {};
        return {dialog,
                dialog->findChild<MorvikTextField*>(QStringLiteral("journalNarration")),
                dialog->findChild<LabelledChoice*>(QStringLiteral("journalDebitAccount"))->comboBox(),
                dialog->findChild<MorvikTextField*>(QStringLiteral("journalDebitAmount")),
                dialog->findChild<LabelledChoice*>(QStringLiteral("journalCreditAccount"))->comboBox(),
                dialog->findChild<MorvikTextField*>(QStringLiteral("journalCreditAmount"))};
    }
    // Reads the vouchers of school A from the ledger and not from the screen, so a row that was
    // only drawn does not count as posted.
    std::vector<JournalEntry> posted() { return env.systemLedger().listJournals(QStringLiteral("A")).value(); }
    LedgerScreenEnvironment env;
};

TEST_F(JournalEntriesScreenTest, TheDialogPresetsCashAgainstBankAndListsEveryAccount) {
    show(new JournalEntriesScreen(env.container()));
    EXPECT_TRUE(texts(shown()).contains(QStringLiteral("No journal entries yet")));
    const PostingDialog posting = openPosting();
    ASSERT_TRUE(posting.dialog);
    EXPECT_EQ(posting.dialog->title(), QStringLiteral("Post journal entry"));
    // The combo box carries the account code as data and shows code and name as text. Posting
    // depends on the code, so both are checked.
    EXPECT_EQ(posting.debitAccount->currentData().toString(), QStringLiteral("1000"));
    EXPECT_EQ(posting.debitAccount->currentText(), QStringLiteral("1000 Cash in Hand"));
    EXPECT_EQ(posting.creditAccount->currentData().toString(), QStringLiteral("1010"));
    EXPECT_EQ(posting.creditAccount->count(), 11);
    // The fields stand in the order of the form.
    const QList<QWidget*> order{posting.narration, posting.debitAccount->parentWidget(), posting.debitAmount,
                                posting.creditAccount->parentWidget(), posting.creditAmount};
    for (int at = 1; at < order.size(); ++at)
        EXPECT_LT(posting.dialog->content()->indexOf(order[at - 1]), posting.dialog->content()->indexOf(order[at]));
    click(posting.dialog->button(QStringLiteral("Cancel")));
    EXPECT_TRUE(posted().empty());
}

constexpr const char* journalAmountRefused = "Amount must be a number with at most two decimals";

// Amounts are typed in rupees but expected in paise, so 250.75 stands beside 25075. A null posted
// narration marks a case that must be refused; its paise figures are then unused.
struct PostingCase {
    const char* name;
    const char* narration;
    const char* debit;
    const char* credit;
    const char* message;
    qint64 debitPaise;
    qint64 creditPaise;
    const char* postedNarration;
};

class JournalPostingDialog : public JournalEntriesScreenTest, public ::testing::WithParamInterface<PostingCase> {};

TEST_P(JournalPostingDialog, PostsTheTwoLinesOrShowsTheValidation) {
    const PostingCase& c = GetParam();
    show(new JournalEntriesScreen(env.container()));
    const PostingDialog posting = openPosting();
    ASSERT_TRUE(posting.dialog);
    // The text is typed key by key into the line edits, so whatever the fields do with single
    // keystrokes is part of the test.
    QTest::keyClicks(posting.narration->lineEdit(), QString::fromUtf8(c.narration));
    QTest::keyClicks(posting.debitAmount->lineEdit(), QString::fromUtf8(c.debit));
    QTest::keyClicks(posting.creditAmount->lineEdit(), QString::fromUtf8(c.credit));
    click(posting.dialog->button(QStringLiteral("Post")));
    EXPECT_EQ(snackBarText(shown()), QString::fromUtf8(c.message));
    const std::vector<JournalEntry> entries = posted();
    // A refused case must leave no voucher at all, so the ledger is checked along with the
    // message.
    if (!c.postedNarration) {
        EXPECT_TRUE(entries.empty());
        return;
    }
    ASSERT_EQ(entries.size(), 1u);
    const JournalEntry& entry = entries.front();
    EXPECT_EQ(entry.narration, QString::fromUtf8(c.postedNarration));
    EXPECT_EQ(entry.sourceModule, QStringLiteral("manual"));
    // A voucher typed by hand comes from no other record, so it has no source id, and its date is
    // the clock's present time.
    EXPECT_FALSE(entry.sourceId);
    EXPECT_EQ(entry.date, env.ledgerClock.now());
    ASSERT_EQ(entry.lines.size(), 2u);
    // Whole lines are compared, which also proves that the unused side is zero, the line narration
    // is empty and the account name was filled in from the chart.
    EXPECT_EQ(entry.lines[0], (JournalLine{QStringLiteral("1000"), QStringLiteral("Cash in Hand"),
                                           Money::fromPaise(c.debitPaise), Money(), QString()}));
    EXPECT_EQ(entry.lines[1], (JournalLine{QStringLiteral("1010"), QStringLiteral("Bank Account"), Money(),
                                           Money::fromPaise(c.creditPaise), QString()}));
}

// An empty credit takes over the debit: 500 alone posts 50000 paise on both sides. An empty or
// zero debit leaves the line without an amount. "100.005" is refused and not rounded, and "1e9" is
// refused although it is a valid number in other notations. "-5" passes as a number and is stopped
// by the check for negative amounts. Sides of 500 and 400 are each valid and fail only on the
// balance.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalPostingDialog,
    ::testing::Values(PostingCase{"an empty credit copies the debit", "", "500", "", "Journal posted", 50000, 50000,
                                  "Manual journal"},
                      PostingCase{"the narration is trimmed", "  Float moved  ", "250.75", "250.75", "Journal posted",
                                  25075, 25075, "Float moved"},
                      PostingCase{"an empty debit", "x", "", "", "A line must have debit or credit", 0, 0, nullptr},
                      PostingCase{"a zero debit", "x", "0", "", "A line must have debit or credit", 0, 0, nullptr},
                      PostingCase{"letters for the debit", "x", "abc", "", journalAmountRefused, 0, 0, nullptr},
                      PostingCase{"a third decimal", "x", "100.005", "", journalAmountRefused, 0, 0, nullptr},
                      PostingCase{"an exponent", "x", "1e9", "1e9", journalAmountRefused, 0, 0, nullptr},
                      PostingCase{"a credit of letters", "x", "500", "abc", journalAmountRefused, 0, 0, nullptr},
                      PostingCase{"a credit of a third decimal", "x", "500", "499.999", journalAmountRefused, 0, 0,
                                  nullptr},
                      PostingCase{"a negative debit", "x", "-5", "", "Amounts cannot be negative", 0, 0, nullptr},
                      PostingCase{"two decimals pass", "", "0.05", "0.05", "Journal posted", 5, 5, "Manual journal"},
                      PostingCase{"unequal sides", "x", "500", "400", "Journal not balanced: debit=500.0 credit=400.0",
                                  0, 0, nullptr}));

TEST_F(JournalEntriesScreenTest, APostedVoucherIsListedAndExpandsToItsLines) {
    show(new JournalEntriesScreen(env.container()));
    PostingDialog posting = openPosting();
    ASSERT_TRUE(posting.dialog);
    // The credit is left empty and the narration too, so the voucher balances at 1,500 and is
    // listed with the default text.
    posting.debitAmount->setText(QStringLiteral("1500"));
    click(posting.dialog->button(QStringLiteral("Post")));
    const std::vector<JournalEntry> entries = posted();
    ASSERT_EQ(entries.size(), 1u);

    auto* row = shown().findChild<JournalEntryRow*>();
    ASSERT_TRUE(row);
    ListTile* header = row->headerTile();
    // The environment's clock stands at 1 June 2026, which gives both the date in the title and
    // the 202606 in the entry number.
    EXPECT_EQ(header->title(), entries[0].entryNo + QStringLiteral(" \u00B7 Jun 1, 2026"));
    EXPECT_TRUE(entries[0].entryNo.startsWith(QStringLiteral("JV-202606-")));
    EXPECT_EQ(header->subtitle(), QStringLiteral("Manual journal \u00B7 manual \u00B7 \u20B91,500.00"));
    // The lines exist from the start but are hidden. Asking for visibility relative to the row
    // tells the collapsed state from the expanded one.
    EXPECT_FALSE(row->lines()->isVisibleTo(row));
    click(row->header());
    ASSERT_TRUE(row->lines()->isVisibleTo(row));
    QStringList lines;
    // Each line is joined with its trailing amount, so one comparison covers account, side, amount
    // and order.
    for (ListTile* line : row->lines()->findChildren<ListTile*>())
        lines << line->title() + u'|' + trailingTextOf(*line);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("1000 Cash in Hand|Dr \u20B91,500.00"),
                                  QStringLiteral("1010 Bank Account|Cr \u20B91,500.00")}));
}

TEST_F(JournalEntriesScreenTest, ClosingTheScreenWithTheDialogOpenPostsAndShowsNothing) {
    show(new JournalEntriesScreen(env.container()));
    PostingDialog posting = openPosting();
    ASSERT_TRUE(posting.dialog);
    posting.debitAmount->setText(QStringLiteral("500"));
    // Closing the screen has to take the open dialog with it. The amount was already filled in, so
    // a dialog that accepted itself on closing would leave a voucher behind.
    closeScreen();
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
    EXPECT_TRUE(posted().empty());
}

TEST_F(JournalEntriesScreenTest, WithoutASchoolTheButtonDoesNothing) {
    env.setSchool(std::nullopt);
    show(new JournalEntriesScreen(env.container()));
    // Without a school the button must not open the dialog, and it must not seed a chart just to
    // fill the account choices.
    click(buttonLabelled(shown(), QStringLiteral("Post")));
    EXPECT_EQ(openDialog<FormDialog>(), nullptr);
    EXPECT_EQ(env.documents().collection(collections::finAccounts).get()->size(), 0);
}

class CashBankBookScreenTest : public LedgerScreenTest {
protected:
    // The rows of one book as "<narration>|<amount>".
    QStringList bookRows(const QString& book) {
        // Builds a new screen on each call, so vouchers posted since are read. Afterwards the
        // shown screen is the book asked for last.
        show(new CashBankBookScreen(env.container(), book));
        QStringList rows;
        for (ListTile* row : ledgerRowsOf(shown()))
            rows << row->subtitle() + u'|' + trailingTextOf(*row);
        return rows;
    }
    LedgerScreenEnvironment env;
};

// The same screen class serves both books; the argument decides the title and the wording of the
// empty message.
TEST_F(CashBankBookScreenTest, EmptyBooksSayWhichBook) {
    show(new CashBankBookScreen(env.container(), QStringLiteral("cash")));
    EXPECT_TRUE(texts(shown()).contains(QStringLiteral("Cash Book")));
    EXPECT_TRUE(texts(shown()).contains(QStringLiteral("No Cash Book entries")));
    show(new CashBankBookScreen(env.container(), QStringLiteral("bank")));
    EXPECT_TRUE(texts(shown()).contains(QStringLiteral("Bank Book")));
    EXPECT_TRUE(texts(shown()).contains(QStringLiteral("No Bank Book entries")));
}

// A voucher belongs to a book if one of its lines is on that book's account. Each row shows the
// total of the whole voucher without a sign, so the deposit of 700 reads the same in the cash
// book, which it lowers, and in the bank book, which it raises.
TEST_F(CashBankBookScreenTest, EachVoucherIsInTheBooksOfItsLinesWithItsWholeTotal) {
    AccountingRepository ledger = env.systemLedger();
    ASSERT_TRUE(ledger.postFeeCollection(QStringLiteral("A"), QStringLiteral("p1"), Money::fromRupees(1000),
                                         QStringLiteral("Cash"), QStringLiteral("Fee payment p1")));
    // Moves the clock from 1 to 2 June, so the deposit is dated a day after the fee and the order
    // of the rows can be told from the dates.
    env.ledgerClock.advanceSeconds(24 * 3600);
    ASSERT_TRUE(ledger.postJournal(JournalPosting{
        QStringLiteral("A"),
        env.ledgerClock.now(),
        QStringLiteral("Cash deposited"),
        {JournalLine{QStringLiteral("1010"), QStringLiteral("Bank Account"), Money::fromRupees(700), Money(), {}},
         JournalLine{QStringLiteral("1000"), QStringLiteral("Cash in Hand"), Money(), Money::fromRupees(700), {}}}}));
    // The payroll is posted after the deposit but dated 28 May 2026. It comes first in the bank
    // book, which shows that rows follow the voucher date and not the order of posting.
    env.ledgerClock.advanceSeconds(60);
    ASSERT_TRUE(ledger.postPayrollRun(QStringLiteral("A"), QStringLiteral("run-1"), 5, 2026, Money::fromRupees(90000)));

    EXPECT_EQ(bookRows(QStringLiteral("cash")), (QStringList{QStringLiteral("Fee payment p1|\u20B91,000.00"),
                                                             QStringLiteral("Cash deposited|\u20B9700.00")}));
    // The payroll voucher is dated in its month, before the deposit.
    EXPECT_EQ(bookRows(QStringLiteral("bank")), (QStringList{QStringLiteral("Payroll 5/2026|\u20B990,000.00"),
                                                             QStringLiteral("Cash deposited|\u20B9700.00")}));
    // The bank book was opened last, so it is the screen now shown, and its second row is the
    // deposit of 2 June.
    EXPECT_TRUE(ledgerRowsOf(shown())[1]->title().endsWith(QStringLiteral(" \u00B7 Jun 2, 2026")));
}

} // namespace
} // namespace morvik::testing
