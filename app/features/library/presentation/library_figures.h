#pragma once

#include "app/core/state/async_value.h"
#include "app/features/library/domain/library_records.h"

#include <vector>

namespace morvik {

// What the library's screens count and show of the loaded lists.

// The list of a state that has loaded and not failed (nor is loading again), else null: what counts 0.
template <class T> const T* libraryLoaded(const AsyncValue<T>& state) {
    return state.isLoading() || state.hasError() ? nullptr : state.valueOrNull();
}

// A loan the desk lists as open: "Issued" or "Overdue", or without a return date and not "Returned".
bool isListedOpen(const BookTransaction& loan);
// The loans whose status is exactly "Issued".
qint64 issuedLoanCount(const std::vector<BookTransaction>& loans);
// The fines collected (marked "Paid"), summed exactly; an unpaid fine is not counted.
Money collectedFines(const std::vector<BookTransaction>& loans);
// The local calendar date of a time: "2026-06-15".
QString libraryLocalDate(const PreciseDateTime& time);

} // namespace morvik
