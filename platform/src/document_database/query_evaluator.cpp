/*
 * Evaluates a query over documents in memory: it drops those that fail the filters, lack an
 * ordered field or do not come after the cursor, then sorts the rest and cuts them to the limit.
 * Sorting and the cursor test take their values from the same helper and compare them the same
 * way, which keeps consecutive pages free of gaps and repeats.
 */
#include "document_database/query_evaluator.h"

#include "document_database/value_order.h"

#include <algorithm>

namespace morvik {

namespace {

// Tests one filter against a field that exists. The caller rejects missing fields first, so a
// document without the field does not pass even notEqual.
bool passes(const FieldFilter& filter, const DocumentValue& value) {
    if (filter.op == FilterOperator::arrayContains) {
        if (!value.isList()) return false;
        const auto& list = value.toList();
        return std::any_of(list.begin(), list.end(),
                           [&](const DocumentValue& e) { return queryEquals(e, filter.value); });
    }
    if (filter.op == FilterOperator::equal) return queryEquals(value, filter.value);
    if (filter.op == FilterOperator::in) {
        const auto& values = filter.value.toList();
        return std::any_of(values.begin(), values.end(), [&](const DocumentValue& e) { return queryEquals(value, e); });
    }
    // Handled before the type check below, so a value of another type can count as not equal.
    if (filter.op == FilterOperator::notEqual) return !queryEquals(value, filter.value);
    // Range filters only match values of the filter value's type.
    if (valueRank(value) != valueRank(filter.value)) return false;
    const int order = compareValues(value, filter.value);
    switch (filter.op) {
    case FilterOperator::lessThan:
        return order < 0;
    case FilterOperator::lessThanOrEqual:
        return order <= 0;
    case FilterOperator::greaterThan:
        return order > 0;
    case FilterOperator::greaterThanOrEqual:
        return order >= 0;
    default:
        return false;
    }
}

// The id is taken from the key, since it is not looked up in the document's data.
DocumentValue orderValue(const FieldOrder& order, const StoredDocument& document) {
    if (order.field == documentIdFieldPath) return document.key.id;
    const DocumentValue* value = findFieldPath(document.data, order.field);
    return value ? *value : DocumentValue();
}

// The first order that differs decides. For orders (a ascending, b descending), the row (1, 5)
// comes before (1, 3): a ties, and the positive result for b is negated.
int compareByOrders(const QuerySpec& query, const StoredDocument& a, const StoredDocument& b) {
    for (const auto& order : query.orders) {
        int result = compareValues(orderValue(order, a), orderValue(order, b));
        if (result != 0) return order.descending ? -result : result;
    }
    return 0;
}

// A document equal to the cursor in all compared orders is not after it, so the last document of a
// page is not given again. A cursor shorter than the orders compares just its leading values,
// which excludes every document sharing them.
bool isAfterCursor(const QuerySpec& query, const StoredDocument& document) {
    const DocumentList& cursor = *query.startAfter;
    for (size_t i = 0; i < query.orders.size() && i < cursor.size(); ++i) {
        const auto& order = query.orders[i];
        int result = compareValues(orderValue(order, document), cursor[i]);
        if (order.descending) result = -result;
        if (result != 0) return result > 0;
    }
    return false;
}

} // namespace

bool matchesQuery(const QuerySpec& query, const StoredDocument& document) {
    for (const auto& filter : query.filters) {
        const DocumentValue* value = findFieldPath(document.data, filter.field);
        if (!value || !passes(filter, *value)) return false;
    }
    for (const auto& order : query.orders) {
        if (order.field != documentIdFieldPath && !findFieldPath(document.data, order.field)) return false;
    }
    return true;
}

std::vector<StoredDocument> evaluateQuery(const QuerySpec& query, std::vector<StoredDocument> candidates) {
    std::erase_if(candidates, [&](const StoredDocument& document) {
        return !matchesQuery(query, document) || (query.startAfter && !isAfterCursor(query, document));
    });
    std::sort(candidates.begin(), candidates.end(),
              [&](const StoredDocument& a, const StoredDocument& b) { return compareByOrders(query, a, b) < 0; });
    // The cut has to follow the sort, or it would keep arbitrary documents instead of the first
    // ones.
    if (query.limit && static_cast<qint64>(candidates.size()) > *query.limit)
        candidates.resize(static_cast<size_t>(*query.limit));
    return candidates;
}

} // namespace morvik
