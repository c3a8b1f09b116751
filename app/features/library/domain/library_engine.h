#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/library/domain/library_records.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

class Clock;

// What a late day costs and how many days pass after the due date before lateness counts.
struct LibraryFineRule {
    Money finePerDay = Money::fromPaise(500);
    qint64 graceDays = 0;
};

// The stock of a catalogue: titles, copies owned, copies on the shelf and copies out.
struct LibraryStockSummary {
    qint64 titles = 0;
    qint64 copies = 0;
    qint64 available = 0;
    qint64 issued = 0;

    bool operator==(const LibraryStockSummary&) const = default;
};

// The library's circulation rules as pure functions of the records and the present time: the loan
// period, late days and fines, the checks of an issue, a return and a renewal (a message when refused),
// the returned and renewed loans, the overdue loans, the catalogue search and the stock summary.
class LibraryEngine {
public:
    static constexpr qint64 loanPeriodDays = 14;
    static constexpr qint64 maxActiveIssues = 3;
    static constexpr qint64 maxRenewals = 2;

    explicit LibraryEngine(const Clock& clock, LibraryFineRule rule = {});

    // The time plus 14 times 24 hours: a daylight-saving change between moves the clock time by its hour.
    static PreciseDateTime defaultDueDate(const PreciseDateTime& from);
    // Whole 24-hour days from the due date plus the grace days to the return (the present time when
    // none is given); 0 when the return is not a full day past.
    qint64 lateDays(const PreciseDateTime& dueDate, const std::optional<PreciseDateTime>& returnedAt = {}) const;
    Money lateFine(qint64 lateDays) const;

    std::optional<QString> validateIssue(const std::vector<BookTransaction>& memberOpenLoans, const Book& book,
                                         const QString& memberId) const;
    std::optional<QString> validateReturn(const BookTransaction& loan) const;
    std::optional<QString> validateRenew(qint64 earlierRenewals, const BookTransaction& loan) const;

    // The loan as returned at `returnedAt`: its late days and fine, status "Returned". The desk collects
    // the fine as the book comes back, so the fine status is "Paid".
    BookTransaction applyReturn(const PreciseDateTime& returnedAt, const BookTransaction& loan) const;
    // Due 14 days after the later of its due date and now, remarks marked " [renewed]", issued again.
    BookTransaction applyRenew(const BookTransaction& loan) const;
    // The open loans without a return date that are past due now, in the order given.
    std::vector<BookTransaction> overdue(const std::vector<BookTransaction>& loans) const;

    // The books whose title, author, category, accession number, ISBN, publisher or rack holds the
    // trimmed query, ignoring case, in the order given; every book for a blank query.
    static std::vector<Book> searchBooks(const std::vector<Book>& books, const QString& query);
    // Fails (invalid argument) on a book with a negative quantity.
    static FailureOr<LibraryStockSummary> inventorySummary(const std::vector<Book>& books);

    PreciseDateTime now() const;

private:
    const Clock& clock_;
    LibraryFineRule rule_;
};

} // namespace morvik
