/*
 * Drives the single-entry income and expense screen as a user would and checks both what it shows
 * and what it stores. Helpers put documents straight into the collection or fill the add dialog,
 * then let pending events run so that the live list catches up before labels and rows are read.
 * Parameterised fixtures cover the card layout by width and the dialog's checks by input. The
 * remaining tests cover the states without a list: a failed stream, no school and nobody signed
 * in, as well as a user without the permission to write.
 */
#include "app/features/accounting/presentation/accounting_dashboard_screen.h"

#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/labelled_choice.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "document_database/memory_document_database.h"
#include "ledger_screen_fixture.h"
#include "app/features/accounting/data/accounting_collections.h"

#include <QtWidgets/QComboBox>

namespace morvik::testing {
namespace {

class SingleEntryScreenTest : public LedgerScreenTest {
protected:
    // Passing no value gives a signed-in user without a school, which a derived fixture uses.
    explicit SingleEntryScreenTest(std::optional<QString> school = QStringLiteral("A")) : env(std::move(school)) {}

    AccountingDashboardScreen* open(int width = 1000) {
        return show(new AccountingDashboardScreen(env.container()), width);
    }
    // Writes past the dialog, so a test can choose the date, the school and amounts freely.
    // Draining events afterwards lets an open screen receive the change. A failed assertion leaves
    // only this helper, not the calling test.
    void put(const char* id, const char* type, double amount, const char* description, const QDateTime& date,
             const char* school = "A") {
        ASSERT_TRUE(env.documents()
                        .collection(collections::accountingTransactions)
                        .doc(QString::fromLatin1(id))
                        .set(DocumentMap{{"schoolId", school},
                                         {"type", type},
                                         {"category", "General"},
                                         {"amount", amount},
                                         {"description", description},
                                         {"date", Timestamp::fromDateTime(date)},
                                         {"createdBy", "acc-1"}}));
        drainEvents();
    }
    // A missing label gives an empty string, so the comparison in the test fails with a message
    // instead of crashing.
    QString figure(const char* name) {
        auto* label = shown().findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Hidden tiles are left out. The order is that of the child search, which the tests compare
    // with the expected order of the list.
    std::vector<ListTile*> rows() {
        std::vector<ListTile*> found;
        for (ListTile* tile : shown().findChildren<ListTile*>())
            if (tile->isVisibleTo(&shown())) found.push_back(tile);
        return found;
    }
    // Gives the widget now in the content slot if it is of the asked type, and null if another
    // state is showing, so asserting on it also checks which state the screen is in.
    template <class State> State* state() {
        auto* slot = shown().findChild<ContentSlot*>();
        return slot ? qobject_cast<State*>(slot->content()) : nullptr;
    }
    // Opens the add dialog and fills it.
    FormDialog* fillDialog(const QString& type, const QString& category, const QString& amount,
                           const QString& description) {
        static_cast<AccountingDashboardScreen&>(shown()).startAdd();
        auto* dialog = openDialog<FormDialog>();
        if (!dialog) return nullptr;
        if (!type.isEmpty())
            dialog->findChild<LabelledChoice*>(QStringLiteral("singleEntryType"))->comboBox()->setCurrentText(type);
        if (!category.isEmpty())
            dialog->findChild<LabelledChoice*>(QStringLiteral("singleEntryCategory"))
                ->comboBox()
                ->setCurrentText(category);
        QTest::keyClicks(dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryAmountField"))->lineEdit(),
                         amount);
        dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryDescription"))->setText(description);
        return dialog;
    }
    std::vector<DocumentSnapshot> stored() {
        return env.documents().collection(collections::accountingTransactions).get()->documents();
    }

    LedgerScreenEnvironment env;
    const QDateTime day{QDate(2026, 12, 3), QTime(10, 0)};
};

// Income is 1500 - 1000 = 500, expense is 200 and the net is 300; the entry of school B counts
// nowhere. The refund is 60 seconds later than the plumber on the same day, so the order also
// proves that the time, not just the date, is compared.
TEST_F(SingleEntryScreenTest, TotalsOfIncomeAgainstEverythingElseAndTheRowsNewestFirst) {
    put("t1", "Expense", 200, "Plumber", day);
    put("t2", "Income", 1500, "Fete", day.addDays(1));
    put("t3", "Income", -1000, "Fete refund", day.addSecs(60));
    put("other", "Income", 99999, "Elsewhere", day, "B");
    open();
    EXPECT_EQ(figure("singleEntryTotalIncome"), QStringLiteral("\u20B9500.00"));
    EXPECT_EQ(figure("singleEntryTotalExpense"), QStringLiteral("\u20B9200.00"));
    EXPECT_EQ(figure("singleEntryNet"), QStringLiteral("\u20B9300.00"));
    const std::vector<ListTile*> shownRows = rows();
    ASSERT_EQ(shownRows.size(), 3u);
    EXPECT_EQ(shownRows[0]->title(), QStringLiteral("Fete"));
    EXPECT_EQ(shownRows[0]->subtitle(), QStringLiteral("General \u2022 Dec 04, 2026"));
    EXPECT_EQ(static_cast<QLabel*>(shownRows[0]->trailing())->text(), QStringLiteral("+ \u20B91,500.00"));
    EXPECT_EQ(shownRows[0]->leading()->objectName(), QStringLiteral("singleEntryIncomeMark"));
    EXPECT_EQ(shownRows[0]->leading()->accessibleName(), QStringLiteral("arrow_downward"));
    EXPECT_EQ(shownRows[1]->title(), QStringLiteral("Fete refund"));
    // The leading sign follows the type and the amount keeps its own, so a negative income shows
    // both.
    EXPECT_EQ(static_cast<QLabel*>(shownRows[1]->trailing())->text(), QStringLiteral("+ -\u20B91,000.00"));
    EXPECT_EQ(shownRows[2]->title(), QStringLiteral("Plumber"));
    EXPECT_EQ(shownRows[2]->subtitle(), QStringLiteral("General \u2022 Dec 03, 2026"));
    EXPECT_EQ(static_cast<QLabel*>(shownRows[2]->trailing())->text(), QStringLiteral("- \u20B9200.00"));
    EXPECT_EQ(shownRows[2]->leading()->accessibleName(), QStringLiteral("arrow_upward"));

    // Expense becomes 200 + 600 = 800, and 500 - 800 gives -300 without reopening the screen.
    put("t4", "Expense", 600, "Roof", day);
    EXPECT_EQ(figure("singleEntryNet"), QStringLiteral("-\u20B9300.00")) << "the live list follows a change";
}

TEST_F(SingleEntryScreenTest, AnEmptyBookSaysSoAndItsButtonOpensTheDialog) {
    open();
    const QList<ErpEmptyState*> empty = shown().findChildren<ErpEmptyState*>();
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0]->title(), QStringLiteral("No transactions"));
    EXPECT_EQ(empty[0]->message(), QStringLiteral("Add income or expense to get started."));
    EXPECT_EQ(figure("singleEntryNet"), QStringLiteral("\u20B90.00"));
    auto* button = qobject_cast<QPushButton*>(empty[0]->actionWidget());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Add Transaction"));
    click(button);
    auto* dialog = openDialog<FormDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), QStringLiteral("Add Transaction"));
    // The dialog is closed so that it does not stay open past the end of the test.
    dialog->reject();
}

