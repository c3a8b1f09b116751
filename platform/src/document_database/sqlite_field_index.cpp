// Every query builds its SQL text: each chain of + makes one string, not one per step.
#define QT_USE_QSTRINGBUILDER

#include "document_database/sqlite_field_index.h"

#include "document_database/sql_cursor_condition.h"
#include "document_database/value_order.h"

#include <QtCore/QtEndian>

#include <algorithm>
#include <map>

namespace morvik {

namespace {

QByteArray timestampKey(const Timestamp& timestamp) {
    // Seconds with the sign bit flipped sort as unsigned big-endian bytes; nanoseconds follow.
    const quint64 seconds = static_cast<quint64>(timestamp.seconds()) ^ (quint64{1} << 63);
    QByteArray key(12, Qt::Uninitialized);
    qToBigEndian(seconds, key.data());
    qToBigEndian(static_cast<quint32>(timestamp.nanoseconds()), key.data() + 8);
    return key;
}

} // namespace

IndexValue indexValueOf(const DocumentValue& value) {
    const ValueRank rank = valueRank(value);
    SqlValue key = qint64{0};
    switch (rank) {
    case ValueRank::boolean:
        key = qint64{value.toBool() ? 1 : 0};
        break;
    case ValueRank::number:
        if (value.isInteger()) {
            key = value.toInteger();
        } else {
            key = value.toNumber();
        }
        break;
    case ValueRank::timestamp:
        key = timestampKey(value.toTimestamp());
        break;
    case ValueRank::text:
        key = value.toText();
        break;
    default:
        break;
    }
    return IndexValue{static_cast<int>(rank), std::move(key)};
}

namespace {

bool isTopLevel(const QString& field) {
    return !field.contains(QLatin1Char('.'));
}

bool isScalar(const DocumentValue& value) {
    return static_cast<int>(valueRank(value)) < firstNonScalarRank;
}

bool isIndexedFilter(const FieldFilter& filter) {
    if (filter.op == FilterOperator::arrayContains || !isTopLevel(filter.field)) return false;
    if (filter.op == FilterOperator::in) {
        const auto& values = filter.value.toList();
        return std::all_of(values.begin(), values.end(), isScalar);
    }
    return isScalar(filter.value);
}

const char* fieldIndexComparison(FilterOperator op) {
    switch (op) {
    case FilterOperator::equal:
        return "=";
    case FilterOperator::lessThan:
        return "<";
    case FilterOperator::lessThanOrEqual:
        return "<=";
    case FilterOperator::greaterThan:
        return ">";
    case FilterOperator::greaterThanOrEqual:
        return ">=";
    case FilterOperator::arrayContains:
    case FilterOperator::in:
    case FilterOperator::notEqual:
        break;
    }
    return "=";
}

// The pair a query's order comes from: an equality filter on one field and the first order on
// another (both where the index decides them).
std::optional<IndexPair> orderingPair(const QuerySpec& query) {
    if (query.orders.empty()) return std::nullopt;
    const FieldOrder& first = query.orders.front();
    if (first.field == documentIdFieldPath || !isTopLevel(first.field)) return std::nullopt;
    for (const auto& filter : query.filters)
        if (filter.op == FilterOperator::equal && isIndexedFilter(filter) && filter.field != first.field)
            return IndexPair{filter.field, first.field};
    return std::nullopt;
}

// The columns that hold one field's rank and value in a statement.
struct FieldColumns {
    QByteArray rank;
    QByteArray value;
};

// Builds one statement over the index rows of every field the query filters by (where the index can
// decide the filter) or orders by, joined on the document's integer key, with the documents joined only when
// their data is wanted. With an ordering pair its index drives the statement: the pair's equality
// filter and its ordered field come from the pair's rows, in the order they are stored. Every value
// is bound as a numbered parameter.
class SqlBuilder {
public:
    SqlBuilder(const QuerySpec& query, const DeclaredIndexes& declared, bool withOrders)
        : declared_(declared), collectionPath_(query.collectionPath) {
        if (withOrders) pair_ = orderingPair(query);
        if (pair_) {
            base_ = "p";
            pairFilter_ = &*std::find_if(query.filters.begin(), query.filters.end(), [&](const FieldFilter& filter) {
                return filter.op == FilterOperator::equal && isIndexedFilter(filter) &&
                       filter.field == pair_->equalField;
            });
            pairIndex_ = bind(*declared_.pairKey(*pair_));
            columns_.emplace(pair_->orderField, FieldColumns{"p.order_rank", "p.order_value"});
            idExpression_ = "p.id";
        }
        for (const auto& filter : query.filters)
            if (isIndexedFilter(filter) && &filter != pairFilter_) join(filter.field);
        if (withOrders) {
            for (const auto& order : query.orders) {
                if (order.field == documentIdFieldPath) continue;
                join(order.field);
                // Ordering by the first ordered field's own id lets its index rows give the order.
                if (idExpression_.isEmpty()) idExpression_ = aliasOf(order.field) + ".id";
            }
        }
        if (idExpression_.isEmpty()) idExpression_ = base_.isEmpty() ? QByteArray("d.id") : base_ + ".id";
    }

