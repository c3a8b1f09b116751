/*
 * Drives the financial statements screen and the income and expense form against a real ledger in
 * a test environment. The statement tests post journals first, then open a view by its route name
 * or switch with the chips, and compare the visible rows as text. The form tests go the other way:
 * they fill in and submit the form, then read the journals back from the ledger. Both fixtures
 * hold the environment that supplies the school, the ledger and the provider container. Work that
 * reaches the screen through providers needs drainEvents before it is checked.
 */
#include "app/features/accounting/presentation/expense_income_screen.h"
#include "app/features/accounting/presentation/financial_statements_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "morvik/platform/collection_names.h"

#include "ledger_screen_fixture.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QVBoxLayout>

namespace morvik::testing {
namespace {

// "<title>|<trailing texts joined by a space>" of each visible row of a statement.
QStringList statementRowsOf(const QWidget& screen) {
    QStringList rows;
    for (ListTile* tile : screen.findChildren<ListTile*>()) {
        // Visibility is judged relative to the screen, so tiles inside a hidden part are left out
        // whether or not the screen itself is on display.
        if (!tile->isVisibleTo(&screen)) continue;
        QStringList trailing;
        // The trailing widget may be a label itself or a container of labels, and findChildren
        // does not return the widget it is called on, so both forms need handling. A tile without
        // a trailing widget gives "title|".
        if (auto* label = qobject_cast<QLabel*>(tile->trailing()))
            trailing << label->text();
        else if (tile->trailing())
            for (QLabel* label : tile->trailing()->findChildren<QLabel*>())
                trailing << label->text();
        rows << tile->title() + u'|' + trailing.join(u' ');
    }
    return rows;
}

// Fixture for the statement views. Tests post to the ledger before calling open, so the first load
// already finds the figures.
class StatementsScreenTest : public LedgerScreenTest {
protected:
    FinancialStatementsScreen* open(const char* view) {
        return show(new FinancialStatementsScreen(env.container(), QString::fromLatin1(view)));
    }
    // Posts for school "A" in cash, which the tests see as a debit on 1000 Cash in Hand and a
    // credit on 4000 Fee Income.
    void postFee(const char* id, double rupees) {
        ASSERT_TRUE(env.systemLedger().postFeeCollection(QStringLiteral("A"), QString::fromLatin1(id),
                                                         Money::fromRupees(rupees), QStringLiteral("Cash"),
                                                         QStringLiteral("Fee payment ") + QString::fromLatin1(id)));
    }
    // One repository both builds the balanced lines and posts them. The false argument pays from
    // cash, not the bank: in the trial balance test 250.50 comes off account 1000.
    void postExpense(double rupees) {
        AccountingRepository ledger = env.systemLedger();
        ASSERT_TRUE(ledger.postJournal(JournalPosting{
            QStringLiteral("A"), env.ledgerClock.now(), QStringLiteral("Repairs"),
            ledger.engine().simpleExpenseLines(QStringLiteral("Repairs"), false, Money::fromRupees(rupees)),
            QStringLiteral("expense")}));
    }
    // Qt buttons take a single "&" as a shortcut marker, so a literal one is written "&&". Undoing
    // that lets tests compare with "P&L". The result is empty if no chip is checked.
    QString checkedChip(const FinancialStatementsScreen& screen) {
        for (QPushButton* chip : screen.chips())
            if (chip->isChecked()) return chip->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
        return QString();
    }
    LedgerScreenEnvironment env;
};

struct StatementsRouteCase {
    const char* view;
    const char* chip;
};

// Combines the screen fixture with a parameter, which is why it adds WithParamInterface instead of
// deriving from TestWithParam and inheriting the test base twice.
class StatementsInitialView : public StatementsScreenTest, public ::testing::WithParamInterface<StatementsRouteCase> {};

TEST_P(StatementsInitialView, SelectsTheChipOfTheRoute) {
    FinancialStatementsScreen* screen = open(GetParam().view);
    EXPECT_EQ(checkedChip(*screen), QString::fromLatin1(GetParam().chip));
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("Financial Statements")));
}

// A route name the screen does not know opens the profit and loss view instead of failing.
INSTANTIATE_TEST_SUITE_P(Cases, StatementsInitialView,
                         ::testing::Values(StatementsRouteCase{"statements", "P&L"},
                                           StatementsRouteCase{"trial-balance", "Trial Balance"},
                                           StatementsRouteCase{"ledgers-gl", "Ledger"},
                                           StatementsRouteCase{"anything-else", "P&L"}));