struct SingleEntryCardsCase {
    int width;
    bool oneRow;
};

class SingleEntryCards : public SingleEntryScreenTest, public ::testing::WithParamInterface<SingleEntryCardsCase> {};

TEST_P(SingleEntryCards, ShareOneRowAbove600AndWrapCentredAtOrBelow) {
    // The padding on both sides is added so that the cards, not the screen, get exactly the width
    // of the case. The assertion on the width below guards this, as the 600 limit applies to the
    // cards.
    open(GetParam().width + 2 * AccountingDashboardScreen::padding);
    auto* figures = shown().findChild<SingleEntryFigureCards*>();
    ASSERT_TRUE(figures);
    ASSERT_EQ(figures->width(), GetParam().width);
    const std::vector<QWidget*>& cards = figures->cards();
    ASSERT_EQ(cards.size(), 3u);
    if (GetParam().oneRow) {
        EXPECT_EQ(cards[0]->y(), cards[2]->y());
        EXPECT_EQ(cards[0]->width(), cards[2]->width());
        EXPECT_EQ(cards[0]->x(), 0);
        // The right edge of a rectangle in Qt is x + width - 1, so a row filling 601 pixels ends
        // at 600. The next check accepts 598 or more, which leaves room for pixels lost when the
        // width is divided.
        EXPECT_LE(cards[2]->geometry().right(), figures->width());
        EXPECT_GE(cards[2]->geometry().right(), figures->width() - 3) << "the row takes the whole width";
    } else {
        EXPECT_EQ(cards[0]->y(), cards[1]->y());
        EXPECT_GT(cards[2]->y(), cards[1]->y()) << "the third card wraps";
        const int leftRoom = cards[2]->x();
        // The extra 1 makes up for the inclusive right edge: in 600 pixels, a card at 200 that is
        // 200 wide ends at 399, leaving 600 - 399 - 1 = 200 on the right, equal to the left.
        const int rightRoom = figures->width() - cards[2]->geometry().right() - 1;
        // An odd remainder cannot be split evenly, hence the one pixel of tolerance.
        EXPECT_LE(std::abs(leftRoom - rightRoom), 1) << "a wrapped row is centred";
        EXPECT_GE(figures->height(), cards[2]->geometry().bottom()) << "the wrapped cards are not cut";
    }
}

