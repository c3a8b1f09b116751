/*
 * Tests rows against a query's conditions and picks the page of matches to return. The matcher
 * converts and lower-cases the query's texts once; `consider` then runs it on each candidate and
 * keeps a pointer to the row, its position and a view of its time text, and `page` orders just the
 * part asked for. Because the matches point into the rows, `page` has to come after the last
 * `consider`, while those rows still stand where they were.
 */
#include "app/core/offline/store/local_query_matcher.h"

#include "app/core/offline/store/row_text.h"

#include <algorithm>

namespace morvik {

namespace {

bool holdsText(const std::optional<LocalRowValue>& field, const std::string& wanted) {
    if (!field || !field->isText()) return false;
    if (const auto plain = field->plainText()) return *plain == wanted;
    return field->text() == wanted;
}

// A `deletedAt` of whatever type but null marks the row deleted, even `false` or an empty text.
bool isDeleted(const LocalRow& row) {
    const auto deletedAt = row.field(LocalRowShape::Known::deletedAt);
    return deletedAt && !deletedAt->isNull();
}

bool searchFieldMatches(const std::optional<LocalRowValue>& value, const std::string& loweredSearch) {
    if (!value || value->isNull()) return false;
    if (const auto plain = value->plainText()) return lowerCaseContains(*plain, loweredSearch);
    return lowerCaseContains(value->valueText(), loweredSearch);
}

} // namespace

bool localFilterValueMatches(const std::optional<LocalRowValue>& field, const Json& filterValue) {
    if (filterValue.is_null()) return !field || field->isNull();
    if (!field) return false;
    if (filterValue.is_string()) return holdsText(field, filterValue.get_ref<const std::string&>());
    // JSON equality keeps types apart (a text never equals a boolean) and compares numbers by value.
    return field->json() == filterValue;
}

LocalQueryMatcher::LocalQueryMatcher(const LocalQuery& query) {
    if (query.schoolId) schoolId_ = toStd(*query.schoolId);
    if (query.filters.is_object())
        for (const auto& [field, value] : query.filters.items())
            filters_.emplace_back(field, value);
    // Trimmed before the test for blank, so " Ana " becomes "ana" while "  " leaves
    // `loweredSearch_` empty, with which `matchesSearch` accepts every row.
    const QString search = query.search.value_or(QString()).trimmed();
    if (!search.isEmpty()) {
        loweredSearch_ = toStd(search.toLower());
        for (const auto& field : query.searchFields)
            searchFields_.push_back(toStd(field));
    }
}

bool LocalQueryMatcher::matches(const LocalRow& row) const {
    if (schoolId_ && !holdsText(row.field(LocalRowShape::Known::schoolId), *schoolId_)) return false;
    // Asked before the filters, so not even a filter on `deletedAt` brings a deleted row back.
    if (isDeleted(row)) return false;
    return matchesFilters(row) && matchesSearch(row);
}

bool LocalQueryMatcher::matchesFilters(const LocalRow& row) const {
    for (const auto& [field, value] : filters_)
        if (!localFilterValueMatches(row.field(field), value)) return false;
    return true;
}

bool LocalQueryMatcher::matchesSearch(const LocalRow& row) const {
    if (loweredSearch_.empty()) return true;
    for (const auto& field : searchFields_) {
        if (searchFieldMatches(row.field(field), loweredSearch_)) return true;
        // The payload is tried whenever the row's own field did not match, be it missing or
        // different.
        if (searchFieldMatches(row.payloadField(field), loweredSearch_)) return true;
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> LocalQueryMatcher::indexableConditions() const {
    std::vector<std::pair<std::string, std::string>> conditions;
    if (schoolId_) conditions.emplace_back("schoolId", *schoolId_);
    // A null filter also matches rows without the field, which the index does not hold, and
    // numbers compare by value, not by text. The index finds lower-cased text, so its rows still
    // have to pass `matches`.
    for (const auto& [field, value] : filters_)
        if (value.is_string()) conditions.emplace_back(field, value.get<std::string>());
    return conditions;
}

LocalQueryResults::LocalQueryResults(const LocalQuery& query)
    : matcher_(query), offset_(std::max(query.offset, 0)), limit_(query.limit) {}

void LocalQueryResults::consider(const LocalRow& row, std::uint32_t position) {
    if (!matcher_.matches(row)) return;
    const auto updatedAt = row.field(LocalRowShape::Known::updatedAt);
    // Stays empty without an `updatedAt`, which sorts the row last. Texts made here go into a
    // deque, since adding to it moves no earlier text that a match views.
    std::string_view text;
    if (updatedAt && updatedAt->plainText())
        text = *updatedAt->plainText();
    else if (updatedAt)
        text = otherTexts_.emplace_back(updatedAt->valueText());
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
    // With 120 matches, offset 100 and limit 50, this is 20. The check above keeps the subtraction
    // from wrapping.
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
