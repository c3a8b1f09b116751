#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/library/data/library_page_pass.h"
#include "app/features/library/domain/library_engine.h"
#include "app/features/library/domain/library_repository.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class AccountingPostingService;
class AuditLogger;
class Clock;

// Who is at the library desk: the signed-in user and the school in effect for them.
struct LibraryActor {
    AppUser user;
    QString schoolId;
};

// The library's circulation with its rules: each operation reads through the repository, decides with
// the engine, writes, leaves an audit entry of module "library" and, for returns and overdue loans,
// tells the member in an in-app notification. Every change needs "libraryIssue" or "libraryManage"
// ("Permission denied: libraryIssue" otherwise, nothing written); a book or loan of another school is
// not found. Audit entries, notifications and the fine's ledger posting never change a result. The reads
// over the whole catalogue or all the loans (search, stock, reminders) go a page per step, for a caller
// on the event loop to take a step per turn; the others read only the records they need.
class LibraryWorkflowService {
public:
    struct Sources {
        DocumentDatabase documents;
        std::shared_ptr<LibraryRepository> repository;
        // May be null: nothing is audited then.
        std::shared_ptr<AuditLogger> audit;
        // May be null: no fine is posted then.
        std::shared_ptr<AccountingPostingService> posting;
        // Read at each call; none when nobody is signed in.
        std::function<std::optional<LibraryActor>()> actor;
        const Clock* clock = nullptr;
        std::function<QString()> newId;
    };

    // The most overdue loans one reminder run tells.
    static constexpr std::size_t remindersPerRun = 25;

    explicit LibraryWorkflowService(Sources sources);

    // The member's open loans are counted against their limit, read by member.
    FailureOr<BookTransaction> issueValidated(const QString& bookId, const QString& memberId, const QString& memberType,
                                              const QString& schoolId);
    // The loan as stored after the return, its fine collected at the desk ("Paid"); the fine is posted
    // to the ledger as cash received without waiting for it.
    FailureOr<BookTransaction> returnValidated(const BookTransaction& loan);
    // The loan update and its `library_renewals` document are written together or not at all.
    FailureOr<BookTransaction> renew(const BookTransaction& loan);
    FailureOr<LibraryReservation> reserve(const QString& bookId, const QString& memberId, const QString& memberType,
                                          const QString& schoolId);
    // The number of members told of an overdue loan: the first 25 in the store's order, a notification
    // that fails counted too. The loans are read only until 25 are found; the notices go in the last step.
    LibraryPagedRun<qint64> sendOverdueReminders(const QString& schoolId);
    // The school's books that hold the query in one of their texts, in the store's order.
    LibraryPagedRun<std::vector<Book>> search(const QString& query, const QString& schoolId);
    LibraryPagedRun<LibraryStockSummary> inventory(const QString& schoolId);
    // The book as stored now, "Book not found" when it is not of the school.
    FailureOr<Book> book(const QString& bookId, const QString& schoolId) const;

private:
    FailureOr<std::optional<LibraryActor>> deskActor() const;
    LibraryPagePass<Book>::ReadPage bookPages(const QString& schoolId) const;
    FailureOr<void> loanOfDesk(const LibraryActor& actor, const BookTransaction& loan) const;
    FailureOr<qint64> renewalCount(const BookTransaction& loan) const;
    FailureOr<void> notifyMember(const BookTransaction& loan, const QString& title, const QString& message,
                                 const QString& priority) const;
    void log(const std::optional<LibraryActor>& actor, const QString& action, const QString& details) const;

    Sources sources_;
    LibraryEngine engine_;
};

} // namespace morvik
