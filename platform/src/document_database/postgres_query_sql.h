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

// The service's value order in SQL, for the documents table: morvik_order_key(typed value) gives a
// composite that sorts as value_order.h does for every value but lists and maps, which it orders by
// their type alone: (rank, approximate, exact, nanoseconds, text). Numbers keep their double value in
// `approximate` and, for an integer, its distance from that double in `exact`, so that integers and
// reals compare exactly; -0 equals 0 and NaN has a rank of its own. Timestamps keep their seconds in
// `exact` and their nanoseconds; booleans 0 and 1 in `exact`; text its UTF-8 bytes in the "C"
// collation (code-point order). morvik_order_floor(rank) sorts before every key of that rank.
// Indexes hold the key, so a schema that changes these functions has to rebuild those indexes.
extern const char* const postgresOrderKeySql;
// The indexes of the orders the application's queries use: a school's documents by a field
// (sync by update time, lists by creation time or date, the audit trail by time, a name search).
extern const char* const postgresOrderIndexesSql;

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
