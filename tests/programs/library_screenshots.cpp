// Renders the library screens to PNG files, for a person to look at.
// Usage: library_screenshots <output folder>
//   library_<screen>_<theme>_<width>.png, in the light and dark themes at 1000 and 600 pixels wide, over a
//   small school's catalogue and loans: the workflow desk with the banner of an issue and its open loans,
//   the catalogue searched for "rao", the book form refusing a price of "12x", and the dashboard.
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/features/library/data/library_record_json.h"
#include "app/features/library/presentation/library_book_form_screen.h"
#include "app/features/library/presentation/library_books_screen.h"
#include "app/features/library/presentation/library_workflow_screen.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/features/library/data/library_collections.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/screenshots.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <cstdio>
#include <functional>

using namespace morvik;
using morvik::testing::drainEvents;
using morvik::testing::saveScreenshot;

namespace {

// Seeds an in-memory store with five books and three loans, then opens the library screens through
// a router and saves each in four combinations of width and theme. main builds one
// LibraryScreenshotEnvironment and calls shootScreen with a location and a callback that fills in
// the opened page. The captured widget is the window itself. The store lives through all the
// calls, so loans issued by the workflow callback are there for the screens that follow.
const QString shotSchool = QStringLiteral("A");

// The day must be one of June's 30. addLoan also passes the issue day plus 14, so a loan issued
// after the 16th would get an invalid due date.
QDateTime shotTime(int day, int hour = 10) {
    return QDateTime(QDate(2026, 6, day), QTime(hour, 0));
}

// A librarian of school A on 20 June 2026 at the library's screens, over a rule-less in-memory cloud.
class LibraryScreenshotEnvironment : public morvik::testing::RoutedScreens {
public:
    LibraryScreenshotEnvironment()
        : RoutedScreens(AppUser{.uid = QStringLiteral("lib-1"),
                                .firstName = QStringLiteral("Kavya"),
                                .role = UserRole::librarian,
                                .schoolId = shotSchool}) {
        // Done in the body because the clock member is not yet constructed while the base class
        // is. The school is fixed to the one written into the records.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock),
               effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return shotSchool; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   return std::make_shared<AppRouter>(
                       std::vector<Route>{libraryArea(ref.container()),
                                          morvik::testing::locationLabelRoute(QStringLiteral("/idle"))},
                       AppRouter::Redirect{}, QStringLiteral("/idle"));
               })});
    }

    // Total and available copies are given separately and not checked against the loans, so the
    // caller keeps them in step. Books go into a top-level collection and carry their school in a
    // field. The price is the same for all, 29,900 paise or 299 rupees.
    void addBook(const char* id, const char* title, const char* author, const char* accession, int copies,
                 int available) {
        Book book{.id = QString::fromUtf8(id),
                  .schoolId = shotSchool,
                  .title = QString::fromUtf8(title),
                  .accessionNumber = QString::fromUtf8(accession),
                  .category = QStringLiteral("Fiction"),
                  .author = QString::fromUtf8(author),
                  .language = QStringLiteral("English"),
                  .purchaseDate = PreciseDateTime(shotTime(1)),
                  .price = Money::fromPaise(29'900),
                  .quantity = copies,
                  .availableCopies = available,
                  .status = QStringLiteral("Available"),
                  .createdAt = PreciseDateTime(shotTime(1)),
                  .updatedAt = PreciseDateTime(shotTime(1))};
        (void)documents().collection(collections::libraryBooks).doc(book.id).set(bookToDocument(book));
    }
    // The optional return day decides the status: absent means still issued, present means
    // returned. A fine above zero is recorded as unpaid, while no fine counts as paid. The book's
    // available copies are left alone.
    void addLoan(const char* id, const char* bookId, const char* title, const char* member, int issuedOn,
                 std::optional<int> returnedOn = std::nullopt, qint64 finePaise = 0) {
        BookTransaction loan{.id = QString::fromUtf8(id),
                             .schoolId = shotSchool,
                             .bookId = QString::fromUtf8(bookId),
                             .bookTitle = QString::fromUtf8(title),
                             .memberId = QString::fromUtf8(member),
                             .memberType = QStringLiteral("Student"),
                             .issueDate = PreciseDateTime(shotTime(issuedOn)),
                             .dueDate = PreciseDateTime(shotTime(issuedOn + 14)),
                             .issuedBy = QStringLiteral("lib-1"),
                             .status = returnedOn ? loanStatusReturned : loanStatusIssued,
                             .fineAmount = Money::fromPaise(finePaise),
                             .fineStatus = finePaise > 0 ? fineStatusUnpaid : fineStatusPaid,
                             .createdAt = PreciseDateTime(shotTime(issuedOn)),
                             .updatedAt = PreciseDateTime(shotTime(issuedOn))};
        // Set only for a returned loan, so an open one keeps the field's default.
        if (returnedOn) loan.returnDate = PreciseDateTime(shotTime(*returnedOn));
        (void)documents()
            .collection(collections::libraryTransactions)
            .doc(loan.id)
            .set(bookTransactionToDocument(loan));
    }

    // Today for the screens. It decides which seeded loans count as overdue, so moving it changes
    // the pictures.
    ManualClock clock{shotTime(20)};
};

