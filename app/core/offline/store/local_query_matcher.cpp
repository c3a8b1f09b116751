#include "app/core/offline/store/local_query_matcher.h"

#include "app/core/offline/store/row_text.h"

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

} // namespace morvik