    QByteArray bind(SqlValue value) {
        bindings_.push_back(std::move(value));
        return "?" + QByteArray::number(bindings_.size());
    }

    const FieldColumns& columns(const QString& field) const { return columns_.at(field); }
    const QByteArray& id() const { return idExpression_; }
    // The filter the ordering pair's rows decide, or null.
    const FieldFilter* pairFilter() const { return pairFilter_; }

    void where(const QByteArray& condition) { where_ += " AND (" + condition + ")"; }

    QByteArray compare(const FieldColumns& columns, const DocumentValue& value, const char* op) {
        IndexValue key = indexValueOf(value);
        return columns.rank + " = " + bind(qint64{key.rank}) + " AND " + columns.value + " " + op + " " +
               bind(std::move(key.value));
    }

    // With `ranges`, one statement per range, each with its condition added.
    SqlQuery finish(const QByteArray& columns, bool withDocuments, const QByteArray& tail,
                    const std::vector<QByteArray>& ranges = {}) {
        QByteArray sql = "SELECT " + columns;
        if (base_.isEmpty()) {
            sql += " FROM documents AS d WHERE d.collection = " + bind(collectionPath_);
        } else {
            sql += pair_ ? " FROM pair_index AS p" : " FROM field_index AS f0";
            sql += joins_;
            if (withDocuments) sql += " JOIN documents AS d ON d.doc = " + base_ + ".doc";
            if (pair_) {
                IndexValue equal = indexValueOf(pairFilter_->value);
                sql += " WHERE p.index_key = " + pairIndex_ + " AND p.equal_rank = " + bind(qint64{equal.rank}) +
                       " AND p.equal_value = " + bind(std::move(equal.value));
            } else {
                sql += " WHERE f0.index_key = " + firstField_;
            }
        }
        sql += where_;
        if (ranges.empty()) return SqlQuery{.sql = sql + tail, .bindings = std::move(bindings_)};
        SqlQuery query{.sql = sql + " AND (" + ranges.front() + ")" + tail, .bindings = std::move(bindings_)};
        for (size_t i = 1; i < ranges.size(); ++i)
            query.followingSql.push_back(sql + " AND (" + ranges[i] + ")" + tail);
        return query;
    }

private:
    QByteArray aliasOf(const QString& field) const {
        const QByteArray& rank = columns_.at(field).rank;
        return rank.left(rank.indexOf('.'));
    }

    void join(const QString& field) {
        if (columns_.count(field)) return;
        const QByteArray name = "f" + QByteArray::number(fieldJoins_++);
        const QByteArray index = bind(declared_.fields.value(field));
        if (base_.isEmpty()) {
            base_ = name;
            firstField_ = index;
        } else {
            joins_ += " JOIN field_index AS " + name + " ON " + name + ".doc = " + base_ + ".doc AND " + name +
                      ".index_key = " + index;
        }
        columns_.emplace(field, FieldColumns{name + ".rank", name + ".value"});
    }

