/*
 * Gives the library's screen tests a running library area to click through, with the database
 * behind it. The fixture builds a container whose providers are overridden, opens a router on an
 * idle page and shows the window; screens then reach the store through a repository wrapper that
 * can run a hook or fail list reads. Tests put records straight into the store, call `reopen` so
 * that a page reads them, act on the page, and read the stored documents back. Repository,
 * container and test share one manual clock, so moving it changes what the next action sees.
 */
#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_repository_impl.h"
#include "app/features/library/presentation/library_providers.h"
#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/shell/routes/dashboard_areas.h"
#include "library_fixtures.h"
#include "morvik/platform/clock.h"
#include "app/features/library/data/library_collections.h"
#include "app/features/staff/data/staff_collections.h"
#include "app/features/staff/data/staff_dto.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/teachers/data/teacher_collections.h"
#include "app/features/teachers/data/teacher_dto.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtWidgets/QPushButton>

#include <functional>
#include <optional>

// Header only: the library's screen tests share it.
namespace morvik::testing {

inline const QString libraryScreensSchool = QStringLiteral("school-a");

// The real repository, with a step run inside each call (where work on the event loop would be) and the
// list reads made to fail when a test says so.
class HookedLibraryRepository final : public LibraryRepository {
public:
    HookedLibraryRepository(DocumentDatabase documents, const Clock& clock) : real_(std::move(documents), clock) {}

    FailureOr<std::vector<Book>> getBooks(const QString& schoolId) override {
        // The failure is checked before the hook, so a read that is told to fail neither runs
        // `inside` nor reaches the database.
        if (bookReadFailure) return *bookReadFailure;
        return hooked(&LibraryRepository::getBooks, schoolId);
    }
    FailureOr<std::optional<std::vector<Book>>>
    getBooksPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) override {
        if (bookReadFailure) return *bookReadFailure;
        // Paged and member reads take more than one argument, which `hooked` cannot forward, so
        // they repeat its two steps by hand: hook first, then the real call.
        if (inside) inside();
        return real_.getBooksPage(schoolId, afterId, limit);
    }
    FailureOr<std::optional<Book>> getBookById(const QString& bookId) override {
        return hooked(&LibraryRepository::getBookById, bookId);
    }
    FailureOr<void> saveBook(const Book& book) override { return hooked(&LibraryRepository::saveBook, book); }
    FailureOr<QString> addBook(const Book& book) override { return hooked(&LibraryRepository::addBook, book); }
    FailureOr<std::vector<BookTransaction>> getTransactions(const QString& schoolId) override {
        if (loanReadFailure) return *loanReadFailure;
        return hooked(&LibraryRepository::getTransactions, schoolId);
    }
    FailureOr<std::vector<BookTransaction>> getMemberTransactions(const QString& schoolId,
                                                                  const QString& memberId) override {
        if (loanReadFailure) return *loanReadFailure;
        if (inside) inside();
        return real_.getMemberTransactions(schoolId, memberId);
    }
    FailureOr<std::optional<std::vector<BookTransaction>>>
    getTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) override {
        if (loanReadFailure) return *loanReadFailure;
        if (inside) inside();
        return real_.getTransactionsPage(schoolId, afterId, limit);
    }
    FailureOr<void> issueBook(const BookTransaction& loan) override {
        return hooked(&LibraryRepository::issueBook, loan);
    }
    FailureOr<QString> issueBookUnderFreeId(const BookTransaction& loan) override {
        return hooked(&LibraryRepository::issueBookUnderFreeId, loan);
    }
    FailureOr<void> returnBook(const BookTransaction& loan) override {
        return hooked(&LibraryRepository::returnBook, loan);
    }

    // Runs before each forwarded call, and one user action may make several, so a hook that should
    // act once must guard itself. When empty it is skipped, since calling an empty `std::function`
    // throws.
    std::function<void()> inside;
    // Once set, it fails both the whole and the paged book reads until the test resets it;
    // `getBookById` still works.
    std::optional<Failure> bookReadFailure;
    // The same for the three loan list reads; issuing and returning still go through.
    std::optional<Failure> loanReadFailure;

private:
    // Takes a pointer to a member of the interface with a single const reference argument. The
    // call through it is virtual and is made on `real_`, so it lands in the real implementation
    // and does not come back into this wrapper.
    template <class Result, class Argument>
    Result hooked(Result (LibraryRepository::*call)(const Argument&), const Argument& argument) {
        if (inside) inside();
        return (real_.*call)(argument);
    }

    LibraryRepositoryImpl real_;
};

