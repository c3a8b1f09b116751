#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/library/data/library_workflow_service.h"
#include "app/features/library/domain/library_repository.h"
#include "app/core/state/list_page_steps.h"

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

// The library's repository over the program's document database; null while none is open.
extern const Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider;

// The books of the working school (the school in effect, else the user's, else the empty text); empty
// without a read while nobody is signed in, the read's error when it fails. Not sorted or filtered. A
// list of more than one page is read a page per turn of the event loop, loading until it is whole.
// Saving needs "libraryIssue" or "libraryManage"; "Not authenticated" while signed out, before any change.
class BooksNotifier final : public Notifier<AsyncValue<std::vector<Book>>> {
public:
    // Stores the book under the working school and reads the list again (its failure is the state's).
    FailureOr<void> saveBook(const Book& book);
    // As `saveBook` for a new book with a clock-made id: never over another book (the repository's `addBook`).
    FailureOr<void> addBook(const Book& book);

protected:
    AsyncValue<std::vector<Book>> build(Ref& ref) override;

private:
    FailureOr<void> store(const Book& book,
                          const std::function<FailureOr<void>(LibraryRepository&, const Book&)>& write);

    ListPageSteps<Book> steps_;
};
extern const NotifierProvider<BooksNotifier> booksProvider;

// The loans of the working school, open and returned, as `booksProvider`. An issue or a return reads
// the books again too.
class TransactionsNotifier final : public Notifier<AsyncValue<std::vector<BookTransaction>>> {
public:
    // The loan goes under the working school.
    FailureOr<void> issueBook(const BookTransaction& loan);
    // The loan goes as given; the working school is the list's.
    FailureOr<void> returnBook(const BookTransaction& loan);

protected:
    AsyncValue<std::vector<BookTransaction>> build(Ref& ref) override;

private:
    FailureOr<void> circulate(const BookTransaction& loan, bool placeInSchool,
                              const std::function<FailureOr<void>(LibraryRepository&, const BookTransaction&)>& step);

    ListPageSteps<BookTransaction> steps_;
};
extern const NotifierProvider<TransactionsNotifier> transactionsProvider;

// The circulation service of the signed-in desk, over the real ledger posting service.
extern const Provider<std::shared_ptr<LibraryWorkflowService>> libraryWorkflowServiceProvider;

} // namespace morvik
