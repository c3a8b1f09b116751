#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/async_value.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// A school's list read a page per turn of the event loop, so that no turn reads more than one page of a
// long list (a library's catalogue, a school's stock items). A list of one page comes at once; a longer one is loading
// until its last page is read, then comes whole (a partial list is never shown as the whole). A new start, or the end
// of this object, drops the read before it.
template <class Record> class ListPageSteps {
public:
    using State = AsyncValue<std::vector<Record>>;
    // The page after the record of that id (from the first without one); none when that record is gone.
    using ReadPage = std::function<FailureOr<std::optional<std::vector<Record>>>(const std::optional<QString>&)>;
    using Deliver = std::function<void(State)>;

    static constexpr qint64 pageSize = 500;

    // The state the first page gives; with more pages to read, `deliver` gets the list on a later turn.
    State start(ReadPage readPage, Deliver deliver) {
        const quint64 run = ++run_;
        auto first = readPage(std::nullopt);
        if (!first) return State::error(first.failure());
        std::vector<Record> read = first->value_or(std::vector<Record>());
        if (static_cast<qint64>(read.size()) < pageSize) return State::data(std::move(read));
        next(run, std::move(read), std::move(readPage), std::move(deliver));
        return State::loading();
    }

private:
    void next(quint64 run, std::vector<Record> read, ReadPage readPage, Deliver deliver) {
        QTimer::singleShot(0, context_.get(), [this, run, read = std::move(read), readPage, deliver]() mutable {
            if (run != run_) return;
            const std::optional<QString> after = read.empty() ? std::nullopt : std::optional(read.back().id);
            auto page = readPage(after);
            if (!page) return deliver(State::error(page.failure()));
            // The last record read is gone: what was read may have moved on, so the read starts again.
            if (!*page) return next(run, {}, std::move(readPage), std::move(deliver));
            const bool last = static_cast<qint64>((*page)->size()) < pageSize;
            read.insert(read.end(), std::make_move_iterator((*page)->begin()), std::make_move_iterator((*page)->end()));
            if (last) return deliver(State::data(std::move(read)));
            next(run, std::move(read), std::move(readPage), std::move(deliver));
        });
    }

    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    quint64 run_ = 0;
};

} // namespace morvik
