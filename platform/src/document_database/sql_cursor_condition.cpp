/*
 * Builds the SQL condition for the rows after a page's cursor, leaving the column and value syntax
 * to the given callback. It reads the first order without a check, so the query needs at least
 * one.
 */
#include "document_database/sql_cursor_condition.h"

#include <algorithm>

namespace morvik {

QByteArray afterCursorCondition(const QuerySpec& query, const SqlRowCompare& rowCompare) {
    const size_t count = std::min(query.orders.size(), query.startAfter->size());
    const bool descending = query.orders.front().descending;
    const bool oneDirection = std::all_of(query.orders.begin(), query.orders.end(),
                                          [&](const FieldOrder& order) { return order.descending == descending; });
    if (oneDirection) return rowCompare(0, count, descending ? "<" : ">");
    // For a ascending and b descending with cursor (x, y), this gives (a >= x AND ((a > x) OR (a =
    // x AND b < y))).
    QByteArray condition = '(' + rowCompare(0, 1, descending ? "<=" : ">=") + " AND (";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) condition += " OR ";
        condition += '(';
        if (i > 0) condition += rowCompare(0, i, "=") + " AND ";
        condition += rowCompare(i, i + 1, query.orders[i].descending ? "<" : ">") + ')';
    }
    return condition + "))";
}

} // namespace morvik
