#pragma once

#include "app/core/offline/store/local_query.h"
#include "app/core/offline/store/local_table.h"
#include "app/core/utils/json.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvik {

// The conditions of a `LocalQuery`, prepared once (texts converted and lower-cased) and then tested
// on each row: school, soft delete, filters with exact JSON types, and the search with its `payload`
// fallback.
class LocalQueryMatcher {
public:
    explicit LocalQueryMatcher(const LocalQuery& query);

    bool matches(const LocalRow& row) const;

    // The conditions an index can narrow: the school and the filters on text values, as
    // (field, value text) pairs. Every matching row holds one of these texts in that field.
    std::vector<std::pair<std::string, std::string>> indexableConditions() const;

private:
    bool matchesFilters(const LocalRow& row) const;
    bool matchesSearch(const LocalRow& row) const;

    std::optional<std::string> schoolId_;
    // The filters in their order, each field with its value.
    std::vector<std::pair<std::string, Json>> filters_;
    std::string loweredSearch_;
    std::vector<std::string> searchFields_;
};

// The rows a query matches, gathered one by one, and its page of them in the store's order: newest
// `updatedAt` text first (a value that is not text compares by its value text), equal times in stored
// order so that results are repeatable.
class LocalQueryResults {
public:
    explicit LocalQueryResults(const LocalQuery& query);

    const LocalQueryMatcher& matcher() const { return matcher_; }
    // Keeps the row when the query matches it; `position` is its place in stored order.
    void consider(const LocalRow& row, std::uint32_t position);
    // The matches after the query's offset, at most its limit of them, in order; the rows considered
    // must still live.
    std::vector<const LocalRow*> page();

private:
    struct Match {
        const LocalRow* row;
        std::uint32_t position;
        std::string_view updatedAt;
    };

    LocalQueryMatcher matcher_;
    int offset_;
    int limit_;
    std::vector<Match> matches_;
    // The texts of `updatedAt` values that are not text.
    std::deque<std::string> otherTexts_;
};

// Whether a row's field value equals a filter value: the same JSON type (numbers compare by value),
// and a null filter value matches a missing or null field.
bool localFilterValueMatches(const std::optional<LocalRowValue>& field, const Json& filterValue);

} // namespace morvik
