#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

enum class LocalSearchMode { contains };

// What a caller asks of one table. Results always come newest `updatedAt` first.
struct LocalQuery {
    // Only rows of this school when given.
    std::optional<QString> schoolId;
    // Blank (after trimming) means no search.
    std::optional<QString> search;
    // Compared with the search text in order; a field missing on the row is looked up in its `payload`.
    QStringList searchFields = {QStringLiteral("name")};
    LocalSearchMode mode = LocalSearchMode::contains;
    // Most rows returned; zero or less returns none.
    int limit = defaultLimit;
    // Matches skipped, newest first, before the first one returned: a reader of a whole table asks
    // for pages of `limit` rows at growing offsets (within one turn, so that no write falls between).
    int offset = 0;
    // Field name to value; every pair must equal the row's field (a null value matches a missing field).
    Json filters = Json::object();

    // The bound of `getAll`, and the default when a caller gives none.
    static constexpr int defaultLimit = 100000;
};

} // namespace morvik
