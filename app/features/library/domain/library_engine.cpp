/*
 * Holds the circulation rules as calculations on the records passed in: validators return a reason
 * for refusal or nothing, and the apply functions return a changed copy for the caller to store.
 * Validate before applying, because the apply functions do not check whether the loan is open.
 * Moments are compared in microseconds, and one count of late days decides both the fine on a
 * return and whether a renewal is refused.
 */
#include "app/features/library/domain/library_engine.h"

#include "morvik/platform/clock.h"

#include <algorithm>

namespace morvik {

namespace {

constexpr qint64 libraryDayMicroseconds = 24LL * 60 * 60 * 1000 * 1000;

qint64 libraryMicrosecondsSinceEpoch(const PreciseDateTime& time) {
    // Puts both parts of the time on one scale: 5 ms and 7 extra microseconds become 5007.
    return time.dateTime.toMSecsSinceEpoch() * 1000 + time.extraMicroseconds;
}

// Adds days of exactly 24 hours, so the local hour can shift when the clocks change in between.
// The extra microseconds are carried over unchanged.
PreciseDateTime libraryAddedDays(const PreciseDateTime& time, qint64 days) {
    return PreciseDateTime(time.dateTime.addMSecs(days * 24 * 60 * 60 * 1000), time.extraMicroseconds);
}

// Compared ignoring case rather than lower-casing every field first: the same answer without a copy of
// each field.
bool libraryFieldHolds(const QString& field, const QString& loweredQuery) {
    return field.contains(loweredQuery, Qt::CaseInsensitive);
}

bool libraryFieldHolds(const std::optional<QString>& field, const QString& loweredQuery) {
    return field && libraryFieldHolds(*field, loweredQuery);
}

} // namespace

LibraryEngine::LibraryEngine(const Clock& clock, LibraryFineRule rule) : clock_(clock), rule_(rule) {}

PreciseDateTime LibraryEngine::now() const {
    return PreciseDateTime(clock_.now());
}

PreciseDateTime LibraryEngine::defaultDueDate(const PreciseDateTime& from) {
    return libraryAddedDays(from, loanPeriodDays);
}

// Counts whole days past the due date plus the grace days and drops the remainder. With two grace
// days, a return 3.5 days after the due date is 1 day late, and one after 2.9 days is 0. Without a
// return time it measures up to now.
qint64 LibraryEngine::lateDays(const PreciseDateTime& dueDate, const std::optional<PreciseDateTime>& returnedAt) const {
    const PreciseDateTime limit = libraryAddedDays(dueDate, rule_.graceDays);
    const qint64 past =
        libraryMicrosecondsSinceEpoch(returnedAt ? *returnedAt : now()) - libraryMicrosecondsSinceEpoch(limit);
    return past > 0 ? past / libraryDayMicroseconds : 0;
}

Money LibraryEngine::lateFine(qint64 days) const {
    // Reckoned in whole paise, so nothing is rounded: 3 days at 200 paise make 600.
    return days > 0 ? Money::fromPaise(days * rule_.finePerDay.paise()) : Money();
}

// The order of the checks decides which reason is shown when several apply. The loans must already
// be narrowed to the member's open ones, because only their number is looked at.
std::optional<QString> LibraryEngine::validateIssue(const std::vector<BookTransaction>& memberOpenLoans,
                                                    const Book& book, const QString& memberId) const {
    if (memberId.trimmed().isEmpty()) return QStringLiteral("Member required");
    if (book.availableCopies < 1) return QStringLiteral("No copies available");
    if (book.status == QLatin1String("Lost") || book.status == QLatin1String("Damaged"))
        return QStringLiteral("Book not issuable (") + book.status + QLatin1Char(')');
    // The new loan would come on top, so reaching the limit already refuses: with a limit of 3,
    // two open loans pass and three do not.
    if (static_cast<qint64>(memberOpenLoans.size()) >= maxActiveIssues)
        return QStringLiteral("Member has reached max active issues (%1)").arg(maxActiveIssues);
    return std::nullopt;
}

std::optional<QString> LibraryEngine::validateReturn(const BookTransaction& loan) const {
    if (!loan.isOpen()) return QStringLiteral("Transaction is not open for return");
    return std::nullopt;
}

std::optional<QString> LibraryEngine::validateRenew(qint64 earlierRenewals, const BookTransaction& loan) const {
    if (!loan.isOpen()) return QStringLiteral("Only issued books can be renewed");
    if (earlierRenewals >= maxRenewals) return QStringLiteral("Max renewals reached (%1)").arg(maxRenewals);
    // Lateness counts from the end of the grace days, so a loan past its due date can still be
    // renewed until one full day beyond them.
    if (lateDays(loan.dueDate) >= 1) return QStringLiteral("Clear overdue before renew");
    return std::nullopt;
}

BookTransaction LibraryEngine::applyReturn(const PreciseDateTime& returnedAt, const BookTransaction& loan) const {
    BookTransaction returned = loan;
    returned.returnDate = returnedAt;
    returned.updatedAt = returnedAt;
    // Measured to the given return time rather than the clock, so the late days agree with the
    // stored return date.
    returned.lateDays = lateDays(loan.dueDate, returnedAt);
    returned.fineAmount = lateFine(returned.lateDays);
    returned.fineStatus = fineStatusPaid;
    returned.status = loanStatusReturned;
    return returned;
}

BookTransaction LibraryEngine::applyRenew(const BookTransaction& loan) const {
    // Read once, so the comparison, the new due date and the update time share one moment.
    const PreciseDateTime at = now();
    BookTransaction renewed = loan;
    // A renewal adds a loan period to what the member already has: from the due date, or from now when
    // the loan is within its grace days past it.
    const bool stillDue = libraryMicrosecondsSinceEpoch(loan.dueDate) > libraryMicrosecondsSinceEpoch(at);
    // With a 14-day period, a loan due in 3 days becomes due in 17, and one due yesterday in 14.
    renewed.dueDate = defaultDueDate(stillDue ? loan.dueDate : at);
    // Trimming removes the leading space when there were no remarks. Each renewal adds its own
    // mark, so two leave "[renewed] [renewed]".
    renewed.remarks = (loan.remarks.value_or(QString()) + QStringLiteral(" [renewed]")).trimmed();
    renewed.status = loanStatusIssued;
    renewed.lateDays = 0;
    renewed.updatedAt = at;
    return renewed;
}

// Grace days play no part: a loan is listed from the first microsecond past its due date, even
// while `lateDays` still gives 0.
std::vector<BookTransaction> LibraryEngine::overdue(const std::vector<BookTransaction>& loans) const {
    const qint64 at = libraryMicrosecondsSinceEpoch(now());
    std::vector<BookTransaction> late;
    for (const BookTransaction& loan : loans)
        if (loan.isOpen() && !loan.returnDate && libraryMicrosecondsSinceEpoch(loan.dueDate) < at) late.push_back(loan);
    return late;
}

std::vector<Book> LibraryEngine::searchBooks(const std::vector<Book>& books, const QString& query) {
    const QString lowered = query.trimmed().toLower();
    // A query of spaces alone counts as no filter.
    if (lowered.isEmpty()) return books;
    std::vector<Book> found;
    for (const Book& book : books) {
        if (libraryFieldHolds(book.title, lowered) || libraryFieldHolds(book.author, lowered) ||
            libraryFieldHolds(book.category, lowered) || libraryFieldHolds(book.accessionNumber, lowered) ||
            libraryFieldHolds(book.isbn, lowered) || libraryFieldHolds(book.publisher, lowered) ||
            libraryFieldHolds(book.rackNumber, lowered))
            found.push_back(book);
    }
    return found;
}

FailureOr<LibraryStockSummary> LibraryEngine::inventorySummary(const std::vector<Book>& books) {
    LibraryStockSummary summary;
    for (const Book& book : books) {
        // Refused before the clamp below, which needs its upper bound to be no smaller than 0.
        if (book.quantity < 0)
            return GenericFailure(QStringLiteral("Invalid argument: book %1 has a negative quantity (%2)")
                                      .arg(book.id)
                                      .arg(book.quantity));
        summary.titles += 1;
        summary.copies += book.quantity;
        summary.available += book.availableCopies;
        // Kept between 0 and the quantity: 5 copies with 3 available give 2 issued, and with 7
        // available give 0 rather than -2.
        summary.issued += std::clamp(book.quantity - book.availableCopies, qint64(0), book.quantity);
    }
    return summary;
}

} // namespace morvik