TEST_F(StatementsScreenTest, EachViewSaysWhenItHasNothingToShow) {
    // The school is removed before the screen opens, so the views never have figures from an
    // earlier load to fall back on.
    env.setSchool(std::nullopt);
    FinancialStatementsScreen* screen = open("statements");
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("Unavailable")));
    // Chips are picked by position, so reordering them breaks these clicks. The next check
    // confirms that 1 is the balance sheet.
    click(screen->chips()[1]);
    EXPECT_EQ(checkedChip(*screen), QStringLiteral("Balance Sheet"));
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("Unavailable")));
    click(screen->chips()[2]);
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("No balances")));
    click(screen->chips()[3]);
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("Select account")))
        << "without a school the account list is empty";
}

// Cash is debited 1,000 and credited 250.50, leaving a debit of 749.50. With the 250.50 of expense
// the debits come to 1,000.00, equal to the fee credit.
TEST_F(StatementsScreenTest, TheTrialBalanceShowsTotalsAndOneSideOfEachRow) {
    postFee("p1", 1000);
    postExpense(250.5);
    FinancialStatementsScreen* screen = open("trial-balance");
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("Total Dr \u20B91,000.00 \u00B7 Cr \u20B91,000.00")));
    const QStringList rows = statementRowsOf(*screen);
    // The exact list also shows that accounts without a balance get no row, although the ledger
    // has more accounts than these three.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1000 Cash in Hand|Dr \u20B9749.50"),
                                 QStringLiteral("4000 Fee Income|Cr \u20B91,000.00"),
                                 QStringLiteral("5300 General Expense|Dr \u20B9250.50")}));
    const QList<ListTile*> tiles = screen->findChildren<ListTile*>();
    // Stops the test here if no tile is found, since indexing an empty list is invalid.
    ASSERT_FALSE(tiles.isEmpty());
    EXPECT_EQ(tiles[0]->subtitle(), QStringLiteral("Asset"));
}

// Expenses exceed income: 1,000 - 1,500 = -500. The deficit is shown with a minus before the rupee
// sign, although the row's title has brackets.
TEST_F(StatementsScreenTest, ProfitAndLossWithItsTotalsAndADeficit) {
    postFee("p1", 1000);
    postExpense(1500);
    open("statements");
    const QStringList all = texts(shown());
    for (const char* heading : {"Income", "Expenses"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(heading))) << heading;
    EXPECT_EQ(statementRowsOf(shown()), (QStringList{QStringLiteral("4000 Fee Income|\u20B91,000.00"),
                                                     QStringLiteral("Total income|\u20B91,000.00"),
                                                     QStringLiteral("5300 General Expense|\u20B91,500.00"),
                                                     QStringLiteral("Total expenses|\u20B91,500.00"),
                                                     QStringLiteral("Net surplus / (deficit)|-\u20B9500.00")}));
}

// The opening balance of 300 has no matching entry elsewhere, so assets are 1,000 + 300 = 1,300
// while liabilities and equity make 0 + 1,000 = 1,000. The screen shows both totals as they are.
TEST_F(StatementsScreenTest, TheBalanceSheetAddsLiabilitiesAndEquityWithoutComparingThem) {
    postFee("p1", 1000);
    Account petty;
    petty.schoolId = QStringLiteral("A");
    petty.code = QStringLiteral("1020");
    petty.name = QStringLiteral("Petty Cash");
    petty.type = AccountType::asset;
    petty.openingBalance = Money::fromRupees(300);
    ASSERT_TRUE(env.systemLedger().saveAccount(petty));
    FinancialStatementsScreen* screen = open("statements");
    click(screen->chips()[1]);
    const QStringList rows = statementRowsOf(*screen);
    EXPECT_TRUE(rows.contains(QStringLiteral("Total Assets|\u20B91,300.00"))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Total Liabilities|\u20B90.00")));
    // No equity was posted directly; the 1,000 matches the surplus from the fee.
    EXPECT_TRUE(rows.contains(QStringLiteral("Total Equity|\u20B91,000.00")));
    EXPECT_EQ(rows.last(), QStringLiteral("Liabilities + Equity|\u20B91,000.00"));
    const QStringList all = texts(*screen);
    // indexOf on a string list matches whole texts, so "Assets" is not found inside "Total
    // Assets". A missing heading gives -1, and requiring assets >= 0 with a strict rise rules that
    // out for the three.
    const qsizetype assets = all.indexOf(QStringLiteral("Assets"));
    const qsizetype liabilities = all.indexOf(QStringLiteral("Liabilities"));
    const qsizetype equity = all.indexOf(QStringLiteral("Equity"));
    EXPECT_TRUE(assets >= 0 && assets < liabilities && liabilities < equity);
}

TEST_F(StatementsScreenTest, TheLedgerStartsOnTheFirstAccountOnceAndShowsTheChosenOnesMovements) {
    postFee("p1", 1000);
    FinancialStatementsScreen* screen = open("ledgers-gl");
    // Nothing was chosen yet, so opening the view has to select the first account by itself.
    ASSERT_EQ(screen->chosenAccount(), std::optional<QString>(QStringLiteral("1000")));
    QStringList rows = statementRowsOf(*screen);
    ASSERT_EQ(rows.size(), 1);
    // Only the two ends of the title are compared, leaving the voucher's running part free. The
    // trailing labels give the movement and then the balance after it.
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(" \u00B7 Jun 1, 2026|Dr \u20B91,000.00 Bal \u20B91,000.00")))
        << rows[0].toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("JV-202606-")));

    QComboBox* accounts = screen->findChild<LabelledChoice*>(QStringLiteral("ledgerAccount"))->comboBox();
    EXPECT_EQ(accounts->count(), 11);
    EXPECT_EQ(accounts->itemText(1), QStringLiteral("1010 Bank Account"));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
    // test emits it itself so that the screen sees a user's choice.
    accounts->setCurrentIndex(1);
    Q_EMIT accounts->activated(1);
    drainEvents();
    EXPECT_EQ(screen->chosenAccount(), std::optional<QString>(QStringLiteral("1010")));
    // The fee was taken in cash, so the bank account has nothing to list.
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("No movements")));

    // A fresh account list keeps the choice.
    env.container().invalidate(accountingAccountsProvider);
    drainEvents();
    EXPECT_EQ(screen->chosenAccount(), std::optional<QString>(QStringLiteral("1010")));

    // Losing the school while the view is open must replace the account's content with a message.
    env.setSchool(std::nullopt);
    drainEvents();
    EXPECT_TRUE(texts(*screen).contains(QStringLiteral("No school")));
}

