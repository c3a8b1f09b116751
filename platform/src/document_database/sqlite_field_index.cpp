#include "document_database/sqlite_field_index.h"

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

FieldIndexEntry entryFor(const QString& field, const DocumentValue& value) {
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
    return FieldIndexEntry{field, static_cast<int>(rank), std::move(key)};
}

bool isTopLevel(const QString& field) {
    return !field.contains(QLatin1Char('.'));
}

bool isIndexedFilter(const FieldFilter& filter) {
    return filter.op != FilterOperator::arrayContains && isTopLevel(filter.field) &&
           static_cast<int>(valueRank(filter.value)) < firstNonScalarRank;
}

const char* comparison(FilterOperator op) {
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
        break;
    }
    return "=";
}

// Builds one statement over the index rows of every field the query filters by (where the index can
// decide the filter) or orders by, joined on the document id, with the documents joined only when
// their data is wanted. Every value is bound as a numbered parameter.
class SqlBuilder {
public:
    SqlBuilder(const QuerySpec& query, bool withOrders) : collection_(bind(query.collectionPath)) {
        for (const auto& filter : query.filters)
            if (isIndexedFilter(filter)) join(filter.field);
        if (withOrders) {
            for (const auto& order : query.orders) {
                if (order.field == documentIdFieldPath) continue;
                join(order.field);
                // Ordering by the first ordered field's own id lets its index rows give the order.
                if (idExpression_.isEmpty()) idExpression_ = alias(order.field) + ".id";
            }
        }
        if (idExpression_.isEmpty()) idExpression_ = aliases_.empty() ? QByteArray("d.id") : QByteArray("f0.id");
    }

    QByteArray bind(SqlValue value) {
        bindings_.push_back(std::move(value));
        return "?" + QByteArray::number(bindings_.size());
    }

    QByteArray alias(const QString& field) const { return aliases_.at(field); }
    const QByteArray& id() const { return idExpression_; }

    void where(const QByteArray& condition) { where_ += " AND (" + condition + ")"; }

    QByteArray compare(const QByteArray& alias, const DocumentValue& value, const char* op) {
        const FieldIndexEntry entry = entryFor(QString(), value);
        return alias + ".rank = " + bind(qint64{entry.rank}) + " AND " + alias + ".value " + op + " " +
               bind(entry.value);
    }

    SqlQuery finish(const QByteArray& columns, bool withDocuments, const QByteArray& tail) {
        QByteArray sql = "SELECT " + columns;
        if (aliases_.empty()) {
            sql += " FROM documents AS d WHERE d.collection = " + collection_;
        } else {
            sql += " FROM field_index AS f0" + joins_;
            if (withDocuments) sql += " JOIN documents AS d ON d.collection = f0.collection AND d.id = f0.id";
            sql += " WHERE f0.collection = " + collection_ + " AND f0.field = " + firstField_;
        }
        return SqlQuery{sql + where_ + tail, std::move(bindings_)};
    }

private:
    void join(const QString& field) {
        if (aliases_.count(field)) return;
        const QByteArray name = "f" + QByteArray::number(aliases_.size());
        if (aliases_.empty()) {
            firstField_ = bind(field);
        } else {
            joins_ += " JOIN field_index AS " + name + " ON " + name + ".collection = f0.collection AND " + name +
                      ".id = f0.id AND " + name + ".field = " + bind(field);
        }
        aliases_.emplace(field, name);
    }

    std::vector<SqlValue> bindings_;
    QByteArray collection_;
    std::map<QString, QByteArray> aliases_;
    QByteArray firstField_;
    QByteArray joins_;
    QByteArray where_;
    QByteArray idExpression_;
};

// The columns an order sorts by, and the cursor's values for them bound alongside.
QByteArray orderTerms(SqlBuilder& builder, const FieldOrder& order) {
    if (order.field == documentIdFieldPath) return builder.id();
    const QByteArray alias = builder.alias(order.field);
    return alias + ".rank, " + alias + ".value";
}

QByteArray cursorValues(SqlBuilder& builder, const FieldOrder& order, const DocumentValue& cursor) {
    if (order.field == documentIdFieldPath) return builder.bind(cursor.toText());
    const FieldIndexEntry entry = entryFor(QString(), cursor);
    const QByteArray rank = builder.bind(qint64{entry.rank});
    return rank + ", " + builder.bind(entry.value);
}