// The library's area of the program (its routes as the shell builds them, and an idle page outside it) for a librarian
// of school A, on the in-memory database under the application's access rules, with the real workflow service and
// ledger posting; the clock stands on 1 June 2026 at 09:00 until a test moves it.
class LibraryScreens : public RuledDocuments, public RoutedScreens {
public:
    // Base classes are built in the order they are declared, so the documents exist before
    // `asSignedInUser()` is evaluated for the routed screens.
    explicit LibraryScreens(QString startAt = QStringLiteral("/idle"),
                            std::optional<AppUser> user = AppUser{.uid = QStringLiteral("lib-1"),
                                                                  .role = UserRole::librarian,
                                                                  .schoolId = libraryScreensSchool})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        // `deskClock` has its initial value before this body runs, so it can be handed to the
        // repository here and to the container below.
        repository = std::make_shared<HookedLibraryRepository>(*asSignedInUser(), deskClock);
        // The school is fixed whatever `user` is passed, so a test with another user still opens
        // the pages of school A.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&deskClock),
               libraryRepositoryProvider.overrideWithValue(std::shared_ptr<LibraryRepository>(repository)),
               effectiveSchoolIdProvider.overrideWith(
                   [](Ref&) -> std::optional<QString> { return libraryScreensSchool; }),
               appRouterProvider.overrideWith([startAt](Ref& ref) {
                   // `startAt` is captured by value because the router is built when its provider
                   // is read, not where this lambda is written.
                   return std::make_shared<AppRouter>(
                       std::vector<Route>{libraryArea(ref.container()), locationLabelRoute(QStringLiteral("/idle"))},
                       AppRouter::Redirect{}, startAt);
               })});
        showWindow();
        // Lets the work queued by the first page finish, so a test starts from a settled window.
        drainEvents();
    }

    void storeBook(const Book& book) {
        // In these helpers a failed ASSERT marks the test as failed but returns from the helper
        // alone; the test body carries on.
        ASSERT_TRUE(service().collection(collections::libraryBooks).doc(book.id).set(bookToDocument(book)));
    }
    void storeStudent(const Student& student) {
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    void storeTeacher(const Teacher& teacher) {
        DocumentMap data = teacherToDocument(teacher);
        // The school is set on the converted document, so the record belongs to school A whatever
        // the conversion wrote.
        data.set("schoolId", libraryScreensSchool);
        ASSERT_TRUE(service().collection(collections::teachers).doc(teacher.id).set(data));
    }
    void storeStaff(const Staff& staff) {
        DocumentMap data = staffToDocument(staff);
        data.set("schoolId", libraryScreensSchool);
        ASSERT_TRUE(service().collection(collections::staff).doc(staff.id).set(data));
    }
    void storeLoan(const BookTransaction& loan) {
        ASSERT_TRUE(
            service().collection(collections::libraryTransactions).doc(loan.id).set(bookTransactionToDocument(loan)));
    }
    // The stored documents of a collection, past the rules.
    std::vector<DocumentSnapshot> stored(const QString& collection) {
        auto snapshot = service().collection(collection).get();
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
        // read yields an empty list, yet the test still fails, so a check for "nothing stored"
        // cannot pass by mistake.
        EXPECT_TRUE(snapshot);
        return snapshot ? std::vector<DocumentSnapshot>(snapshot->begin(), snapshot->end())
                        : std::vector<DocumentSnapshot>();
    }
    std::optional<Book> storedBook(const QString& id) {
        auto snapshot = service().collection(collections::libraryBooks).doc(id).get();
        // A failed read, a missing document and one that cannot be parsed all give nullopt,
        // without marking the test as failed.
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        auto book = bookFromDocument(*snapshot);
        return book ? std::optional<Book>(*book) : std::nullopt;
    }
    std::optional<BookTransaction> storedLoan(const QString& id) {
        auto snapshot = service().collection(collections::libraryTransactions).doc(id).get();
        if (!snapshot || !snapshot->exists()) return std::nullopt;
        auto loan = bookTransactionFromDocument(*snapshot);
        return loan ? std::optional<BookTransaction>(*loan) : std::nullopt;
    }
    // Opens `location` with its lists read afresh: the pages before it are gone, and their lists with them.
    void reopen(const QString& location) {
        go(QStringLiteral("/idle"));
        go(location);
    }

    // Setting this moves the time for the repository and for whatever reads `clockProvider`.
    ManualClock deskClock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    // The same object the screens get from `libraryRepositoryProvider`, so a hook or failure set
    // here takes effect on their next call.
    std::shared_ptr<HookedLibraryRepository> repository;
};

// The button named `text` in a built row of `list`, or null.
inline QPushButton* rowButton(const LazyRowList& list, int row, const QString& text) {
    // A row without a widget gives null, so callers must check the result. The text must match
    // exactly.
    QWidget* shown = list.rowWidget(row);
    if (!shown) return nullptr;
    for (QPushButton* button : shown->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

} // namespace morvik::testing
