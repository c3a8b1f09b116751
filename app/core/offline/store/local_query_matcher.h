#pragma once

#include "app/core/offline/store/local_query.h"
#include "app/core/utils/json.h"

#include <optional>
#include <string>
#include <vector>

namespace morvik {

// The conditions of a `LocalQuery`, prepared once (texts converted and lower-cased) and then tested
// on each row: school, soft delete, filters with exact JSON types, and the search with its `payload`
// fallback.
class LocalQueryMatcher {
public:
    explicit LocalQueryMatcher(const LocalQuery& query);

    bool matches(const Json& row) const;

    // The conditions an index can narrow: the school and the filters on text values, as
    // (field, value text) pairs. Every matching row holds one of these texts in that field.
    std::vector<std::pair<std::string, std::string>> indexableConditions() const;

private:
    bool matchesFilters(const Json& row) const;
    bool matchesSearch(const Json& row) const;

    std::optional<std::string> schoolId_;
    Json filters_;
    std::string loweredSearch_;
    std::vector<std::string> searchFields_;
};

// Whether a row's field value equals a filter value: the same JSON type (numbers compare by value),
// and a null filter value matches a missing or null field.
bool localFilterValueMatches(const Json* field, const Json& filterValue);

} // namespace morvik
