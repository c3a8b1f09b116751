#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <vector>

namespace morvik {

// Every record a register's list selects, whatever its page limit: a page that comes back full may have
// left some out, so `page(offset 0, limit)` is asked again for twice as many until one comes back short.
// `params` has the `offset` and `limit` members of a register's query; `leastLimit` is the first limit.
template <class Record, class Params, class Page>
FailureOr<std::vector<Record>> everyRecord(Params params, qint64 leastLimit, Page page) {
    params.offset = 0;
    params.limit = std::max<qint64>(params.limit, leastLimit);
    for (;; params.limit *= 2) {
        FailureOr<std::vector<Record>> read = page(params);
        if (!read) return read.failure();
        if (static_cast<qint64>(read->size()) < params.limit) return read;
    }
}

} // namespace morvik