// Fixture for the entry form. Its helpers find the widgets by object name, so renaming one in the
// screen makes the lookup return null here.
class ExpenseIncomeScreenTest : public LedgerScreenTest {
protected:
    ExpenseIncomeScreen* open(bool expense) { return show(new ExpenseIncomeScreen(env.container(), expense)); }
    // The amount is typed key by key, so whatever the field does with single keystrokes applies;
    // the other two values are set directly. Typing adds to existing text, so the amount should be
    // empty beforehand.
    void fill(const QString& amount, const QString& description, bool viaBank) {
        QTest::keyClicks(shown().findChild<MorvikTextField*>(QStringLiteral("entryAmount"))->lineEdit(), amount);
        shown().findChild<MorvikTextField*>(QStringLiteral("entryDescription"))->setText(description);
        shown().findChild<ToggleSwitch*>(QStringLiteral("entryViaBank"))->setChecked(viaBank);
    }
    void press() { click(shown().findChild<MorvikPrimaryButton*>(QStringLiteral("entryPost"))); }
    // Reads from the ledger and not from the screen, so a success message without a stored journal
    // is noticed.
    std::vector<JournalEntry> posted() { return env.systemLedger().listJournals(QStringLiteral("A")).value(); }
    LedgerScreenEnvironment env;
};

constexpr const char* entryAmountRefused = "Amount must be a number with at most two decimals";

// One submission of the form. A null narration marks a refused amount; the account codes and paise
// are then placeholders that no check reads.
struct EntryCase {
    const char* name;
    bool expense;
    const char* amount;
    const char* description;
    bool viaBank;
    const char* message;
    const char* narration;
    const char* debitCode;
    const char* creditCode;
    qint64 paise;
};