// The documents after the cursor in the query's order. With one direction throughout that is a row
// comparison the index can seek to; with mixed directions it is "after in the first order, or equal
// there and after in the next ...", bounded by the first order so the index still narrows it.
QByteArray cursorCondition(SqlBuilder& builder, const QuerySpec& query) {
    const DocumentList& cursor = *query.startAfter;
    const size_t count = std::min(query.orders.size(), cursor.size());
    const bool descending = query.orders.front().descending;
    const bool oneDirection = std::all_of(query.orders.begin(), query.orders.end(),
                                          [&](const FieldOrder& order) { return order.descending == descending; });
    const auto rowCompare = [&](size_t first, size_t last, const char* op) -> QByteArray {
        QByteArray terms;
        QByteArray values;
        for (size_t i = first; i < last; ++i) {
            terms += (terms.isEmpty() ? "" : ", ") + orderTerms(builder, query.orders[i]);
            values += (values.isEmpty() ? "" : ", ") + cursorValues(builder, query.orders[i], cursor[i]);
        }
        return "(" + terms + ") " + op + " (" + values + ")";
    };
    if (oneDirection) return rowCompare(0, count, descending ? "<" : ">");

    QByteArray condition = rowCompare(0, 1, descending ? "<=" : ">=") + " AND (";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) condition += " OR ";
        condition += "(";
        if (i > 0) condition += rowCompare(0, i, "=") + " AND ";
        condition += rowCompare(i, i + 1, query.orders[i].descending ? "<" : ">") + ")";
    }
    return condition + ")";
}

void addFilters(SqlBuilder& builder, const QuerySpec& query) {
    for (const auto& filter : query.filters)
        if (isIndexedFilter(filter))
            builder.where(builder.compare(builder.alias(filter.field), filter.value, comparison(filter.op)));
}

} // namespace

std::vector<FieldIndexEntry> fieldIndexEntries(const DocumentMap& data) {
    std::vector<FieldIndexEntry> entries;
    entries.reserve(static_cast<size_t>(data.size()));
    for (const auto& field : data)
        entries.push_back(entryFor(field.name, field.value));
    return entries;
}

bool indexAnswers(const QuerySpec& query) {
    for (const auto& filter : query.filters)
        if (!isIndexedFilter(filter)) return false;
    for (const auto& order : query.orders)
        if (!isTopLevel(order.field)) return false;
    return true;
}

QStringList orderedFields(const QuerySpec& query) {
    QStringList fields;
    for (const auto& order : query.orders)
        if (order.field != documentIdFieldPath) fields << order.field;
    return fields;
}

SqlQuery nonScalarValueCheck(const QString& collectionPath, const QString& field) {
    return SqlQuery{"SELECT 1 FROM field_index WHERE collection = ?1 AND field = ?2 AND rank >= ?3 LIMIT 1",
                    {collectionPath, field, qint64{firstNonScalarRank}}};
}

SqlQuery exactQuerySql(const QuerySpec& query, bool countOnly) {
    SqlBuilder builder(query, true);
    addFilters(builder, query);
    QByteArray orderBy;
    for (const auto& order : query.orders) {
        const char* direction = order.descending ? " DESC" : "";
        if (!orderBy.isEmpty()) orderBy += ", ";
        if (order.field == documentIdFieldPath) {
            orderBy += builder.id() + direction;
        } else {
            const QByteArray alias = builder.alias(order.field);
            orderBy += alias + ".rank" + direction + ", " + alias + ".value" + direction;
        }
    }
    if (query.startAfter) builder.where(cursorCondition(builder, query));
    if (!countOnly) {
        QByteArray tail = " ORDER BY " + orderBy;
        if (query.limit) tail += " LIMIT " + builder.bind(*query.limit);
        return builder.finish("d.id, d.data, d.version", true, tail);
    }
    if (!query.limit) return builder.finish("COUNT(*)", false, QByteArray());
    const QByteArray tail = " ORDER BY " + orderBy + " LIMIT " + builder.bind(*query.limit);
    SqlQuery limited = builder.finish(builder.id(), false, tail);
    limited.sql = "SELECT COUNT(*) FROM (" + limited.sql + ")";
    return limited;
}

SqlQuery candidateQuerySql(const QuerySpec& query) {
    SqlBuilder builder(query, false);
    addFilters(builder, query);
    return builder.finish("d.id, d.data, d.version", true, QByteArray());
}

} // namespace morvik
