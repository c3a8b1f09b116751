// The library's catalogue and loan reads against the embedded SQLite cloud, in one run: the workflow's
// catalogue search over 20,000 books (its longest page step the counter "longest step ms"), the repository's
// read of those books and of 20,000 loans, each beside a plain query of the same documents that decodes every
// document and nothing more, and one keystroke into the catalogue screen over the 20,000 loaded books (its
// filter and its list redrawn), whose longest turn of the event loop is the counter "longest turn ms" (and
// the longest turn of its reading the books a page per turn, "longest load turn ms"); the same keystroke into
// the student portal's library page over those books, beside the plain query of the books; and each click of
// the circulation desk over them ("Search catalog", "Inventory", "Overdue reminders", "Issue"), whose longest
// turn from the click until the desk is done is the counter "longest turn ms". Each cloud is read once before
// it is measured, so that every measure finds it equally warm.
#include "bench/bench_main.h"

#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/library/data/library_workflow_service.h"
#include "app/features/library/presentation/library_books_screen.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/features/library/presentation/library_workflow_screen.h"
#include "app/features/portals/presentation/shared/portal_list.h"
#include "app/features/portals/presentation/student/student_portal_library_screen.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "morvik/platform/clock.h"
#include "app/features/library/data/library_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString benchSchool = QStringLiteral("school-1");
constexpr int benchRecords = 20'000;

PreciseDateTime benchTime(int minutes) {
    return PreciseDateTime(QDateTime(QDate(2025, 4, 1), QTime(9, 0)).addSecs(60LL * minutes));
}

Book benchBook(int n) {
    Book book;
    book.id = QStringLiteral("b%1").arg(n, 6, 10, QLatin1Char('0'));
    book.schoolId = benchSchool;
    book.title = QStringLiteral("Title %1 of the %2 shelf").arg(n).arg(n % 7 == 0 ? "jungle" : "river");
    book.accessionNumber = QStringLiteral("ACC-%1").arg(n);
    book.isbn = QStringLiteral("978-%1").arg(n, 9, 10, QLatin1Char('0'));
    book.category = QStringLiteral("Category %1").arg(n % 40);
    book.author = QStringLiteral("Author %1").arg(n % 900);
    book.publisher = QStringLiteral("Publisher %1").arg(n % 60);
    book.language = QStringLiteral("English");
    book.rackNumber = QStringLiteral("R-%1").arg(n % 50);
    book.shelfNumber = QStringLiteral("S-%1").arg(n % 20);
    book.purchaseDate = benchTime(n);
    book.price = Money::fromPaise(15'000 + n % 1000);
    book.quantity = 3;
    book.availableCopies = n % 4;
    book.status = QStringLiteral("Available");
    book.createdAt = benchTime(n);
    book.updatedAt = benchTime(n);
    return book;
}

BookTransaction benchLoan(int n) {
    BookTransaction loan;
    loan.id = QStringLiteral("t%1").arg(n, 6, 10, QLatin1Char('0'));
    loan.schoolId = benchSchool;
    loan.bookId = QStringLiteral("b%1").arg(n, 6, 10, QLatin1Char('0'));
    loan.bookTitle = QStringLiteral("Title %1").arg(n);
    loan.memberId = QStringLiteral("st-%1").arg(n % 3000);
    loan.memberType = QStringLiteral("Student");
    loan.issueDate = benchTime(n);
    loan.dueDate = benchTime(n + 14 * 24 * 60);
    if (n % 2 == 0) loan.returnDate = benchTime(n + 10 * 24 * 60);
    loan.issuedBy = QStringLiteral("lib-1");
    loan.status = n % 2 == 0 ? loanStatusReturned : loanStatusIssued;
    loan.fineStatus = fineStatusPaid;
    loan.createdAt = benchTime(n);
    loan.updatedAt = benchTime(n);
    return loan;
}

// The catalogue and the loans of one school in a fresh embedded cloud, made once.
struct LibraryCloud {
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::shared_ptr<LibraryRepositoryImpl> repository;

    LibraryCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        const auto flush = [&](bool always) {
            if (batch.size() == 0 || (!always && batch.size() < maxWritesPerCommit)) return;
            if (!batch.commit()) std::abort();
            batch = db->batch();
        };
        for (int n = 0; n < benchRecords; ++n) {
            batch.set(db->collection(collections::libraryBooks).doc(benchBook(n).id), bookToDocument(benchBook(n)));
            flush(false);
        }
        for (int n = 0; n < benchRecords; ++n) {
            batch.set(db->collection(collections::libraryTransactions).doc(benchLoan(n).id),
                      bookTransactionToDocument(benchLoan(n)));
            flush(false);
        }
        flush(true);
        repository = std::make_shared<LibraryRepositoryImpl>(*db, Clock::system());
        // A member's loans are read by a query on their member: the store indexes that field from its first
        // query on (once in a store's life, about 160 ms over these loans), which is made here.
        if (!repository->getBooks(benchSchool) || !repository->getTransactions(benchSchool) ||
            !repository->getMemberTransactions(benchSchool, QStringLiteral("st-1")))
            std::abort();
    }
};