// Each screen at each width and theme: the page opened afresh, `arrange` run on it, then the shot.
bool shootScreen(LibraryScreenshotEnvironment& env, const QDir& out, const QString& name, const QString& location,
                 const std::function<void(QWidget&)>& arrange) {
    bool ok = true;
    for (const int width : {1000, 600}) {
        for (const bool dark : {false, true}) {
            // The theme comes before the window so that the widgets are created with it, and the
            // size before the page so that the page is laid out at the width being shot.
            AppThemeApplier::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
            RouterPageStack window(env.container().read(appRouterProvider));
            window.resize(width, 900);
            window.show();
            // A detour that makes the following go() a change of location even when the router is
            // still there from the previous shot. Each image then starts from a new page.
            env.go(QStringLiteral("/idle"));
            env.go(location);
            // Gives up the screen's remaining images, while main goes on to the next screen.
            if (!window.currentPage()) return false;
            arrange(*window.currentPage());
            drainEvents();
            // Produces names such as library_catalogue_light_1000.png. One failed save is
            // remembered in the result but does not stop the others.
            ok &= saveScreenshot(
                window,
                out.filePath(QStringLiteral("library_%1_%2_%3.png").arg(name, dark ? "dark" : "light").arg(width)));
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<QDir> out = morvik::testing::screenshotFolder(argc, argv);
    // The folder is dereferenced in each call below, so the program must stop here when there is
    // none.
    if (!out) return 2;

    LibraryScreenshotEnvironment env;
    // The counts agree with the loans below: b-101 and b-102 each have one copy out, and the other
    // three are complete.
    env.addBook("b-101", "The Guide", "R. K. Narayan", "ACC-101", 3, 2);
    env.addBook("b-102", "Train to Pakistan", "Khushwant Singh", "ACC-102", 2, 1);
    env.addBook("b-103", "The Namesake", "Jhumpa Lahiri", "ACC-103", 4, 4);
    env.addBook("b-104", "Rao's Atlas of India", "S. Rao", "ACC-104", 1, 1);
    env.addBook("b-105", "Wings of Fire", "A. P. J. Abdul Kalam", "ACC-105", 5, 5);
    // With a 14-day term and today at 20 June, the first loan fell due on the 17th and is overdue,
    // while the second is due on the 24th. The third was due on the 15th and came back on the
    // 18th, three days late, with a fine of 1500 paise or 15 rupees.
    env.addLoan("t-201", "b-101", "The Guide", "ST-1042", 3);
    env.addLoan("t-202", "b-102", "Train to Pakistan", "ST-1108", 10);
    env.addLoan("t-203", "b-101", "The Guide", "ST-0991", 1, 18, 1500);

    bool ok = true;
    // The counter lives in the lambda, which is stored once and called four times, so it keeps its
    // value between shots. The five copies of b-105 are enough for the four issues.
    ok &=
        shootScreen(env, *out, QStringLiteral("workflow"), QStringLiteral("/dashboard/library/workflow"),
                    [shot = 0](QWidget& page) mutable {
                        auto* desk = qobject_cast<LibraryWorkflowScreen*>(&page);
                        if (!desk) return;
                        // Each shot issues a copy of its own to a member of its own.
                        desk->bookIdField()->setText(QStringLiteral("b-105"));
                        // Padded to two digits, the counter gives ST-1201 to ST-1204. A repeated
                        // member would already hold this book from an earlier shot.
                        desk->memberIdField()->setText(QStringLiteral("ST-12%1").arg(++shot, 2, 10, QLatin1Char('0')));
                        desk->issueButton()->click();
                    });
    // The search text is in lower case while b-104 has the word capitalised in both title and
    // author, and no other seeded book contains it.
    ok &= shootScreen(env, *out, QStringLiteral("catalogue"), QStringLiteral("/dashboard/library/books"),
                      [](QWidget& page) {
                          if (auto* books = qobject_cast<LibraryBooksScreen*>(&page))
                              books->searchField()->setText(QStringLiteral("rao"));
                      });
    // The accession number follows the last seeded one, ACC-105, and is not taken, so the price is
    // the entry that draws the refusal.
    ok &= shootScreen(env, *out, QStringLiteral("book_form"), QStringLiteral("/dashboard/library/books/new"),
                      [](QWidget& page) {
                          auto* form = qobject_cast<LibraryBookFormScreen*>(&page);
                          if (!form) return;
                          form->titleField()->setText(QStringLiteral("Malgudi Days"));
                          form->accessionField()->setText(QStringLiteral("ACC-106"));
                          form->authorField()->setText(QStringLiteral("R. K. Narayan"));
                          form->priceField()->setText(QStringLiteral("12x"));
                          form->saveButton()->click();
                      });
    // Comes last, so its figures are read after the workflow shots have issued their loans. The
    // page needs no input.
    ok &= shootScreen(env, *out, QStringLiteral("dashboard"), QStringLiteral("/dashboard/library"), [](QWidget&) {});
    // Returns 1 if any screen failed to open or save, although the images that did succeed remain
    // in the folder.
    return ok ? 0 : 1;
}