// 600 and 601 sit on either side of the limit; 420 and 900 check that the layout holds further
// away from it.
INSTANTIATE_TEST_SUITE_P(Widths, SingleEntryCards,
                         ::testing::Values(SingleEntryCardsCase{600, false}, SingleEntryCardsCase{601, true},
                                           SingleEntryCardsCase{900, true}, SingleEntryCardsCase{420, false}));

constexpr const char* singleEntryAmountRefused = "Amount must be a number with at most two decimals";

// One input and the message it must bring. The last field stands for a refusal as a whole: the
// dialog remains open and nothing is stored, whereas an accepted entry closes it and stores one
// document.
struct SingleEntryAddCase {
    const char* name;
    const char* amount;
    const char* description;
    const char* message;
    bool stays;
};

class SingleEntryAddDialog : public SingleEntryScreenTest, public ::testing::WithParamInterface<SingleEntryAddCase> {};

TEST_P(SingleEntryAddDialog, ChecksWhatWasTyped) {
    const SingleEntryAddCase& c = GetParam();
    open();
    FormDialog* dialog =
        fillDialog(QString(), QString(), QString::fromUtf8(c.amount), QString::fromUtf8(c.description));
    ASSERT_TRUE(dialog);
    click(dialog->button(QStringLiteral("Save")));
    EXPECT_EQ(snackBarText(shown()), QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(openDialog<FormDialog>() != nullptr, c.stays) << c.name;
    EXPECT_EQ(stored().size(), c.stays ? 0u : 1u) << c.name;
    if (openDialog<FormDialog>()) openDialog<FormDialog>()->reject();
}

// The required check tests for emptiness without trimming, so three spaces pass as a description.
// The amount has to be plain digits with an optional minus and at most two decimals; 1e9 and +5
// are refused although a general number parser could read them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleEntryAddDialog,
    ::testing::Values(SingleEntryAddCase{"no amount", "", "Books", "Amount and description are required", true},
                      SingleEntryAddCase{"no description", "10", "", "Amount and description are required", true},
                      SingleEntryAddCase{"letters", "ten", "Books", singleEntryAmountRefused, true},
                      SingleEntryAddCase{"a third decimal", "100.005", "Books", singleEntryAmountRefused, true},
                      SingleEntryAddCase{"an exponent", "1e9", "Books", singleEntryAmountRefused, true},
                      SingleEntryAddCase{"a plus sign", "+5", "Books", singleEntryAmountRefused, true},
                      SingleEntryAddCase{"a negative is accepted", "-5", "Books", "Transaction Added", false},
                      SingleEntryAddCase{"zero is accepted", "0", "Books", "Transaction Added", false},
                      SingleEntryAddCase{"spaces only are a description", "12.5", "   ", "Transaction Added", false}));