    const DeclaredIndexes& declared_;
    std::vector<SqlValue> bindings_;
    const QString& collectionPath_;
    std::optional<IndexPair> pair_;
    QByteArray pairIndex_;
    const FieldFilter* pairFilter_ = nullptr;
    // The table the others join: "p" (the pair's index), "f0" (the first field's) or none (documents).
    QByteArray base_;
    int fieldJoins_ = 0;
    std::map<QString, FieldColumns> columns_;
    QByteArray firstField_;
    QByteArray joins_;
    QByteArray where_;
    QByteArray idExpression_;
};

// The columns an order sorts by, and the cursor's values for them bound alongside.
QByteArray orderTerms(SqlBuilder& builder, const FieldOrder& order) {
    if (order.field == documentIdFieldPath) return builder.id();
    const FieldColumns& columns = builder.columns(order.field);
    return columns.rank + ", " + columns.value;
}

QByteArray cursorValues(SqlBuilder& builder, const FieldOrder& order, const DocumentValue& cursor) {
    if (order.field == documentIdFieldPath) return builder.bind(cursor.toText());
    IndexValue key = indexValueOf(cursor);
    const QByteArray rank = builder.bind(qint64{key.rank});
    return rank + ", " + builder.bind(std::move(key.value));
}

// The documents after the cursor in the query's order as one condition, for counting them.
QByteArray cursorCondition(SqlBuilder& builder, const QuerySpec& query) {
    const DocumentList& cursor = *query.startAfter;
    return afterCursorCondition(query, [&](size_t first, size_t last, const char* op) -> QByteArray {
        QByteArray terms;
        QByteArray values;
        for (size_t i = first; i < last; ++i) {
            terms += (terms.isEmpty() ? "" : ", ") + orderTerms(builder, query.orders[i]);
            values += (values.isEmpty() ? "" : ", ") + cursorValues(builder, query.orders[i], cursor[i]);
        }
        return "(" + terms + ") " + op + " (" + values + ")";
    });
}

// The ranges of the documents after the cursor, nearest first: for each order, deepest first, the
// documents equal to the cursor in every order before it and after it in this one (for a field, of the
// cursor's rank with a value after its value, then of a rank after its rank). Each is an equality on a
// prefix of the index's columns and one bound on the next, an exact range; the cursor's values are
// bound once for all of them.
std::vector<QByteArray> cursorRanges(SqlBuilder& builder, const QuerySpec& query) {
    const DocumentList& cursor = *query.startAfter;
    const size_t count = std::min(query.orders.size(), cursor.size());
    // Per order: the condition of being equal to the cursor, and those of coming after it.
    std::vector<QByteArray> equal(count);
    std::vector<std::vector<QByteArray>> after(count);
    for (size_t i = 0; i < count; ++i) {
        const FieldOrder& order = query.orders[i];
        const char* op = order.descending ? " < " : " > ";
        if (order.field == documentIdFieldPath) {
            const QByteArray id = builder.bind(cursor[i].toText());
            equal[i] = builder.id() + " = " + id;
            after[i] = {builder.id() + op + id};
            continue;
        }
        const FieldColumns& columns = builder.columns(order.field);
        IndexValue key = indexValueOf(cursor[i]);
        const QByteArray rank = builder.bind(qint64{key.rank});
        const QByteArray value = builder.bind(std::move(key.value));
        const QByteArray sameRank = columns.rank + " = " + rank;
        equal[i] = sameRank + " AND " + columns.value + " = " + value;
        after[i] = {sameRank + " AND " + columns.value + op + value, columns.rank + op + rank};
    }
    std::vector<QByteArray> ranges;
    for (size_t i = count; i-- > 0;) {
        QByteArray before;
        for (size_t j = 0; j < i; ++j)
            before += equal[j] + " AND ";
        for (const QByteArray& range : after[i])
            ranges.push_back(before + range);
    }
    return ranges;
}

// An in filter: one equality per value, any of which may hold.
QByteArray anyEqual(SqlBuilder& builder, const FieldFilter& filter) {
    QByteArray condition;
    for (const DocumentValue& value : filter.value.toList())
        condition +=
            (condition.isEmpty() ? "(" : " OR (") + builder.compare(builder.columns(filter.field), value, "=") + ")";
    return condition;
}

void addFilters(SqlBuilder& builder, const QuerySpec& query) {
    for (const auto& filter : query.filters) {
        if (!isIndexedFilter(filter) || &filter == builder.pairFilter()) continue;
        if (filter.op == FilterOperator::in) {
            builder.where(anyEqual(builder, filter));
        } else {
            builder.where(
                filter.op == FilterOperator::notEqual
                    ? "NOT (" + builder.compare(builder.columns(filter.field), filter.value, "=") + ')'
                    : builder.compare(builder.columns(filter.field), filter.value, fieldIndexComparison(filter.op)));
        }
    }
}

} // namespace

const qint64* DeclaredIndexes::pairKey(const IndexPair& pair) const {
    for (const Pair& declared : pairs)
        if (declared.fields == pair) return &declared.key;
    return nullptr;
}

bool DeclaredIndexes::holds(const CollectionIndexes& wanted) const {
    for (const QString& field : wanted.fields)
        if (!fields.contains(field)) return false;
    for (const IndexPair& pair : wanted.pairs)
        if (!pairKey(pair)) return false;
    return true;
}

std::vector<FieldIndexEntry> fieldIndexEntries(const DocumentMap& data, const DeclaredIndexes& indexes) {
    std::vector<FieldIndexEntry> entries;
    if (indexes.fields.isEmpty()) return entries;
    entries.reserve(static_cast<size_t>(indexes.fields.size()));
    for (const auto& field : data)
        if (const auto index = indexes.fields.constFind(field.name); index != indexes.fields.cend())
            entries.push_back(FieldIndexEntry{*index, indexValueOf(field.value)});
    return entries;
}

std::optional<IndexValue> fieldIndexValue(const DocumentMap& data, const QString& field) {
    const DocumentValue* value = data.find(field);
    if (!value) return std::nullopt;
    return indexValueOf(*value);
}

std::vector<PairIndexEntry> pairIndexEntries(const DocumentMap& data, const DeclaredIndexes& indexes) {
    std::vector<PairIndexEntry> entries;
    for (const auto& pair : indexes.pairs) {
        const DocumentValue* equal = data.find(pair.fields.equalField);
        const DocumentValue* order = data.find(pair.fields.orderField);
        if (equal && order) entries.push_back(PairIndexEntry{pair.key, indexValueOf(*equal), indexValueOf(*order)});
    }
    return entries;
}

CollectionIndexes indexesFor(const QuerySpec& query) {
    CollectionIndexes indexes;
    for (const auto& filter : query.filters)
        if (isIndexedFilter(filter)) indexes.fields.insert(filter.field);
    for (const auto& order : query.orders)
        if (order.field != documentIdFieldPath && isTopLevel(order.field)) indexes.fields.insert(order.field);
    if (indexAnswers(query))
        if (auto pair = orderingPair(query)) indexes.pairs.push_back(*pair);
    return indexes;
}

bool indexesCover(const DeclaredIndexes& known, const QuerySpec& query) {
    for (const auto& filter : query.filters)
        if (isIndexedFilter(filter) && !known.fields.contains(filter.field)) return false;
    for (const auto& order : query.orders)
        if (order.field != documentIdFieldPath && isTopLevel(order.field) && !known.fields.contains(order.field))
            return false;
    if (indexAnswers(query))
        if (auto pair = orderingPair(query)) return known.pairKey(*pair) != nullptr;
    return true;
}

bool indexAnswers(const QuerySpec& query) {
    for (const auto& filter : query.filters)
        if (!isIndexedFilter(filter)) return false;
    for (const auto& order : query.orders)
        if (!isTopLevel(order.field)) return false;
    if (query.startAfter)
        for (const DocumentValue& value : *query.startAfter)
            if (static_cast<int>(valueRank(value)) >= firstNonScalarRank) return false;
    return true;
}

QStringList orderedFields(const QuerySpec& query) {
    QStringList fields;
    for (const auto& order : query.orders)
        if (order.field != documentIdFieldPath) fields << order.field;
    return fields;
}

SqlQuery nonScalarValueCheck(qint64 fieldIndex) {
    return SqlQuery{.sql = "SELECT 1 FROM field_index WHERE index_key = ?1 AND rank >= ?2 LIMIT 1",
                    .bindings = {fieldIndex, qint64{firstNonScalarRank}}};
}

SqlQuery exactQuerySql(const QuerySpec& query, const DeclaredIndexes& declared, bool countOnly) {
    SqlBuilder builder(query, declared, true);
    addFilters(builder, query);
    QByteArray orderBy;
    for (const auto& order : query.orders) {
        const char* direction = order.descending ? " DESC" : "";
        if (!orderBy.isEmpty()) orderBy += ", ";
        if (order.field == documentIdFieldPath) {
            orderBy += builder.id() + direction;
        } else {
            const FieldColumns& columns = builder.columns(order.field);
            orderBy += columns.rank + direction + ", " + columns.value + direction;
        }
    }
    std::vector<QByteArray> ranges;
    if (query.startAfter) {
        if (countOnly) {
            builder.where(cursorCondition(builder, query));
        } else {
            ranges = cursorRanges(builder, query);
        }
    }
    if (!countOnly) {
        // The id from the index row the statement reads anyway rather than from the document's.
        QByteArray columns = builder.id() + ", d.data, d.version";
        int orderRanks = 0;
        for (const auto& order : query.orders) {
            if (order.field == documentIdFieldPath) continue;
            columns += ", " + builder.columns(order.field).rank;
            ++orderRanks;
        }
        QByteArray tail = " ORDER BY " + orderBy;
        if (query.limit) tail += " LIMIT " + builder.bind(*query.limit);
        SqlQuery select = builder.finish(columns, true, tail, ranges);
        select.orderRanks = orderRanks;
        select.limit = query.limit;
        return select;
    }
    if (!query.limit) return builder.finish("COUNT(*)", false, QByteArray());
    const QByteArray tail = " ORDER BY " + orderBy + " LIMIT " + builder.bind(*query.limit);
    SqlQuery limited = builder.finish(builder.id(), false, tail);
    limited.sql = "SELECT COUNT(*) FROM (" + limited.sql + ")";
    return limited;
}

SqlQuery candidateQuerySql(const QuerySpec& query, const DeclaredIndexes& declared) {
    SqlBuilder builder(query, declared, false);
    addFilters(builder, query);
    return builder.finish("d.id, d.data, d.version", true, QByteArray());
}

} // namespace morvik
