#include "app/core/offline/store/local_query_matcher.h"

#include "app/core/offline/store/row_text.h"

#include <algorithm>

namespace morvik {

namespace {

const Json* fieldOf(const Json& row, const std::string& field) {
    const auto it = row.find(field);
    return it == row.end() ? nullptr : &*it;
}

bool isDeleted(const Json& row) {
    const Json* deletedAt = fieldOf(row, "deletedAt");
    return deletedAt && !deletedAt->is_null();
}

bool searchFieldMatches(const Json* value, const std::string& loweredSearch) {
    if (!value || value->is_null()) return false;
    if (value->is_string()) return lowerCaseContains(value->get_ref<const std::string&>(), loweredSearch);
    return lowerCaseContains(rowValueText(*value), loweredSearch);
}

} // namespace

bool localFilterValueMatches(const Json* field, const Json& filterValue) {
    if (filterValue.is_null()) return !field || field->is_null();
    // JSON equality keeps types apart (a text never equals a boolean) and compares numbers by value.
    return field && *field == filterValue;
}

LocalQueryMatcher::LocalQueryMatcher(const LocalQuery& query) : filters_(query.filters) {
    if (query.schoolId) schoolId_ = toStd(*query.schoolId);
    if (!filters_.is_object()) filters_ = Json::object();
    const QString search = query.search.value_or(QString()).trimmed();
    if (!search.isEmpty()) {
        loweredSearch_ = toStd(search.toLower());
        for (const auto& field : query.searchFields)
            searchFields_.push_back(toStd(field));
    }
}

bool LocalQueryMatcher::matches(const Json& row) const {
    if (schoolId_) {
        const Json* school = fieldOf(row, "schoolId");
        if (!school || !school->is_string() || school->get_ref<const std::string&>() != *schoolId_) return false;
    }
    if (isDeleted(row)) return false;
    return matchesFilters(row) && matchesSearch(row);
}

bool LocalQueryMatcher::matchesFilters(const Json& row) const {
    for (const auto& [field, value] : filters_.items())
        if (!localFilterValueMatches(fieldOf(row, field), value)) return false;
    return true;
}

bool LocalQueryMatcher::matchesSearch(const Json& row) const {
    if (loweredSearch_.empty()) return true;
    const Json* payload = fieldOf(row, "payload");
    if (payload && !payload->is_object()) payload = nullptr;
    for (const auto& field : searchFields_) {
        if (searchFieldMatches(fieldOf(row, field), loweredSearch_)) return true;
        if (payload && searchFieldMatches(fieldOf(*payload, field), loweredSearch_)) return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> LocalQueryMatcher::indexableConditions() const {
    std::vector<std::pair<std::string, std::string>> conditions;
    if (schoolId_) conditions.emplace_back("schoolId", *schoolId_);
    for (const auto& [field, value] : filters_.items())
        if (value.is_string()) conditions.emplace_back(field, value.get<std::string>());
    return conditions;
}

LocalQueryResults::LocalQueryResults(const LocalQuery& query)
    : matcher_(query), offset_(std::max(query.offset, 0)), limit_(query.limit) {}

void LocalQueryResults::consider(const LocalRow& row, std::uint32_t position) {
    if (!matcher_.matches(row.value)) return;
    const auto updatedAt = row.value.find("updatedAt");
    std::string_view text;
    if (updatedAt != row.value.end() && updatedAt->is_string())
        text = updatedAt->get_ref<const std::string&>();
    else if (updatedAt != row.value.end())
        text = otherTexts_.emplace_back(rowValueText(*updatedAt));
    matches_.push_back(Match{&row, position, text});
}

std::vector<const LocalRow*> LocalQueryResults::page() {
    if (limit_ <= 0) return {};
    const auto newerFirst = [](const Match& a, const Match& b) {
        return a.updatedAt != b.updatedAt ? a.updatedAt > b.updatedAt : a.position < b.position;
    };
    const auto skipped = static_cast<std::size_t>(offset_);
    if (skipped >= matches_.size()) return {};
    const auto first = matches_.begin() + static_cast<std::ptrdiff_t>(skipped);
    const auto count = std::min(matches_.size() - skipped, static_cast<std::size_t>(limit_));
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    // The skipped matches are only set apart, not sorted, so a later page costs about as much as the first.
    if (skipped > 0) std::nth_element(matches_.begin(), first, matches_.end(), newerFirst);
    std::partial_sort(first, last, matches_.end(), newerFirst);

    std::vector<const LocalRow*> rows;
    rows.reserve(count);
    for (auto it = first; it != last; ++it)
        rows.push_back(it->row);
    return rows;
}

} // namespace morvik