// The description keeps its spaces and the amount its sign, while school, author and date come
// from the session and the clock rather than from the dialog.
TEST_F(SingleEntryScreenTest, SavedEntriesAreStoredAsTypedAndTheChoicesAreKept) {
    open();
    FormDialog* dialog = fillDialog(QStringLiteral("Expense"), QStringLiteral("Utilities"), QStringLiteral("-75.25"),
                                    QStringLiteral(" Power "));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<LabelledChoice*>(QStringLiteral("singleEntryCategory"))->comboBox()->count(), 5);
    click(dialog->button(QStringLiteral("Save")));
    ASSERT_EQ(stored().size(), 1u);
    const DocumentSnapshot entry = stored().front();
    EXPECT_EQ(entry.get(QStringLiteral("schoolId")), DocumentValue(QStringLiteral("A")));
    EXPECT_EQ(entry.get(QStringLiteral("type")), DocumentValue(QStringLiteral("Expense")));
    EXPECT_EQ(entry.get(QStringLiteral("category")), DocumentValue(QStringLiteral("Utilities")));
    // -75.25 has an exact binary form, so comparing the stored double for equality is sound.
    EXPECT_EQ(entry.get(QStringLiteral("amount")), DocumentValue(-75.25));
    EXPECT_EQ(entry.get(QStringLiteral("description")), DocumentValue(QStringLiteral(" Power ")));
    EXPECT_EQ(entry.get(QStringLiteral("date")), DocumentValue(Timestamp::fromDateTime(env.ledgerClock.now())));
    EXPECT_EQ(entry.get(QStringLiteral("createdBy")), DocumentValue(QStringLiteral("acc-1")));
    drainEvents();
    // The amount is added with its sign, so a negative expense lowers the expense total.
    EXPECT_EQ(figure("singleEntryTotalExpense"), QStringLiteral("-\u20B975.25"));

    // Opening the dialog again after a save must bring back the last type and category but an
    // empty amount, so that several similar entries can be made in a row without repeating a
    // figure.
    static_cast<AccountingDashboardScreen&>(shown()).startAdd();
    dialog = openDialog<FormDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<LabelledChoice*>(QStringLiteral("singleEntryType"))->comboBox()->currentText(),
              QStringLiteral("Expense"));
    EXPECT_EQ(dialog->findChild<LabelledChoice*>(QStringLiteral("singleEntryCategory"))->comboBox()->currentText(),
              QStringLiteral("Utilities"));
    EXPECT_EQ(dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryAmountField"))->text(), QString());
    dialog->reject();
}

TEST_F(SingleEntryScreenTest, AStreamErrorShowsTheErrorViewAndRetrySubscribesAfresh) {
    auto memory = std::dynamic_pointer_cast<MemoryDocumentDatabase>(env.documents().backend());
    ASSERT_TRUE(memory);
    put("t1", "Income", 500, "Fete", day);
    // Comes after the entry is stored and before the screen opens: the write needs a reachable
    // database, and the screen's first subscription has to be the one that fails.
    memory->setUnreachable(true);
    AccountingDashboardScreen* screen = open();
    auto* error = state<ErpAsyncError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->title(), QStringLiteral("Network error"));

    memory->setUnreachable(false);
    click(buttonLabelled(*error, QStringLiteral("Retry")));
    // The count shows that a retry was requested, and the total below shows that the new
    // subscription delivered the stored entry.
    EXPECT_EQ(screen->retryCount(), 1);
    EXPECT_EQ(figure("singleEntryTotalIncome"), QStringLiteral("\u20B9500.00"));
    // Qt matches shortcuts against the active window, so the screen is activated before the key is
    // sent.
    QApplication::setActiveWindow(screen);
    QTest::keyClick(screen, Qt::Key_F5);
    drainEvents();
    EXPECT_EQ(screen->retryCount(), 2) << "F5 refreshes the list";
}

