/*
 * Runs the library desk's operations: each checks the actor's permission where it changes
 * something, reads what the rules need, lets the engine decide and then writes. Issues and returns
 * are stored through the repository, renewals and reservations directly in the database. Audit
 * entries, notices and fine postings come after the main write has succeeded, and their results
 * are dropped. Work over whole collections is handed back as a run whose steps and result share
 * state through shared pointers, so nothing is read until the caller takes the first step.
 */
#include "app/features/library/data/library_workflow_service.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/money_text.h"
#include "app/features/accounting/data/accounting_posting_service.h"
#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_registers.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/library/data/library_collections.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace morvik {

namespace {

const QString libraryAuditModule = QStringLiteral("library");
const QString libraryPriorityHigh = QStringLiteral("High");
const QString libraryPriorityNormal = QStringLiteral("Normal");

// Has the same text as the register's failure, so a caller cannot tell a missing record from one
// of another school.
Failure libraryBookNotFound() {
    return NotFoundFailure(QStringLiteral("Book not found"));
}

Failure libraryLoanNotFound() {
    return NotFoundFailure(QStringLiteral("Transaction not found"));
}

// "2026-06-15 09:00:00.000", three more digits when there are microseconds.
QString libraryDueText(const PreciseDateTime& due) {
    QString text = due.dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Padded to three digits so it reads as a continuation of the milliseconds: 123 ms and 7 extra
    // microseconds give ".123007".
    if (due.extraMicroseconds != 0) text += QStringLiteral("%1").arg(due.extraMicroseconds, 3, 10, QLatin1Char('0'));
    return text;
}

// A run refused before its first read: over at its first step.
template <class T> LibraryPagedRun<T> libraryRefusedRun(Failure failure) {
    return {[] { return true; }, [failure] { return FailureOr<T>(failure); }};
}

// The answer of a run whose result is asked for before its last step.
Failure libraryRunUnfinished() {
    return GenericFailure(QStringLiteral("The operation has not finished"));
}

// The local calendar day, so a due time late in the evening UTC can show the next day's date.
QString libraryDayText(const PreciseDateTime& time) {
    return time.dateTime.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The engine is built from `sources_`, as the parameter has been moved from by then, so `sources_`
// must stay declared before `engine_`. Without a clock the system's is used; a clock passed in
// must outlive the service.
LibraryWorkflowService::LibraryWorkflowService(Sources sources)
    : sources_(std::move(sources)), engine_(sources_.clock ? *sources_.clock : Clock::system()) {}

// Callers dereference the actor as soon as this succeeds. They rely on the permission check
// refusing an absent user, so that check must stay ahead of the return.
FailureOr<std::optional<LibraryActor>> LibraryWorkflowService::deskActor() const {
    std::optional<LibraryActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    const std::optional<AppUser> user = actor ? std::optional<AppUser>(actor->user) : std::nullopt;
    if (auto allowed = requirePermission(user, {AppPermission::libraryIssue, AppPermission::libraryManage}); !allowed)
        return allowed.failure();
    return actor;
}

// The repository's lookup by id reaches every school's books when no school is in effect, so the
// school is compared here as well.
FailureOr<Book> LibraryWorkflowService::book(const QString& bookId, const QString& schoolId) const {
    auto book = sources_.repository->getBookById(bookId);
    if (!book) return book.failure();
    if (!*book || (*book)->schoolId != schoolId) return libraryBookNotFound();
    return **book;
}

// A loan of another school than the desk's is not found.
FailureOr<void> LibraryWorkflowService::loanOfDesk(const LibraryActor& actor, const BookTransaction& loan) const {
    if (loan.schoolId != actor.schoolId) return libraryLoanNotFound();
    return {};
}

// Goes from permission to book, to the member's loans, to the engine's rules, and only then builds
// and stores the loan. The early checks give the desk a precise reason; the repository repeats the
// ones on copies and id inside its transaction, where they are binding.
FailureOr<BookTransaction> LibraryWorkflowService::issueValidated(const QString& bookId, const QString& memberId,
                                                                  const QString& memberType, const QString& schoolId) {
    auto actor = deskActor();
    if (!actor) return actor.failure();
    auto stored = book(bookId, schoolId);
    if (!stored) return stored.failure();
    const Book& shelved = *stored;
    auto loans = sources_.repository->getMemberTransactions(schoolId, memberId);
    if (!loans) return loans.failure();
    // The query brings the member's whole history, and the engine simply counts what it is given.
    // With five returned loans and two open ones, it must receive two.
    std::vector<BookTransaction> memberOpen;
    for (const BookTransaction& loan : *loans)
        if (loan.memberId == memberId && loan.isOpen() && !loan.returnDate) memberOpen.push_back(loan);
    if (auto refused = engine_.validateIssue(memberOpen, shelved, memberId)) return ServerFailure(*refused);

    const PreciseDateTime now = engine_.now();
    BookTransaction loan;
    // Has to be an unused id: `issueBook` refuses a taken one instead of choosing another.
    loan.id = sources_.newId();
    loan.schoolId = schoolId;
    loan.bookId = shelved.id;
    loan.bookTitle = shelved.title;
    loan.memberId = memberId;
    loan.memberType = memberType;
    loan.issueDate = now;
    loan.dueDate = LibraryEngine::defaultDueDate(now);
    loan.issuedBy = (*actor)->user.uid;
    loan.status = loanStatusIssued;
    // Starts as paid while the fine amount keeps the record's default; the return works out the
    // amount.
    loan.fineStatus = fineStatusPaid;
    loan.createdAt = now;
    loan.updatedAt = now;
    if (auto issued = sources_.repository->issueBook(loan); !issued) return issued.failure();
    // Reached only once the loan is stored, so a refused issue leaves no "library.issue" entry.
    log(*actor, QStringLiteral("library.issue"),
        loan.id + QStringLiteral(" book=") + loan.bookId + QStringLiteral(" member=") + loan.memberId);
    return loan;
}

// The loan is validated as handed in, before `applyReturn` changes its status; afterwards it would
// no longer count as open. The return time is read once and serves as return date, update time and
// end of the late period.
FailureOr<BookTransaction> LibraryWorkflowService::returnValidated(const BookTransaction& loan) {
    auto actor = deskActor();
    if (!actor) return actor.failure();
    if (auto desk = loanOfDesk(**actor, loan); !desk) return desk.failure();
    if (auto refused = engine_.validateReturn(loan)) return ServerFailure(*refused);
    const BookTransaction returned = engine_.applyReturn(engine_.now(), loan);
    // The repository checks the stored loan again, so a stale copy that still looks open fails
    // here, before a fine is posted or the member is told.
    if (auto stored = sources_.repository->returnBook(returned); !stored) return stored.failure();

    // Only a collected fine is cash received; one left unpaid is not posted.
    if (returned.hasCollectedFine() && sources_.posting)
        (void)sources_.posting->postLibraryFine(LibraryFinePosting{returned.schoolId, returned.id, returned.fineAmount,
                                                                   QStringLiteral("Library fine ") + returned.id});
    (void)notifyMember(returned, QStringLiteral("Book returned"),
                       returned.bookTitle + QStringLiteral(" returned. Fine: ") + plainMoneyText(returned.fineAmount) +
                           QStringLiteral(" (") + returned.fineStatus + QStringLiteral(")."),
                       returned.fineAmount.isPositive() ? libraryPriorityHigh : libraryPriorityNormal);
    log(*actor, QStringLiteral("library.return"),
        returned.id + QStringLiteral(" fine=") + rupeesNumberText(returned.fineAmount) + QStringLiteral(" status=") +
            returned.status);
    return returned;
}

// The loan itself carries no counter: each renewal adds one document naming the loan, and this
// counts them. The field name here must stay the one `renew` writes.
FailureOr<qint64> LibraryWorkflowService::renewalCount(const BookTransaction& loan) const {
    // The rules ask a school's query to name the school; every renewal of a loan carries the loan's.
    const CloudRegisterDocuments renewals = libraryRenewals(sources_.documents);
    CloudRegisterListQuery query = renewals.queryOfSchool(loan.schoolId);
    query.equalTo.emplace_back(QStringLiteral("transactionId"), DocumentValue(loan.id));
    return renewals.count(query);
}

// The rules run twice: first on the loan as handed in, to refuse without opening a transaction,
// then on the stored one, which decides.
FailureOr<BookTransaction> LibraryWorkflowService::renew(const BookTransaction& loan) {
    auto actor = deskActor();
    if (!actor) return actor.failure();
    if (auto desk = loanOfDesk(**actor, loan); !desk) return desk.failure();
    auto count = renewalCount(loan);
    if (!count) return count.failure();
    if (auto refused = engine_.validateRenew(*count, loan)) return ServerFailure(*refused);

    // The stored loan is checked again and renewed with the writes, so a loan returned or changed
    // meanwhile is neither issued again nor written back as it was.
    const CloudRegister<BookTransaction> loans = libraryLoans(sources_.documents, {});
    // The same register that `renewalCount` reads, so a new document is found by the next count.
    const CloudRegisterDocuments renewals = libraryRenewals(sources_.documents);
    // Created outside the transaction body, so the id is fixed beforehand and a body run more than
    // once would still aim at a single renewal document.
    const DocumentReference renewalRef = renewals.collection().doc();
    // Filled inside the transaction and meaningful only after the commit has succeeded.
    BookTransaction renewed;
    const auto committed =
        runCheckedTransaction(sources_.documents, [&](CheckedTransaction& checked) -> PlatformResult<void> {
            auto stored = loans.findIn(checked, loan.id, loan.schoolId);
            if (!stored) return stored.error();
            if (!*stored) return checked.refuse(libraryLoanNotFound());
            if (auto refused = engine_.validateRenew(*count, **stored)) return checked.refuse(ServerFailure(*refused));
            // Built from the stored loan rather than the argument, so the new due date and the
            // other fields follow what the database holds.
            renewed = engine_.applyRenew(**stored);
            checked.writes().update(loans.document(loan.id), bookTransactionToDocument(renewed));
            // `count` is the renewal's place in the row: with no earlier renewals the first
            // document gets 1, the next 2. `renewedAt` is set by the server, whereas the new due
            // date is stored as text worked out here.
            checked.writes().set(renewalRef,
                                 DocumentMap{{QStringLiteral("transactionId"), loan.id},
                                             {renewals.rules().schoolField, loan.schoolId},
                                             {QStringLiteral("renewedAt"), FieldValue::serverTimestamp()},
                                             {QStringLiteral("newDueDate"), isoDateTimeText(renewed.dueDate)},
                                             {QStringLiteral("count"), *count + 1}});
            return {};
        });
    if (!committed) return committed.failure();
    log(*actor, QStringLiteral("library.renew"),
        renewed.id + QStringLiteral(" due=") + libraryDueText(renewed.dueDate));
    return renewed;
}

// Takes no copy: the book's available count stays as it is, and the reservation only records the
// request.
FailureOr<LibraryReservation> LibraryWorkflowService::reserve(const QString& bookId, const QString& memberId,
                                                              const QString& memberType, const QString& schoolId) {
    auto actor = deskActor();
    if (!actor) return actor.failure();
    auto stored = book(bookId, schoolId);
    if (!stored) return stored.failure();
    const Book& shelved = *stored;
    // The status reflects the count at this moment: 0 copies give "waiting", 1 or more "ready".
    // The values follow the order of the struct's fields, so a change there must be repeated here.
    const LibraryReservation reservation{sources_.newId(),
                                         schoolId,
                                         shelved.id,
                                         memberId,
                                         memberType,
                                         engine_.now(),
                                         shelved.availableCopies < 1 ? QStringLiteral("waiting")
                                                                     : QStringLiteral("ready")};
    if (auto stored = asFailureOr(sources_.documents.collection(collections::libraryReservations)
                                      .doc(reservation.id)
                                      .set(reservation.toMap()));
        !stored)
        return stored.failure();
    log(*actor, QStringLiteral("library.reserve"), reservation.id + QStringLiteral(" book=") + reservation.bookId);
    return reservation;
}

// Permission is checked when the run is created, not at each step. The run then gathers late loans
// a page per step and sends all the notices in its last one. Its steps use the service itself, so
// the service must outlive the run.
LibraryPagedRun<qint64> LibraryWorkflowService::sendOverdueReminders(const QString& schoolId) {
    auto actor = deskActor();
    if (!actor) return libraryRefusedRun<qint64>(actor.failure());
    auto late = std::make_shared<std::vector<BookTransaction>>();
    const std::shared_ptr<LibraryRepository> repository = sources_.repository;
    // The three callbacks read a page, take what matters from it, and empty what was gathered.
    // Whatever the second one fills, the third must clear, or a pass that starts over would hold
    // loans twice.
    auto pass = std::make_shared<LibraryPagePass<BookTransaction>>(
        [repository, schoolId](const std::optional<QString>& after) {
            return repository->getTransactionsPage(schoolId, after, LibraryPagePass<BookTransaction>::pageSize);
        },
        [this, late](std::vector<BookTransaction>& page) -> FailureOr<bool> {
            // Stops taking loans at the cap even in the middle of a page: with 20 gathered and 10
            // more late ones on this page, 5 are added and the rest are left.
            for (BookTransaction& loan : engine_.overdue(page))
                if (late->size() < remindersPerRun) late->push_back(std::move(loan));
            // True ends the pass early, so no further pages are read once the cap is reached.
            return late->size() >= remindersPerRun;
        },
        [late] { late->clear(); });
    // Empty until the last step, then either the failure or the count; the result function tells
    // an unfinished run by it.
    auto told = std::make_shared<std::optional<FailureOr<qint64>>>();
    // The actor is copied in, so the audit entry names whoever started the run even if someone
    // else has signed in since.
    return {[this, pass, late, told, teller = *actor] {
                if (!pass->step()) return false;
                // A failed read ends the run before any notice is sent, even when earlier pages
                // held late loans.
                if (pass->failure()) {
                    *told = *pass->failure();
                    return true;
                }
                for (const BookTransaction& loan : *late)
                    (void)notifyMember(loan, QStringLiteral("Library book overdue"),
                                       loan.bookTitle + QStringLiteral(" issued to ") + loan.memberId +
                                           QStringLiteral(" was due ") + libraryDayText(loan.dueDate) +
                                           QStringLiteral(". Please return."),
                                       libraryPriorityHigh);
                // Counts loans: a member with two late books gets two notices and adds 2.
                const auto count = static_cast<qint64>(late->size());
                log(teller, QStringLiteral("library.overdue.reminders"), QStringLiteral("count=%1").arg(count));
                *told = count;
                return true;
            },
            [told]() -> FailureOr<qint64> { return told->value_or(libraryRunUnfinished()); }};
}

// Holds the repository by shared pointer and the school by value, so the reader keeps working
// without the service.
LibraryPagePass<Book>::ReadPage LibraryWorkflowService::bookPages(const QString& schoolId) const {
    return [repository = sources_.repository, schoolId](const std::optional<QString>& after) {
        return repository->getBooksPage(schoolId, after, LibraryPagePass<Book>::pageSize);
    };
}

// Filters page by page and appends the hits, which keeps the store's order. A blank query matches
// every book, so the run then returns the whole catalogue.
LibraryPagedRun<std::vector<Book>> LibraryWorkflowService::search(const QString& query, const QString& schoolId) {
    auto found = std::make_shared<std::vector<Book>>();
    auto pass = std::make_shared<LibraryPagePass<Book>>(
        bookPages(schoolId),
        [found, query](std::vector<Book>& page) -> FailureOr<bool> {
            std::vector<Book> hits = LibraryEngine::searchBooks(page, query);
            found->insert(found->end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
            // Never ends early, since a hit may sit on the last page.
            return false;
        },
        [found] { found->clear(); });
    return {[pass] { return pass->step(); },
            [pass, found]() -> FailureOr<std::vector<Book>> {
                // A failure replaces the hits already gathered. Without one, asking before the
                // last step gives the hits so far, and the copy lets the result be read again.
                if (pass->failure()) return *pass->failure();
                return *found;
            }};
}

// Adds up one summary per page, which works because its fields are plain sums: pages with 10 and 5
// copies, 7 and 5 of them available, give 15 and 12.
LibraryPagedRun<LibraryStockSummary> LibraryWorkflowService::inventory(const QString& schoolId) {
    auto stock = std::make_shared<LibraryStockSummary>();
    auto pass = std::make_shared<LibraryPagePass<Book>>(
        bookPages(schoolId),
        [stock](std::vector<Book>& page) -> FailureOr<bool> {
            auto part = LibraryEngine::inventorySummary(page);
            // One book the engine rejects fails the whole run, so no total is given that leaves a
            // page out.
            if (!part) return part.failure();
            stock->titles += part->titles;
            stock->copies += part->copies;
            stock->available += part->available;
            stock->issued += part->issued;
            return false;
        },
        [stock] { *stock = LibraryStockSummary(); });
    return {[pass] { return pass->step(); },
            [pass, stock]() -> FailureOr<LibraryStockSummary> {
                if (pass->failure()) return *pass->failure();
                return *stock;
            }};
}

// One in-app notification to the member, whose account carries the member id as uid.
FailureOr<void> LibraryWorkflowService::notifyMember(const BookTransaction& loan, const QString& title,
                                                     const QString& message, const QString& priority) const {
    const DocumentMap notification{{QStringLiteral("userId"), loan.memberId},
                                   {QStringLiteral("title"), title},
                                   {QStringLiteral("message"), message},
                                   {QStringLiteral("category"), QStringLiteral("library")},
                                   {QStringLiteral("priority"), priority},
                                   {QStringLiteral("isRead"), false},
                                   {QStringLiteral("isArchived"), false},
                                   {QStringLiteral("schoolId"), loan.schoolId},
                                   {QStringLiteral("timestamp"), isoDateTimeText(engine_.now())}};
    // A new id each time means a new document each time: a second reminder run for the same late
    // loan adds another notice instead of replacing the first.
    return asFailureOr(sources_.documents.collection(collections::notifications)
                           .doc(DocumentDatabase::newAutomaticId())
                           .set(notification));
}

void LibraryWorkflowService::log(const std::optional<LibraryActor>& actor, const QString& action,
                                 const QString& details) const {
    // Without an actor or a logger the entry is skipped silently. The school recorded is the
    // actor's, not one taken from the record.
    if (!actor || !sources_.audit) return;
    (void)sources_.audit->log(action, details, libraryAuditModule, userRoleName(actor->user.role), actor->schoolId,
                              actor->user.uid);
}

} // namespace morvik
