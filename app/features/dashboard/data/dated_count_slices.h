#pragma once

#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <utility>

namespace morvik {

// A count of a query's documents by a date field stored either as a timestamp or as ISO-8601 text, made as
// the sum of counts over slices of a few days, each form of each slice one read: a count over many records
// is then many short reads, one a step, and their sum equals the one count over the whole span. A slice
// is sized by what the one before held, to about `target` documents (the first is one day).
class DatedCountSlices {
public:
    static constexpr qint64 defaultTarget = 4000;

    // The documents dated from `start` (included) to `end` (excluded).
    static DatedCountSlices between(Query query, QString field, const QDateTime& start, const QDateTime& end,
                                    qint64 target = defaultTarget);
    // Every document dated in either form: the span runs from the earliest date to the latest, found first.
    static DatedCountSlices wholeHistory(Query query, QString field, qint64 target = defaultTarget);

    // Takes the next read; true once the count is whole.
    PlatformResult<bool> step();
    qint64 total() const { return total_; }
    // The span counted over, from its first day's midnight to the midnight after its last: known once the
    // history's ends are found; none when no document is dated.
    std::optional<std::pair<QDateTime, QDateTime>> span() const;

private:
    DatedCountSlices(Query query, QString field, qint64 target, int boundsToFind);
    // One end of the history in one form (the earliest or latest timestamp, the earliest or latest text).
    PlatformResult<bool> findBound();
    PlatformResult<bool> countSlice();

    Query query_;
    QString field_;
    qint64 target_ = defaultTarget;
    int boundsToFind_ = 0;
    std::optional<QDate> first_, last_;
    QDateTime start_, from_, end_; // the next slice begins at `from_`
    bool textForm_ = false;        // the next read counts the slice's dates held as text
    int sliceDays_ = 1;
    qint64 sliceCount_ = 0, total_ = 0;
};

} // namespace morvik
