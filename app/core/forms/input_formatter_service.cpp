/*
 * Reduces an edit to what a field's filters let through, passing the text from filter to filter
 * while `before` stays the same for all.
 */
#include "app/core/forms/input_formatter_service.h"

namespace morvik {

QString InputFilter::apply(const QString& before, const QString& edited) const {
    switch (kind) {
    case Kind::digitsOnly: {
        QString digits;
        digits.reserve(edited.size());
        for (const QChar c : edited)
            if (c >= u'0' && c <= u'9') digits.append(c);
        return digits;
    }
    case Kind::lengthLimit:
        if (edited.size() <= maxLength) return edited;
        // With a limit of 10, pasting up to 12 characters keeps the old text if it had 10, but the
        // first 10 of the new text if it had 8.
        return before.size() == maxLength ? before : edited.left(maxLength);
    }
    return edited;
}

QString applyInputFilters(const InputFilters& filters, const QString& before, const QString& edited) {
    QString kept = edited;
    for (const InputFilter& filter : filters)
        kept = filter.apply(before, kept);
    return kept;
}

InputFilters InputFormatterService::numeric(std::optional<int> maxLength) {
    // Digits come first so that the limit does not count characters that are dropped anyway.
    InputFilters filters{{InputFilter::Kind::digitsOnly}};
    if (maxLength) filters.push_back({InputFilter::Kind::lengthLimit, *maxLength});
    return filters;
}

InputFilters InputFormatterService::phone() {
    return numeric(10);
}

} // namespace morvik
