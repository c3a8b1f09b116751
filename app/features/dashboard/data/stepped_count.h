#pragma once

#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// One read of a count: a count query or one page of documents, tallied where the count's reads share
// their state; true once that read is over (a read of pages is called again for each next page).
using CountRead = std::function<PlatformResult<bool>()>;

// A count made of reads taken one at a time: `step` takes the next read, so that a count over many
// records is many short reads, one a turn of the event loop; `all` takes every read left at once. The
// reads and their tally are the same either way, so the count is too.
template <class T> class SteppedCount {
public:
    // `total` gives the count from the reads' tally once every read is over.
    SteppedCount(std::vector<CountRead> reads, std::function<T()> total)
        : reads_(std::move(reads)), total_(std::move(total)) {}

    // Takes the next read; true once the count is had or a read has failed.
    bool step() {
        if (over()) return true;
        const PlatformResult<bool> read = reads_[next_]();
        if (!read)
            error_ = read.error();
        else if (*read)
            ++next_;
        return over();
    }
    bool over() const { return error_ || next_ == reads_.size(); }
    // Once over: the error of the read that failed, else the count.
    PlatformResult<T> result() const {
        if (error_) return *error_;
        return total_();
    }
    // Takes every read left, then gives the result.
    PlatformResult<T> all() {
        while (!step()) {
        }
        return result();
    }

private:
    std::vector<CountRead> reads_;
    std::function<T()> total_;
    size_t next_ = 0;
    std::optional<PlatformError> error_;
};

} // namespace morvik
