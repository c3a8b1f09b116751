// Renders the general ledger's hub, the balance sheet and the single-entry book to PNG files, for a
// person to look at.
// Usage: accounting_screenshots <output folder>
//   accounting_hub_<theme>.png: the hub with its financial snapshot and the ten tiles;
//   accounting_balance_sheet_<theme>.png: the balance sheet after fees, a payroll run and expenses;
//   accounting_book_<theme>_<width>.png: the single-entry book at 1000 (cards in one row) and 560
//   (cards wrapped) pixels wide;
// in the light and dark themes.
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/accounting/data/single_entry_book.h"
#include "app/features/accounting/presentation/accounting_dashboard_screen.h"
#include "app/features/accounting/presentation/accounting_hub_screen.h"
#include "app/features/accounting/presentation/financial_statements_screen.h"

#include "app/features/accounting/ledger_screen_fixture.h"
#include "support/event_loop.h"
#include "support/screenshots.h"
#include "app/features/accounting/data/accounting_collections.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>

using namespace morvik;
using morvik::testing::LedgerScreenEnvironment;
using morvik::testing::saveScreenshot;

namespace {

// Posts two fee collections, a payroll run and an expense. Fees come to 125000 + 184250.5 =
// 309250.5 rupees, against 96000 of payroll and 18400 of electricity. Returns false if any posting
// failed.
bool fillLedger(LedgerScreenEnvironment& env) {
    AccountingRepository ledger = env.systemLedger();
    const QString school = QStringLiteral("A");
    // The &= operator does not short-circuit, so later postings are still tried after one fails.
    bool ok = true;
    ok &= ledger
              .postFeeCollection(school, QStringLiteral("p1"), Money::fromRupees(125000), QStringLiteral("Cash"),
                                 QStringLiteral("Fee payment p1"))
              .hasValue();
    ok &= ledger
              .postFeeCollection(school, QStringLiteral("p2"), Money::fromRupees(184250.5), QStringLiteral("UPI"),
                                 QStringLiteral("Fee payment p2"))
              .hasValue();
    ok &= ledger.postPayrollRun(school, QStringLiteral("run-5"), 5, 2026, Money::fromRupees(96000)).hasValue();
    // A plain expense has no posting method of its own here: the engine builds the journal lines,
    // and the entry is dated by the fixture's clock.
    ok &= ledger
              .postJournal(JournalPosting{
                  school, env.ledgerClock.now(), QStringLiteral("Electricity"),
                  ledger.engine().simpleExpenseLines(QStringLiteral("Electricity"), true, Money::fromRupees(18400)),
                  QStringLiteral("expense")})
              .hasValue();
    return ok;
}

// Writes the book's entries as raw documents into the collection, so the field names and value
// types must match what the book reads. Income adds up to 46500 and expenses to 42800.5, which
// leaves 3699.5.
bool fillBook(LedgerScreenEnvironment& env) {
    struct Entry {
        const char* type;
        const char* category;
        double amount;
        const char* description;
        // Subtracted from the fixture's clock, so 9 dates the entry nine days before its current
        // time.
        int daysAgo;
    };
    const Entry entries[] = {{"Income", "Events", 45000, "Annual day tickets", 1},
                             {"Expense", "Maintenance", 12500.5, "Roof repair", 2},
                             {"Expense", "Utilities", 8300, "Water and power", 4},
                             {"Income", "General", 1500, "Library donation", 6},
                             {"Expense", "Salary", 22000, "Visiting coach", 9}};
    bool ok = true;
    for (const Entry& entry : entries) {
        ok &= env.documents()
                  .collection(collections::accountingTransactions)
                  .add(DocumentMap{{"schoolId", "A"},
                                   {"type", entry.type},
                                   {"category", entry.category},
                                   {"amount", entry.amount},
                                   {"description", entry.description},
                                   {"date", Timestamp::fromDateTime(env.ledgerClock.now().addDays(-entry.daysAgo))},
                                   {"createdBy", "acc-1"}})
                  .hasValue();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before any widget is created. It also removes the options Qt itself knows from
    // argc and argv, so the folder is looked for only afterwards.
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: accounting_screenshots <output folder>\n");
        return 2;
    }
    // Command line arguments arrive in the system's local encoding, which need not be UTF-8.
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders too, and an existing folder is no error.
    QDir().mkpath(out.path());
    // Turned off before any screen is built, so that a picture does not catch an animation
    // halfway.
    AnimationPolicy::setEnabled(false);

    LedgerScreenEnvironment env;
    // The book is filled only if the ledger succeeded, and no picture is taken from partly filled
    // data.
    if (!fillLedger(env) || !fillBook(env)) {
        std::fprintf(stderr, "could not fill the ledger\n");
        return 1;
    }
    bool ok = true;
    // Takes ownership of the screen and deletes it on return, so callers pass a fresh pointer and
    // must not use it afterwards.
    const auto shoot = [&](QWidget* screen, int width, int height, const QString& name) {
        std::unique_ptr<QWidget> shown(screen);
        shown->resize(width, height);
        shown->show();
        // Lets pending layout, paint and other queued work run before the picture is taken.
        morvik::testing::drainEvents();
        // A failed save is remembered but does not stop the remaining pictures.
        ok &= saveScreenshot(*shown, out.filePath(name));
    };
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Applied before the screens of this round are constructed, so they start out in the right
        // theme.
        AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        shoot(new AccountingHubScreen(env.container()), 1000, 760, QStringLiteral("accounting_hub_%1.png").arg(theme));
        auto* statements = new FinancialStatementsScreen(env.container(), QStringLiteral("statements"));
        // The view has to be chosen before shoot, which deletes the screen.
        statements->setView(FinancialStatementsScreen::View::balanceSheet);
        shoot(statements, 1000, 760, QStringLiteral("accounting_balance_sheet_%1.png").arg(theme));
        // With the hub and the balance sheet, these two widths make four pictures per theme, eight
        // in all.
        for (const int width : {1000, 560})
            shoot(new AccountingDashboardScreen(env.container()), width, 760,
                  QStringLiteral("accounting_book_%1_%2.png").arg(theme).arg(width));
    }
    // Exit code 1 covers a failed save as well as failed filling, while 2 is kept for a missing
    // argument.
    return ok ? 0 : 1;
}