LibraryCloud& libraryCloud() {
    static LibraryCloud cloud;
    return cloud;
}

void reportRecords(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * benchRecords);
}

void LibraryWorkflowSearch(benchmark::State& state) {
    LibraryCloud& cloud = libraryCloud();
    LibraryWorkflowService workflow(LibraryWorkflowService::Sources{
        *cloud.db, cloud.repository, nullptr, nullptr, {}, &Clock::system(), [] { return newUuidV4(); }});
    qint64 longest = 0;
    for (auto _ : state) {
        LibraryPagedRun<std::vector<Book>> run = workflow.search(QStringLiteral("  JUNGLE "), benchSchool);
        for (bool over = false; !over;) {
            QElapsedTimer step;
            step.start();
            over = run.step();
            longest = std::max(longest, step.nsecsElapsed());
        }
        auto found = run.result();
        if (!found || found->size() != (benchRecords + 6) / 7) state.SkipWithError("unexpected search");
        benchmark::DoNotOptimize(found);
    }
    state.counters["longest step ms"] = double(longest) / 1e6;
    reportRecords(state);
}
BENCHMARK(LibraryWorkflowSearch)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void LibraryGetBooks(benchmark::State& state) {
    LibraryCloud& cloud = libraryCloud();
    for (auto _ : state) {
        auto books = cloud.repository->getBooks(benchSchool);
        if (!books || books->size() != benchRecords) state.SkipWithError("unexpected books");
        benchmark::DoNotOptimize(books);
    }
    reportRecords(state);
}
BENCHMARK(LibraryGetBooks)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void LibraryGetTransactions(benchmark::State& state) {
    LibraryCloud& cloud = libraryCloud();
    for (auto _ : state) {
        auto loans = cloud.repository->getTransactions(benchSchool);
        if (!loans || loans->size() != benchRecords) state.SkipWithError("unexpected loans");
        benchmark::DoNotOptimize(loans);
    }
    reportRecords(state);
}
BENCHMARK(LibraryGetTransactions)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same school's documents of one collection queried and each decoded.
void plainQuery(benchmark::State& state, const QString& collection) {
    const DocumentDatabase& db = *libraryCloud().db;
    for (auto _ : state) {
        auto snapshot = db.collection(collection).whereEqualTo(QStringLiteral("schoolId"), benchSchool).get();
        if (!snapshot || snapshot->size() != benchRecords) state.SkipWithError("unexpected query");
        qsizetype fields = 0;
        for (const DocumentSnapshot& document : *snapshot)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
    reportRecords(state);
}

void PlainBooksQuery(benchmark::State& state) {
    plainQuery(state, collections::libraryBooks);
}
BENCHMARK(PlainBooksQuery)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void PlainLoansQuery(benchmark::State& state) {
    plainQuery(state, collections::libraryTransactions);
}
BENCHMARK(PlainLoansQuery)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// A container of `user` of the bench school over the bench cloud.
std::unique_ptr<ProviderContainer> libraryBenchContainer(LibraryCloud& cloud, const AppUser& user) {
    return std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
        documentDatabaseProvider.overrideWithValue(cloud.db),
        signedInUserProvider.overrideWithValue(std::optional<AppUser>(user)),
        effectiveSchoolIdProvider.overrideWithValue(std::optional<QString>(benchSchool)),
        tenantSessionProvider.overrideWithValue(TenantSession{}),
        clockProvider.overrideWithValue(&Clock::system()),
    });
}

// Shows `screen` and lets it read the books a page per turn; gives the longest of those turns.
qint64 showAndLoadBooks(QWidget& screen, ProviderContainer& container, qint64 buildTurn) {
    QElapsedTimer loadTurn;
    loadTurn.start();
    screen.resize(1000, 700);
    screen.show();
    qint64 longest = buildTurn + loadTurn.nsecsElapsed();
    while (container.read(booksProvider).isLoading()) {
        loadTurn.start();
        QApplication::processEvents();
        longest = std::max(longest, loadTurn.nsecsElapsed());
    }
    return longest;
}

