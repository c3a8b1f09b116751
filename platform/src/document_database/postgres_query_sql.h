#pragma once

#include "document_database/postgres_connection.h"

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QByteArray>

#include <vector>

namespace morvik {

// SQL text and the values of its parameters, which it refers to as $1, $2 ...
struct PostgresStatement {
    QByteArray sql;
    std::vector<PostgresParameter> parameters;

    // Adds a parameter; gives the text that refers to it ("$3").
    QByteArray parameter(QByteArray value);
};

// The service's value order in SQL, for the documents table: morvik_order_text(typed value) gives a
// text whose order in the "C" collation is value_order.h's for every value but lists and maps, which it
// orders by their type alone. Its first letter is the value's rank ('A' + rank); numbers follow with
// their double's bits and, for an integer, its distance from that double, so that integers and reals
// compare exactly (-0 equals 0; NaN has a rank of its own); timestamps with their seconds and
// nanoseconds; booleans with 0 or 1; text with its bytes (code-point order). The rank's letter alone
// sorts before every key of that rank. Order columns hold the key, so a schema that changes these
// functions has to rewrite those columns.
extern const char* const postgresOrderKeySql;
// The order columns, as the clauses of an ALTER TABLE of the documents table that adds them: the keys of
// the fields the application's queries order by, kept by the table as it writes a document. Plain
// comparisons of these columns are leakproof, so that under row security the planner still seeks a
// page's cursor in their index.
QByteArray postgresOrderColumnClauses();
// The indexes of a school's documents: by id and in the order of each order column.
QByteArray postgresOrderIndexesSql();
// Drops the order keys of schemas 2 and 3 (a composite, computed in each index's expression) and their
// indexes.
QByteArray postgresDroppedOrderKeysSql();

// What a statement made for a query gives.
enum class PostgresQueryForm {
    // The query's documents, with the columns asked for.
    documents,
    // The documents that may pass its filters, in no order, with the columns asked for.
    candidates,
    // Their number, as one row.
    count,
};

// The statement of a query and how far it answers the query.
struct PostgresQuerySql {
    PostgresStatement statement;
    // The rows pass the query's filters and hold its ordered fields, and no others do.
    bool exactMembership = true;
    // The statement gives the query's result: its documents in order, after the cursor and limited
    // (as long as no row holds a list or map in an ordered field), or their number. Otherwise, and
    // always in the candidates form, it gives the candidates for the evaluator.
    bool answered = false;
};

// `columns` are those of the documents form ("id, data, version").
PostgresQuerySql postgresQuerySql(const QuerySpec& query, PostgresQueryForm form, const QByteArray& columns = "1");

// Whether the document holds a list or map in a field the query orders by, which SQL orders by type only.
bool holdsValueSqlCannotOrder(const QuerySpec& query, const StoredDocument& document);

} // namespace morvik
