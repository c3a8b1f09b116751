#include "document_database/postgres_query_sql.h"

#include "document_database/postgres_document_json.h"
#include "document_database/sql_cursor_condition.h"
#include "document_database/value_order.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace morvik {

const char* const postgresOrderKeySql = R"sql(
-- PL/pgSQL, not inlined SQL bodies: every statement that writes documents prepares the expressions of
-- the order columns, and an inlined body repeats the whole CASE in each of them. The names are
-- qualified with the store's schema as it is made, since PL/pgSQL looks them up when it runs, and
-- maintenance (autovacuum's ANALYZE, a restore) runs without this schema on its search path. STRICT:
-- a document without the field costs no call.
DO $body$ BEGIN
    EXECUTE format($function$
-- A bigint as 16 hexadecimal digits whose text order is the numbers' order.
CREATE OR REPLACE FUNCTION %1$I.morvik_order_hex(n bigint) RETURNS text
    LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
    RETURN lpad(to_hex(n # (-9223372036854775808)::bigint), 16, '0');
-- A double's bits, turned so that their order as a bigint is the doubles' order; -0 as 0.
CREATE OR REPLACE FUNCTION %1$I.morvik_real_order_hex(x float8) RETURNS text
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $key$
DECLARE
    bits bigint := ('x' || encode(float8send(CASE WHEN x = 0 THEN 0 ELSE x END), 'hex'))::bit(64)::bigint;
BEGIN
    RETURN %1$I.morvik_order_hex(CASE WHEN bits < 0 THEN bits # 9223372036854775807 ELSE bits END);
END
$key$;
CREATE OR REPLACE FUNCTION %1$I.morvik_order_text(value jsonb) RETURNS text
    LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $key$
DECLARE
    n bigint;
BEGIN
    IF jsonb_typeof(value) <> 'object' THEN RETURN NULL; END IF;
    IF value ? 'text' THEN RETURN 'F' || (value ->> 'text'); END IF;
    IF value ? 'integer' THEN
        -- An integer's double rounds to the nearest; the rest is exact. Near the top of bigint the
        -- double is 2^63, which bigint cannot hold.
        n := (value -> 'integer')::bigint;
        RETURN 'D' || %1$I.morvik_real_order_hex(n::float8) || %1$I.morvik_order_hex(
            CASE WHEN n::float8 >= 9223372036854775807::float8 THEN n - 9223372036854775807 - 1
                 ELSE n - n::float8::bigint END);
    END IF;
    IF value ? 'real' THEN
        IF (value ->> 'real')::float8 = 'NaN' THEN RETURN 'C'; END IF;
        RETURN 'D' || %1$I.morvik_real_order_hex((value ->> 'real')::float8) || %1$I.morvik_order_hex(0);
    END IF;
    IF value ? 'boolean' THEN RETURN CASE WHEN (value -> 'boolean')::boolean THEN 'B1' ELSE 'B0' END; END IF;
    IF value ? 'null' THEN RETURN 'A'; END IF;
    IF value ? 'timestamp' THEN
        RETURN 'E' || %1$I.morvik_order_hex((value #> '{timestamp,seconds}')::bigint)
            || %1$I.morvik_order_hex((value #> '{timestamp,nanoseconds}')::integer);
    END IF;
    IF value ? 'list' THEN RETURN 'J'; END IF;
    IF value ? 'map' THEN RETURN 'K'; END IF;
    RETURN NULL;
END
$key$;
$function$, current_schema());
END $body$;
)sql";

namespace {

// The top-level fields whose order keys the documents table keeps in columns of its own, each with the
// index of a school's documents in that order: sync by update time, lists by creation time or date, the
// audit trail by time, a name search.
struct PostgresOrderColumn {
    const char* field;
    const char* column;
    const char* index;
};

constexpr PostgresOrderColumn postgresOrderColumns[] = {
    {"updatedAt", "order_updated_at", "documents_by_school_and_updated_at"},
    {"createdAt", "order_created_at", "documents_by_school_and_created_at"},
    {"date", "order_date", "documents_by_school_and_date"},
    {"timestamp", "order_timestamp", "documents_by_school_and_timestamp"},
    {"firstName", "order_first_name", "documents_by_school_and_first_name"},
};

const PostgresOrderColumn* orderColumnOf(const QString& fieldPath) {
    for (const PostgresOrderColumn& each : postgresOrderColumns)
        if (fieldPath == QLatin1String(each.field)) return &each;
    return nullptr;
}

} // namespace

QByteArray postgresOrderColumnClauses() {
    QByteArrayList clauses;
    for (const PostgresOrderColumn& each : postgresOrderColumns)
        clauses << QByteArray("ADD COLUMN IF NOT EXISTS ") + each.column +
                       " text COLLATE \"C\" GENERATED ALWAYS AS (morvik_order_text(data -> " +
                       quotedPostgresLiteral(QString::fromLatin1(each.field)) + ")) STORED";
    return clauses.join(",\n    ");
}

QByteArray postgresOrderIndexesSql() {
    QByteArray sql = "CREATE INDEX IF NOT EXISTS documents_by_school ON documents (school_id, collection_path, id);\n";
    for (const PostgresOrderColumn& each : postgresOrderColumns)
        sql += QByteArray("CREATE INDEX IF NOT EXISTS ") + each.index + " ON documents (collection_path, school_id, " +
               each.column + ", id) WHERE data ? " + quotedPostgresLiteral(QString::fromLatin1(each.field)) + ";\n";
    return sql;
}

QByteArray postgresDroppedOrderKeysSql() {
    QByteArray sql;
    for (const PostgresOrderColumn& each : postgresOrderColumns)
        sql += QByteArray("DROP INDEX IF EXISTS ") + each.index + ";\n";
    return sql + "DROP FUNCTION IF EXISTS morvik_order_key(jsonb), morvik_integer_order_key(bigint), "
                 "morvik_order_floor(integer);\nDROP TYPE IF EXISTS morvik_order_key;\n";
}

QByteArray PostgresStatement::parameter(QByteArray value) {
    parameters.emplace_back(std::move(value));
    return '$' + QByteArray::number(parameters.size());
}

namespace {

using Json = nlohmann::json;

bool isTopLevelField(const QString& fieldPath) {
    return !fieldPath.contains(QLatin1Char('.'));
}

// The server keeps no NUL in text, so no stored document has a field whose name holds one.
bool canNameStoredField(const QString& fieldPath) {
    return !fieldPath.contains(QChar(u'\0'));
}

// The typed value at a dotted field path. The names are in the text, not parameters, so that the
// planner matches the expression to an index's.
QByteArray typedFieldValue(const QString& fieldPath) {
    QByteArray expression = "data";
    const QStringList segments = fieldPath.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) expression += " -> 'map'";
        expression += " -> " + quotedPostgresLiteral(segments[i]);
    }
    return '(' + expression + ')';
}

// The condition that a document holds the field; at the top level in the form the partial indexes name.
QByteArray holdsField(const QString& fieldPath) {
    if (isTopLevelField(fieldPath)) return "data ? " + quotedPostgresLiteral(fieldPath);
    return typedFieldValue(fieldPath) + " IS NOT NULL";
}

// A field's order key: its column where the table keeps one, else the key of the value, in the "C"
// collation whatever the database's.
QByteArray fieldOrderKey(const QString& fieldPath) {
    if (const PostgresOrderColumn* column = orderColumnOf(fieldPath)) return column->column;
    return "(morvik_order_text(" + typedFieldValue(fieldPath) + ") COLLATE \"C\")";
}

// A value's order key. The call holds no column, so under row security a comparison of an order column
// with it is leakproof, and an index can seek to it.
QByteArray valueOrderKey(PostgresStatement& statement, const DocumentValue& value) {
    return "morvik_order_text(" + statement.parameter(QByteArray::fromStdString(postgresValueJson(value).dump())) +
           "::jsonb)";
}

// Below every key of the rank, and above every key of lower ranks: the key's first letter alone.
QByteArray rankFloor(int rank) {
    return "'" + QByteArray(1, static_cast<char>('A' + rank)) + "'::text";
}

// The ranks SQL orders within: lists and maps have a key of their type alone.
bool sqlOrdersWithinRank(const DocumentValue& value) {
    return valueRank(value) < ValueRank::list;
}

// The data that holds `typed` at the field path, for a containment test.
Json containingAt(const QString& fieldPath, Json typed) {
    const QStringList segments = fieldPath.split(QLatin1Char('.'));
    Json inner = Json::object();
    inner[segments.last().toStdString()] = std::move(typed);
    for (qsizetype i = segments.size() - 2; i >= 0; --i) {
        Json outer = Json::object();
        outer[segments[i].toStdString()] = Json{{"map", std::move(inner)}};
        inner = std::move(outer);
    }
    return inner;
}

// Values whose equality JSON containment decides exactly: of one type only, and no number inside
// (an integer equals the real of its value).
bool containmentDecides(const DocumentValue& value) {
    return value.isNull() || value.isBool() || value.isText() || value.isTimestamp();
}

// A range filter on a value SQL orders: the keys between the value's and the end of its rank (range
// filters match values of the filter value's type only), as two bounds an index can seek between.
QByteArray rangeCondition(PostgresStatement& statement, const QString& fieldPath, FilterOperator op,
                          const DocumentValue& value) {
    const QByteArray key = fieldOrderKey(fieldPath);
    const QByteArray bound = valueOrderKey(statement, value);
    const int rank = static_cast<int>(valueRank(value));
    const QByteArray rankEnd = rankFloor(rank + 1);
    switch (op) {
    case FilterOperator::greaterThan:
        return '(' + key + " > " + bound + " AND " + key + " < " + rankEnd + ')';
    case FilterOperator::greaterThanOrEqual:
        return '(' + key + " >= " + bound + " AND " + key + " < " + rankEnd + ')';
    case FilterOperator::lessThan:
        return '(' + key + " >= " + rankFloor(rank) + " AND " + key + " < " + bound + ')';
    default:
        return '(' + key + " >= " + rankFloor(rank) + " AND " + key + " <= " + bound + ')';
    }
}

// The condition SQL checks for a filter; `exact` turns false when the evaluator has to finish it.
QByteArray filterCondition(PostgresStatement& statement, const FieldFilter& filter, bool& exact) {
    const DocumentValue& value = filter.value;
    // An in filter: the equality of each value, any of which may hold.
    if (filter.op == FilterOperator::in) {
        QByteArray anyEqual;
        for (const DocumentValue& each : value.toList())
            anyEqual += (anyEqual.isEmpty() ? "(" : " OR ") +
                        filterCondition(statement, FieldFilter{filter.field, FilterOperator::equal, each}, exact);
        return anyEqual + ')';
    }
    // The school column holds the data's "schoolId" when that is text, and nothing else: its index
    // finds a school's documents.
    if (filter.op == FilterOperator::equal && filter.field == QLatin1String("schoolId") && value.isText())
        return "school_id = " + statement.parameter(value.toText().toUtf8()) + "::text";
    // Not-equal: SQL keeps the documents holding the field, the evaluator compares the values.
    if (filter.op == FilterOperator::notEqual) {
        exact = false;
        return holdsField(filter.field);
    }
    const bool equality = filter.op == FilterOperator::equal || filter.op == FilterOperator::arrayContains;
    if (equality && containmentDecides(value)) {
        Json typed = postgresValueJson(value);
        if (filter.op == FilterOperator::arrayContains) typed = Json{{"list", Json::array({std::move(typed)})}};
        const Json data = containingAt(filter.field, std::move(typed));
        return "data @> " + statement.parameter(QByteArray::fromStdString(data.dump())) + "::jsonb";
    }
    if (filter.op == FilterOperator::equal && sqlOrdersWithinRank(value))
        return fieldOrderKey(filter.field) + " = " + valueOrderKey(statement, value);
    if (!equality && sqlOrdersWithinRank(value)) return rangeCondition(statement, filter.field, filter.op, value);
    // Lists and maps, and a list holding a number: the evaluator decides, on the documents whose field
    // has the type the filter can match.
    exact = false;
    const QByteArray field = typedFieldValue(filter.field);
    if (filter.op == FilterOperator::arrayContains) return field + " ? 'list'";
    return field + (value.isList() ? " ? 'list'" : " ? 'map'");
}

QByteArray orderTerm(const FieldOrder& order) {
    return order.field == documentIdFieldPath ? QByteArray("id") : fieldOrderKey(order.field);
}

QByteArray cursorTerm(PostgresStatement& statement, const FieldOrder& order, const DocumentValue& value) {
    if (order.field == documentIdFieldPath) return statement.parameter(value.toText().toUtf8()) + "::text";
    return valueOrderKey(statement, value);
}

// The documents after the cursor in the query's order. Exact whenever the cursor holds no list or map: a
// document's list or map then differs from the cursor's value in type, which the key orders.
QByteArray cursorRowCondition(PostgresStatement& statement, const QuerySpec& query) {
    const DocumentList& cursor = *query.startAfter;
    return afterCursorCondition(query, [&](size_t first, size_t last, const char* op) -> QByteArray {
        QByteArray terms;
        QByteArray values;
        for (size_t i = first; i < last; ++i) {
            terms += (terms.isEmpty() ? "" : ", ") + orderTerm(query.orders[i]);
            values += (values.isEmpty() ? "" : ", ") + cursorTerm(statement, query.orders[i], cursor[i]);
        }
        return "ROW(" + terms + ") " + op + " ROW(" + values + ')';
    });
}

bool namesNoStoredField(const QuerySpec& query) {
    return std::any_of(query.filters.begin(), query.filters.end(),
                       [](const FieldFilter& filter) { return !canNameStoredField(filter.field); }) ||
           std::any_of(query.orders.begin(), query.orders.end(),
                       [](const FieldOrder& order) { return !canNameStoredField(order.field); });
}

bool cursorSqlOrders(const QuerySpec& query) {
    return !query.startAfter || std::all_of(query.startAfter->begin(), query.startAfter->end(), sqlOrdersWithinRank);
}

} // namespace

PostgresQuerySql postgresQuerySql(const QuerySpec& query, PostgresQueryForm form, const QByteArray& columns) {
    PostgresQuerySql plan;
    PostgresStatement& statement = plan.statement;
    const bool counting = form == PostgresQueryForm::count;
    statement.sql = "SELECT " + (counting ? QByteArray("1") : columns) +
                    " FROM documents WHERE collection_path = " + statement.parameter(query.collectionPath.toUtf8()) +
                    "::text";
    const auto countedIf = [&] {
        if (counting) statement.sql = "SELECT count(*) FROM (" + statement.sql + ") AS counted";
        return plan;
    };
    if (namesNoStoredField(query)) {
        statement.sql += " AND false";
        plan.answered = form != PostgresQueryForm::candidates;
        return countedIf();
    }
    for (const auto& filter : query.filters)
        statement.sql += " AND " + filterCondition(statement, filter, plan.exactMembership);
    for (const auto& order : query.orders)
        if (order.field != documentIdFieldPath) statement.sql += " AND " + holdsField(order.field);
    plan.answered = form != PostgresQueryForm::candidates && plan.exactMembership && cursorSqlOrders(query);
    if (!plan.answered) return plan;
    if (query.startAfter && !query.startAfter->empty()) statement.sql += " AND " + cursorRowCondition(statement, query);
    if (!counting) {
        QByteArray orderBy;
        for (const auto& order : query.orders)
            orderBy += (orderBy.isEmpty() ? " ORDER BY " : ", ") + orderTerm(order) + (order.descending ? " DESC" : "");
        statement.sql += orderBy;
    }
    if (query.limit) statement.sql += " LIMIT " + statement.parameter(QByteArray::number(*query.limit)) + "::bigint";
    return countedIf();
}

bool holdsValueSqlCannotOrder(const QuerySpec& query, const StoredDocument& document) {
    return std::any_of(query.orders.begin(), query.orders.end(), [&](const FieldOrder& order) {
        if (order.field == documentIdFieldPath) return false;
        const DocumentValue* value = findFieldPath(document.data, order.field);
        return value && !sqlOrdersWithinRank(*value);
    });
}

} // namespace morvik