class ExpenseIncomePosting : public ExpenseIncomeScreenTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ExpenseIncomePosting, PostsTheTwoLinesOrRefusesTheAmount) {
    const EntryCase& c = GetParam();
    open(c.expense);
    EXPECT_TRUE(texts(shown()).contains(c.expense ? QStringLiteral("Expense Management")
                                                  : QStringLiteral("Income Management")));
    fill(QString::fromUtf8(c.amount), QString::fromUtf8(c.description), c.viaBank);
    press();
    EXPECT_EQ(snackBarText(shown()), QString::fromUtf8(c.message));
    const std::vector<JournalEntry> entries = posted();
    const auto* amount = shown().findChild<MorvikTextField*>(QStringLiteral("entryAmount"));
    // Refused input must leave the ledger empty and the typed amount in place, so that the user
    // can correct it. Returning here keeps the null narration away from the journal checks.
    if (!c.narration) {
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(amount->text(), QString::fromUtf8(c.amount)) << "the form keeps its entries";
        return;
    }
    ASSERT_EQ(entries.size(), 1u);
    const JournalEntry& entry = entries.front();
    EXPECT_EQ(entry.narration, QString::fromUtf8(c.narration));
    EXPECT_EQ(entry.sourceModule, c.expense ? QStringLiteral("expense") : QStringLiteral("income"));
    // The entry names the module it came from but has no source id, because it was typed in and
    // not made from another record.
    EXPECT_FALSE(entry.sourceId);
    ASSERT_EQ(entry.lines.size(), 2u);
    // The debit line comes first. An expense debits 5300 and credits cash (1000) or bank (1010);
    // income debits cash or bank and credits 4100.
    EXPECT_EQ(entry.lines[0].accountCode, QString::fromLatin1(c.debitCode));
    EXPECT_EQ(entry.lines[0].debit, Money::fromPaise(c.paise));
    EXPECT_EQ(entry.lines[1].accountCode, QString::fromLatin1(c.creditCode));
    EXPECT_EQ(entry.lines[1].credit, Money::fromPaise(c.paise));
    // After a successful post the two texts are cleared, while the bank switch stays as set for
    // the next entry.
    EXPECT_EQ(amount->text(), QString());
    EXPECT_EQ(shown().findChild<MorvikTextField*>(QStringLiteral("entryDescription"))->text(), QString());
    EXPECT_EQ(shown().findChild<ToggleSwitch*>(QStringLiteral("entryViaBank"))->isChecked(), c.viaBank)
        << "the switch keeps its position";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpenseIncomePosting,
    ::testing::Values(
        EntryCase{"income via bank, blank description", false, "250", "   ", true, "Income posted", "Income", "1010",
                  "4100", 25000},
        EntryCase{"expense in cash", true, "120.5", " Chalk ", false, "Expense posted", "Chalk", "5300", "1000", 12050},
        EntryCase{"expense via bank", true, "99", "", true, "Expense posted", "Expense", "5300", "1010", 9900},
        EntryCase{"zero", true, "0", "x", false, "Enter a valid amount", nullptr, "", "", 0},
        EntryCase{"negative", false, "-5", "x", false, "Enter a valid amount", nullptr, "", "", 0},
        EntryCase{"letters", false, "abc", "x", false, entryAmountRefused, nullptr, "", "", 0},
        EntryCase{"not a finite number", true, "inf", "x", false, entryAmountRefused, nullptr, "", "", 0},
        EntryCase{"a third decimal", true, "100.005", "x", false, entryAmountRefused, nullptr, "", "", 0},
        EntryCase{"an exponent", false, "1e9", "x", false, entryAmountRefused, nullptr, "", "", 0},
        EntryCase{"empty", true, "", "x", false, entryAmountRefused, nullptr, "", "", 0},
        EntryCase{"two decimals and spaces", false, " 100.05 ", "Fees", false, "Income posted", "Fees", "1000", "4100",
                  10005}));

TEST_F(ExpenseIncomeScreenTest, APostReloadsTheBooksAndStatementShown) {
    // Both providers are watched before the post and the cash book is read while empty. A post
    // that failed to refresh them would leave the old values for the checks below.
    const Subscription cash = env.container().watch(accountingCashBookProvider, [](const auto&) {});
    const Subscription statement = env.container().watch(accountingIncomeStatementProvider, [](const auto&) {});
    EXPECT_TRUE(env.container().read(accountingCashBookProvider).value().empty());
    open(false);
    fill(QStringLiteral("400"), QStringLiteral("Donation"), false);
    press();
    // Lets the reloads started by the post finish before the providers are read again.
    drainEvents();
    EXPECT_EQ(env.container().read(accountingCashBookProvider).value().size(), 1u);
    EXPECT_EQ(env.container().read(accountingIncomeStatementProvider).value()->totalIncome, Money::fromRupees(400));
}

TEST_F(ExpenseIncomeScreenTest, WithoutASchoolSubmitDoesNothing) {
    env.setSchool(std::nullopt);
    open(true);
    fill(QStringLiteral("100"), QStringLiteral("x"), false);
    press();
    EXPECT_EQ(snackBarText(shown()), QString());
    // Counts the raw collection because listing journals needs a school. With no message and no
    // document, the submission had no visible effect.
    EXPECT_EQ(env.documents().collection(collections::finJournalEntries).get()->size(), 0);
}

TEST(ExpenseIncomePermission, AUserWhoMayNotManageTheLedgerIsRefused) {
    // Builds its own environment because the fixtures use the default one, and this test needs a
    // user with the teacher role.
    LedgerScreenEnvironment env(QStringLiteral("A"), UserRole::teacher);
    ScopedAnimations animations(false);
    ExpenseIncomeScreen screen(env.container(), true);
    screen.resize(800, 600);
    screen.show();
    screen.findChild<MorvikTextField*>(QStringLiteral("entryAmount"))->setText(QStringLiteral("100"));
    // Calls submit directly, so the refusal does not depend on the button being disabled or
    // hidden.
    screen.submit();
    const SnackBar* bar = SnackBar::of(*screen.window());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), QStringLiteral("Permission denied: accountingManage"));
    // The refusal has to stop the posting as well as show a message.
    EXPECT_EQ(env.documents().collection(collections::finJournalEntries).get()->size(), 0);
}

} // namespace
} // namespace morvik::testing
