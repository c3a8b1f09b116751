/*
 * Computes the loan counts, fine totals and dates that the library's screens display, without
 * changing the records it is given.
 */
#include "app/features/library/presentation/library_figures.h"

#include <algorithm>

namespace morvik {

bool isListedOpen(const BookTransaction& loan) {
    return loan.isOpen() || (!loan.returnDate && loan.status != loanStatusReturned);
}

qint64 issuedLoanCount(const std::vector<BookTransaction>& loans) {
    return std::count_if(loans.begin(), loans.end(),
                         [](const BookTransaction& loan) { return loan.status == loanStatusIssued; });
}

Money collectedFines(const std::vector<BookTransaction>& loans) {
    Money total;
    for (const BookTransaction& loan : loans)
        if (loan.hasCollectedFine()) total += loan.fineAmount;
    return total;
}

QString libraryLocalDate(const PreciseDateTime& time) {
    // Converts before taking the date: 23:30 UTC on 14 June is already 15 June at UTC+5.
    return time.dateTime.toLocalTime().date().toString(Qt::ISODate);
}

} // namespace morvik
