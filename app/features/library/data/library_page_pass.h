#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// A desk operation over a long list done a page per step, so that a caller on the event loop spreads it
// over turns: `step` reads and handles the next page and says whether the operation is over; `result` is
// then its answer. The service that made it must outlive its steps.
template <class T> struct LibraryPagedRun {
    std::function<bool()> step;
    std::function<FailureOr<T>()> result;
};

// A school's list read in document id order a page per step, each page handed to `take`, which says
// whether it has all it needs (or fails the read). When the record a page starts after is gone, what was
// handed over may have moved on: `restart` drops it and the read starts again from the first page.
template <class Record> class LibraryPagePass {
public:
    // The page after the record of that id (from the first without one); none when that record is gone.
    using ReadPage = std::function<FailureOr<std::optional<std::vector<Record>>>(const std::optional<QString>&)>;
    using Take = std::function<FailureOr<bool>(std::vector<Record>& page)>;

    static constexpr qint64 pageSize = 500;

    LibraryPagePass(ReadPage read, Take take, std::function<void()> restart)
        : read_(std::move(read)), take_(std::move(take)), restart_(std::move(restart)) {}

    // Reads and hands over the next page; true once the last page is read, `take` has enough or a read failed.
    bool step() {
        if (over_) return true;
        auto page = read_(after_);
        if (!page) return finish(page.failure());
        if (!*page) {
            after_.reset();
            restart_();
            return false;
        }
        std::vector<Record>& records = **page;
        const bool last = static_cast<qint64>(records.size()) < pageSize;
        if (!records.empty()) after_ = records.back().id;
        auto enough = take_(records);
        if (!enough) return finish(enough.failure());
        over_ = *enough || last;
        return over_;
    }

    // Why the read stopped short, if it did.
    const std::optional<Failure>& failure() const { return failure_; }

private:
    bool finish(Failure failure) {
        failure_ = std::move(failure);
        over_ = true;
        return true;
    }

    ReadPage read_;
    Take take_;
    std::function<void()> restart_;
    std::optional<QString> after_;
    std::optional<Failure> failure_;
    bool over_ = false;
};

} // namespace morvik
