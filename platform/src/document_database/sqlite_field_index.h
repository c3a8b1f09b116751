#pragma once

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QByteArray>

#include <optional>
#include <variant>
#include <vector>

namespace morvik {

// The SQLite store keeps, beside each document, one index row per top-level field: the field's name,
// the rank of its value's type (value_order.h) and a value that SQLite orders the way documents are
// ordered within that rank: numbers as numbers (integers and reals compare by value), text as UTF-8
// (byte order is code-point order), timestamps as 12 big-endian bytes, booleans as 0 and 1. Lists
// and maps are indexed by rank only (placeholder 0), so queries that order by a field holding them
// are left to the evaluator. Queries the index can answer run wholly in SQL; the others read the
// rows the index can narrow down and are evaluated in C++.

using SqlValue = std::variant<qint64, double, QString, QByteArray>;

struct FieldIndexEntry {
    QString field;
    int rank = 0;
    SqlValue value;

    bool operator==(const FieldIndexEntry&) const = default;
};

// The ranks from which values are lists and maps.
inline constexpr int firstNonScalarRank = 9;

std::vector<FieldIndexEntry> fieldIndexEntries(const DocumentMap& data);

// SQL text with the values to bind to its numbered parameters (?1, ?2 ...).
struct SqlQuery {
    QByteArray sql;
    std::vector<SqlValue> bindings;
};

// Whether the index alone can give the query's documents in order (given that no ordered field
// holds a list or map in the collection, which the caller checks with nonScalarOrderCheck).
bool indexAnswers(const QuerySpec& query);

// The fields the query orders by (the document id left out).
QStringList orderedFields(const QuerySpec& query);

// One row when `field` holds a list or map in some document of the collection.
SqlQuery nonScalarValueCheck(const QString& collectionPath, const QString& field);

// The documents (id, data, version) of a query the index answers, in order and limited; or with
// `countOnly` their number.
SqlQuery exactQuerySql(const QuerySpec& query, bool countOnly);

// The documents (id, data, version) of the collection that pass the filters the index can decide;
// the rest of the query is for the evaluator.
SqlQuery candidateQuerySql(const QuerySpec& query);

} // namespace morvik