// One screen's keystroke: each iteration types one letter into an empty search (a seventh of the titles
// hold it) and times that keystroke's turn of the event loop, painting included; clearing the search
// again is not timed.
template <class Screen, class Shown>
void searchKeystroke(benchmark::State& state, Screen& screen, qint64 longestLoad, Shown shown) {
    if (shown(screen) != std::size_t(benchRecords)) std::abort();
    qint64 longest = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        QElapsedTimer turn;
        turn.start();
        screen.searchField()->setText(QStringLiteral("j"));
        screen.repaint();
        QApplication::processEvents();
        longest = std::max(longest, turn.nsecsElapsed());
        state.PauseTiming();
        matches = shown(screen);
        screen.searchField()->setText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (matches != std::size_t((benchRecords + 6) / 7)) state.SkipWithError("unexpected matches");
    state.counters["longest turn ms"] = double(longest) / 1e6;
    state.counters["longest load turn ms"] = double(longestLoad) / 1e6;
    reportRecords(state);
}

// The catalogue screen over the 20,000 loaded books. It opens on the first page and reads the rest a page
// per turn: the longest of those turns is the counter "longest load turn ms".
void CatalogueScreenKeystroke(benchmark::State& state) {
    LibraryCloud& cloud = libraryCloud();
    const auto container = libraryBenchContainer(
        cloud, AppUser{.uid = QStringLiteral("lib-1"), .role = UserRole::librarian, .schoolId = benchSchool});
    QElapsedTimer build;
    build.start();
    LibraryBooksScreen screen(*container);
    const qint64 longestLoad = showAndLoadBooks(screen, *container, build.nsecsElapsed());
    searchKeystroke(state, screen, longestLoad,
                    [](const LibraryBooksScreen& shown) { return shown.shownBooks().size(); });
}
BENCHMARK(CatalogueScreenKeystroke)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// The student portal's library page over the same 20,000 books, for a student of the school.
void StudentLibraryPageKeystroke(benchmark::State& state) {
    LibraryCloud& cloud = libraryCloud();
    const auto container = libraryBenchContainer(
        cloud, AppUser{.uid = QStringLiteral("st-1"), .role = UserRole::student, .schoolId = benchSchool});
    QElapsedTimer build;
    build.start();
    StudentPortalLibraryScreen screen(*container);
    const qint64 longestLoad = showAndLoadBooks(screen, *container, build.nsecsElapsed());
    searchKeystroke(state, screen, longestLoad,
                    [](const StudentPortalLibraryScreen& shown) { return shown.shownBooks().size(); });
}
BENCHMARK(StudentLibraryPageKeystroke)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

enum class DeskClick { search, inventory, reminders, issue };

// One click of the circulation desk over the 20,000 books and loans, a librarian's: each iteration
// fills the fields the click needs, clicks and turns the event loop until the desk is done (no action
// running, the loans read again, the stock line shown), timing every turn from the click on. An issue
// takes a copy of another three-copy book each time, for another member.
void LibraryDeskClick(benchmark::State& state) {
    const auto click = DeskClick(state.range(0));
    LibraryCloud& cloud = libraryCloud();
    const auto container = libraryBenchContainer(
        cloud, AppUser{.uid = QStringLiteral("lib-1"), .role = UserRole::librarian, .schoolId = benchSchool});
    LibraryWorkflowScreen screen(*container);
    screen.resize(1000, 700);
    screen.show();
    const auto settled = [&] {
        return !screen.isBusy() && !container->read(transactionsProvider).isLoading() &&
               (click != DeskClick::inventory || screen.stockLine()->isVisible());
    };
    while (container->read(transactionsProvider).isLoading())
        QApplication::processEvents();
    qint64 longest = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.stockLine()->setVisible(false);
        screen.queryField()->setText(QStringLiteral("jungle"));
        screen.memberIdField()->setText(QStringLiteral("desk-%1").arg(round));
        screen.bookIdField()->setText(benchBook(4 * round + 3).id);
        ++round;
        QPushButton* button = click == DeskClick::search      ? screen.searchButton()
                              : click == DeskClick::inventory ? screen.inventoryButton()
                              : click == DeskClick::reminders ? screen.remindersButton()
                                                              : screen.issueButton();
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        button->click();
        longest = std::max(longest, turn.nsecsElapsed());
        while (!settled()) {
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
    }
    const QString shown = screen.message().value_or(QString());
    const bool expected = click == DeskClick::search      ? screen.searchResults().size() == (benchRecords + 6) / 7
                          : click == DeskClick::inventory ? screen.stockLine()->text().startsWith("Titles 20000")
                          : click == DeskClick::reminders ? shown == QStringLiteral("Sent 25 overdue notices")
                                                          : shown.startsWith(QStringLiteral("Issued "));
    if (!expected) state.SkipWithError("unexpected desk result");
    state.counters["longest turn ms"] = double(longest) / 1e6;
    reportRecords(state);
}
BENCHMARK(LibraryDeskClick)
    ->ArgName("search0_inventory1_reminders2_issue3")
    ->DenseRange(0, 3)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks<QApplication>(argc, argv);
}