class SingleEntryWithoutSchool : public SingleEntryScreenTest {
protected:
    SingleEntryWithoutSchool() : SingleEntryScreenTest(std::nullopt) {}
};

// Without a school the dialog still opens and can be filled; the refusal comes on Save. It stays
// open afterwards, so the test has to close it.
TEST_F(SingleEntryWithoutSchool, SaysSoAndAddingRecordsNothing) {
    AccountingDashboardScreen* screen = open();
    auto* empty = state<ErpEmptyState>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title(), QStringLiteral("No school assigned"));
    EXPECT_EQ(empty->message(), QStringLiteral("Your account is not linked to a school. Contact Super Admin."));
    click(buttonLabelled(*empty, QStringLiteral("Retry")));
    EXPECT_EQ(screen->retryCount(), 1);

    click(buttonLabelled(shown(), QStringLiteral("Add Transaction")));
    FormDialog* dialog = openDialog<FormDialog>();
    ASSERT_TRUE(dialog);
    dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryAmountField"))->setText(QStringLiteral("10"));
    dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryDescription"))->setText(QStringLiteral("x"));
    click(dialog->button(QStringLiteral("Save")));
    EXPECT_EQ(snackBarText(shown()), QStringLiteral("No school assigned to your account"));
    EXPECT_TRUE(stored().empty());
    dialog->reject();
}

TEST_F(SingleEntryScreenTest, NobodySignedInNeedsAuthentication) {
    // Signing out comes before the screen is opened, and the events are drained so that the screen
    // starts from the signed-out state.
    env.auth().signOut();
    drainEvents();
    AccountingDashboardScreen* screen = open();
    auto* error = state<ErpAsyncError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->title(), QStringLiteral("Authentication required"));
    EXPECT_EQ(error->message(), QStringLiteral("Not signed in"));
    click(buttonLabelled(*error, QStringLiteral("Retry")));
    EXPECT_EQ(screen->retryCount(), 1);
}

// Needs a teacher instead of the fixture's user, so it builds its own environment and screen
// without the fixture's helpers. The environment is declared first and therefore outlives the
// screen that uses its container.
TEST(SingleEntryPermission, AUserWhoMayNotManageTheAccountsIsRefusedTheWrite) {
    LedgerScreenEnvironment env(QStringLiteral("A"), UserRole::teacher);
    ScopedAnimations animations(false);
    AccountingDashboardScreen screen(env.container());
    screen.resize(900, 700);
    screen.show();
    drainEvents();
    screen.startAdd();
    auto* dialog = qobject_cast<FormDialog*>(QApplication::activeModalWidget());
    // The active modal widget may be missing or of another type, so the visible top-level windows
    // are searched as a second way to find the dialog.
    if (!dialog)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* open = qobject_cast<FormDialog*>(top); open && open->isVisible()) dialog = open;
    ASSERT_TRUE(dialog);
    dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryAmountField"))->setText(QStringLiteral("10"));
    dialog->findChild<MorvikTextField*>(QStringLiteral("singleEntryDescription"))->setText(QStringLiteral("x"));
    QTest::mouseClick(dialog->button(QStringLiteral("Save")), Qt::LeftButton);
    drainEvents();
    // The message bar is looked up on the screen's window, not on the dialog that is still open in
    // front of it.
    const SnackBar* bar = SnackBar::of(*screen.window());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->message(), QStringLiteral("Failed to add transaction: Permission denied: accountingManage"));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays";
    // The message alone would not prove that the write was stopped, so the collection is counted
    // as well.
    EXPECT_EQ(env.documents().collection(collections::accountingTransactions).get()->size(), 0);
    dialog->reject();
}

} // namespace
} // namespace morvik::testing
