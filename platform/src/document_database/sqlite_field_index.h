#pragma once

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <optional>
#include <variant>
#include <vector>

namespace morvik {

// The SQLite store keeps, beside each document, index rows for the top-level fields queries use:
// the integer key of the collection's index of the field, the rank of its value's type
// (value_order.h) and a value that SQLite orders the way documents are ordered within that rank:
// numbers as numbers (integers and reals compare by value), text as UTF-8 (byte order is code-point
// order), timestamps as 12 big-endian bytes, booleans as 0 and 1. Lists and maps are indexed by rank
// only (each with the stored value 0), so queries that order by a field holding them are left to the evaluator. A
// field of a collection is indexed from the first query that filters or orders by it on; a query
// that filters one field by equality and orders by another also gets an index of the pair, which
// gives its documents in order without sorting. Queries the index can answer run wholly in SQL; the
// others read the rows the index can narrow down and are evaluated in C++.

using SqlValue = std::variant<qint64, double, QString, QByteArray>;

// A value as the index rows hold it.
struct IndexValue {
    int rank = 0;
    SqlValue value;

    bool operator==(const IndexValue&) const = default;
};

IndexValue indexValueOf(const DocumentValue& value);
// The index value of one top-level field of a document, none when the document lacks it.
std::optional<IndexValue> fieldIndexValue(const DocumentMap& data, const QString& field);

// The ranks from which values are lists and maps.
inline constexpr int firstNonScalarRank = 9;

// An equality-filtered field and the field ordered after it.
struct IndexPair {
    QString equalField;
    QString orderField;

    bool operator==(const IndexPair&) const = default;
};

// The indexes wanted for one collection.
struct CollectionIndexes {
    QSet<QString> fields;
    std::vector<IndexPair> pairs;
};

// The indexes declared for one collection, each with the integer key its rows carry in place of the
// collection's path and the field names, so that rows and their B-tree keys stay short.
struct DeclaredIndexes {
    struct Pair {
        IndexPair fields;
        qint64 key = 0;
    };
    QHash<QString, qint64> fields;
    std::vector<Pair> pairs;

    // The key of a declared pair, null when it is not declared.
    const qint64* pairKey(const IndexPair& pair) const;
    bool holds(const CollectionIndexes& wanted) const;
};

// A document's row of a field's index and of a pair's index, by the index's key.
struct FieldIndexEntry {
    qint64 index = 0;
    IndexValue value;

    bool operator==(const FieldIndexEntry&) const = default;
};

struct PairIndexEntry {
    qint64 index = 0;
    IndexValue equal;
    IndexValue order;

    bool operator==(const PairIndexEntry&) const = default;
};

// The index rows of a document for the collection's declared indexes.
std::vector<FieldIndexEntry> fieldIndexEntries(const DocumentMap& data, const DeclaredIndexes& indexes);
std::vector<PairIndexEntry> pairIndexEntries(const DocumentMap& data, const DeclaredIndexes& indexes);

// The indexes a query is run with: every top-level field it filters (where the index can decide the
// filter) or orders by, and the pair that gives its order when it has one.
CollectionIndexes indexesFor(const QuerySpec& query);
// Whether `known` holds every index of indexesFor(query), without making that list.
bool indexesCover(const DeclaredIndexes& known, const QuerySpec& query);

// SQL text with the values to bind to its numbered parameters (?1, ?2 ...).
struct SqlQuery {
    QByteArray sql;
    std::vector<SqlValue> bindings;
    // How many columns after a document's id, data and version hold the rank of an ordered field's value.
    int orderRanks = 0;
    // Statements over the same bindings whose rows come after those of `sql` and of each other, in
    // order, all read in one committed state; the rows of all of them together, up to `limit`, are
    // the result.
    std::vector<QByteArray> followingSql = {};
    std::optional<qint64> limit = {};
};

// Whether the index alone can give the query's documents in order: every filter is one the index
// decides, every order is by a top-level field and the cursor holds no list or map. The order holds
// as long as no document of the result (or, for a count after a cursor, of the collection) holds a
// list or map in an ordered field: the index orders those by their type alone.
bool indexAnswers(const QuerySpec& query);

// The fields the query orders by (the document id left out).
QStringList orderedFields(const QuerySpec& query);

// One row when the indexed field of key `fieldIndex` holds a list or map in some document.
SqlQuery nonScalarValueCheck(qint64 fieldIndex);

// The documents (id, data, version and the rank of each ordered field's value) of a query the index
// answers, in order and limited; or with `countOnly` their number. `declared` holds every index of
// indexesFor(query). After a cursor the documents come from one statement per place where a document
// can first differ from the cursor, nearest first: each reads one range of an index, which SQLite seeks
// to and reads without comparing each row with the cursor again.
SqlQuery exactQuerySql(const QuerySpec& query, const DeclaredIndexes& declared, bool countOnly);

// The documents (id, data, version) of the collection that pass the filters the index can decide;
// the rest of the query is for the evaluator.
SqlQuery candidateQuerySql(const QuerySpec& query, const DeclaredIndexes& declared);

} // namespace morvik
