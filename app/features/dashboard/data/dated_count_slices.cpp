/*
 * Counts a query's documents by date through a chain of small reads, so that a long history is not
 * counted in one read. For a whole history the first four steps find the outer days; after that
 * each slice takes two steps, timestamps and then text, before the start moves on. Callers repeat
 * the step until it answers true and only then read the total.
 */
#include "app/features/dashboard/data/dated_count_slices.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"

#include <algorithm>

namespace morvik {

namespace {

constexpr int countSlicesLongest = 366; // days

// The lowest value of each form: the first instant of year 1, and the empty text.
DocumentValue countSlicesLowest(bool text) {
    if (text) return QString();
    return Timestamp(-62135596800, 0);
}

} // namespace

DatedCountSlices::DatedCountSlices(Query query, QString field, qint64 target, int boundsToFind)
    : query_(std::move(query)), field_(std::move(field)), target_(std::max<qint64>(target, 1)),
      boundsToFind_(boundsToFind) {}

DatedCountSlices DatedCountSlices::between(Query query, QString field, const QDateTime& start, const QDateTime& end,
                                           qint64 target) {
    DatedCountSlices slices(std::move(query), std::move(field), target, 0);
    slices.start_ = slices.from_ = start;
    slices.end_ = end;
    return slices;
}

DatedCountSlices DatedCountSlices::wholeHistory(Query query, QString field, qint64 target) {
    return DatedCountSlices(std::move(query), std::move(field), target, 4);
}

// `start_` stays put while `from_` advances, so the span remains readable after the count.
std::optional<std::pair<QDateTime, QDateTime>> DatedCountSlices::span() const {
    if (boundsToFind_ > 0 || !start_.isValid()) return std::nullopt;
    return std::pair{start_, end_};
}

PlatformResult<bool> DatedCountSlices::step() {
    if (boundsToFind_ > 0) return findBound();
    if (from_ >= end_) return true;
    return countSlice();
}

PlatformResult<bool> DatedCountSlices::findBound() {
    // Runs from 0 to 3 as the counter falls from 4: earliest and latest timestamp, then earliest
    // and latest text.
    const int bound = 4 - boundsToFind_--;
    const bool text = bound >= 2;
    const auto direction = bound % 2 == 0 ? Query::Direction::ascending : Query::Direction::descending;
    const auto found =
        query_.whereGreaterThanOrEqualTo(field_, countSlicesLowest(text)).orderBy(field_, direction).limit(1).get();
    if (!found) return found.error();
    if (!found->documents().empty()) {
        DocumentFieldReader read(found->documents().front().data(), FieldReadMode::tolerant);
        const QByteArray key = field_.toUtf8();
        if (const auto at = read.optionalTimeOrText(key.constData())) {
            const QDate day = at->toLocalTime().date();
            if (!first_ || day < *first_) first_ = day;
            if (!last_ || day > *last_) last_ = day;
        }
    }
    if (boundsToFind_ > 0) return false;
    if (!first_) return true; // no dated document
    start_ = from_ = QDateTime(*first_, QTime(0, 0));
    // The end is excluded, so it is the midnight after the last day; otherwise that day's
    // documents would be missed.
    end_ = QDateTime(last_->addDays(1), QTime(0, 0));
    return false;
}

PlatformResult<bool> DatedCountSlices::countSlice() {
    const QDateTime sliceEnd = std::min(from_.addDays(sliceDays_), end_);
    const PlatformResult<qint64> counted =
        textForm_ ? query_.whereGreaterThanOrEqualTo(field_, calendarDateText(from_))
                        .whereLessThan(field_, calendarDateText(sliceEnd))
                        .count()
                  : query_.whereGreaterThanOrEqualTo(field_, Timestamp::fromDateTime(from_))
                        .whereLessThan(field_, Timestamp::fromDateTime(sliceEnd))
                        .count();
    if (!counted) return counted.error();
    total_ += *counted;
    sliceCount_ += *counted;
    // The slice's timestamps are counted; the next step counts its text dates over the same days.
    if (!textForm_) {
        textForm_ = true;
        return false;
    }
    // The next slice holds about the target, as this one's share of days suggests.
    const qint64 days = sliceCount_ > 0 ? qint64(sliceDays_) * target_ / sliceCount_ : qint64(sliceDays_) * 2;
    // At least one day, or the count would not move on: 9000 documents in one day give 4000 / 9000
    // = 0, raised to 1.
    sliceDays_ = int(std::clamp<qint64>(days, 1, countSlicesLongest));
    textForm_ = false;
    sliceCount_ = 0;
    from_ = sliceEnd;
    return from_ >= end_;
}

} // namespace morvik
