/*
 * Builds queries step by step and runs them against the backend. Each refining call returns a
 * changed copy, and the first mistake is stored in that copy instead of being reported at once.
 * get(), count() and addSnapshotListener() all pass through querySpec(), which reports a stored
 * error, checks rules that span several filters and completes the ordering. A CollectionReference
 * is a query over its whole collection that can also make document references and read many
 * documents in one call.
 */
#include "morvik/platform/document_database.h"

#include "document_database_context.h"
#include "document_validation.h"

#include <algorithm>
#include <cmath>

namespace morvik {

using documentvalidation::invalidArgument;

namespace {

// notEqual, in and arrayContains are not range operators, so they may be used on any field beside
// a range filter, and notEqual accepts null and NaN.
bool isRangeOperator(FilterOperator op) {
    return op == FilterOperator::lessThan || op == FilterOperator::lessThanOrEqual ||
           op == FilterOperator::greaterThan || op == FilterOperator::greaterThanOrEqual;
}

// A filter list of plain values: not empty, no special value inside.
bool isValueList(const DocumentValue& value) {
    if (!value.isList() || value.toList().empty()) return false;
    const auto& values = value.toList();
    return std::none_of(values.begin(), values.end(), [](const DocumentValue& e) { return e.isFieldValue(); });
}

} // namespace

// ---- Query ----------------------------------------------------------------------------------------

Query::Query(std::shared_ptr<DocumentDatabaseContext> context, QString collectionPath,
             std::optional<PlatformError> invalid)
    : context_(std::move(context)), collectionPath_(std::move(collectionPath)), invalid_(std::move(invalid)) {}

// The original stays unchanged, so one query can be the base of several others. Once a copy holds
// an error, later changes are skipped, which means the first mistake in a chain is the one
// reported.
Query Query::refined(const std::function<void(Query&)>& change) const {
    Query copy(*this);
    if (!copy.invalid_) change(copy);
    return copy;
}

// The checks run in order, and only a filter that passes them all is stored. Rules between filters
// wait until querySpec(), because further filters may still be added.
Query Query::where(const QString& fieldPath, FilterOperator op, DocumentValue value) const {
    return refined([&](Query& query) {
        if (auto error = documentvalidation::checkFieldPath(fieldPath)) {
            query.invalid_ = error;
        } else if (value.isFieldValue()) {
            query.invalid_ = invalidArgument(QStringLiteral("A special value cannot be compared in a query"));
        } else if (op == FilterOperator::in && !isValueList(value)) {
            query.invalid_ = invalidArgument(QStringLiteral("An in filter needs a list of values that is not empty"));
        } else if (isRangeOperator(op) && (value.isNull() || (value.isReal() && std::isnan(value.toNumber())))) {
            query.invalid_ = invalidArgument(QStringLiteral("Null and NaN can only be compared for equality"));
        } else {
            // Moving out of the captured value is fine because refined() calls the change at most
            // once, before where() returns.
            query.filters_.push_back(FieldFilter{fieldPath, op, std::move(value)});
        }
    });
}

Query Query::whereEqualTo(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::equal, std::move(value));
}
Query Query::whereLessThan(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::lessThan, std::move(value));
}
Query Query::whereLessThanOrEqualTo(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::lessThanOrEqual, std::move(value));
}
Query Query::whereGreaterThan(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::greaterThan, std::move(value));
}
Query Query::whereGreaterThanOrEqualTo(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::greaterThanOrEqual, std::move(value));
}
Query Query::whereNotEqualTo(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::notEqual, std::move(value));
}

Query Query::whereArrayContains(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::arrayContains, std::move(value));
}

Query Query::whereIn(const QString& fieldPath, DocumentList values) const {
    return where(fieldPath, FilterOperator::in, DocumentValue(std::move(values)));
}

// Calls add up: the first one is the main order and later ones break ties.
Query Query::orderBy(const QString& fieldPath, Direction direction) const {
    return refined([&](Query& query) {
        if (auto error = documentvalidation::checkFieldPath(fieldPath)) {
            query.invalid_ = error;
        } else {
            query.orders_.push_back(FieldOrder{fieldPath, direction == Direction::descending});
        }
    });
}

Query Query::orderByDocumentId(Direction direction) const {
    return refined([&](Query& query) {
        query.orders_.push_back(FieldOrder{documentIdFieldPath, direction == Direction::descending});
    });
}

// Keeps the snapshot itself, not cursor values, because the final ordering is known only in
// querySpec(). A later call replaces the earlier snapshot.
Query Query::startAfter(const DocumentSnapshot& snapshot) const {
    return refined([&](Query& query) {
        if (!snapshot.exists()) {
            query.invalid_ =
                invalidArgument(QStringLiteral("A query cannot start after a document that does not exist"));
        } else if (snapshot.key().collectionPath != query.collectionPath_) {
            query.invalid_ =
                invalidArgument(QStringLiteral("A query cannot start after a document of another collection"));
        } else {
            query.startAfter_ = snapshot;
        }
    });
}

// Zero is an error rather than "no limit"; a query without a limit is one on which this was not
// called. The last valid call counts.
Query Query::limit(qint64 count) const {
    return refined([&](Query& query) {
        if (count <= 0) {
            query.invalid_ = invalidArgument(QStringLiteral("A query's limit must be positive, not %1").arg(count));
        } else {
            query.limit_ = count;
        }
    });
}

// Leaves the query itself unchanged: the completed ordering and the cursor exist only in the
// returned QuerySpec, so repeated calls give the same result.
PlatformResult<QuerySpec> Query::querySpec() const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();

    std::optional<QString> rangeField;
    int arrayContainsFilters = 0;
    for (const auto& filter : filters_) {
        if (filter.op == FilterOperator::arrayContains) ++arrayContainsFilters;
        if (!isRangeOperator(filter.op)) continue;
        // Several ranges on one field are allowed: "age" above 18 and "age" below 65 pass, while
        // "age" above 18 and "size" below 5 fail.
        if (rangeField && *rangeField != filter.field)
            return invalidArgument(
                QStringLiteral("All range filters of a query must be on one field (\"%1\" and \"%2\")")
                    .arg(*rangeField, filter.field));
        rangeField = filter.field;
    }
    if (arrayContainsFilters > 1)
        return invalidArgument(QStringLiteral("A query can hold only one array-contains filter"));
    if (rangeField && !orders_.empty() && orders_.front().field != *rangeField)
        return invalidArgument(
            QStringLiteral("A query with a range filter on \"%1\" must be ordered by \"%1\" first, not by \"%2\"")
                .arg(*rangeField, orders_.front().field));

    QuerySpec querySpec{collectionPath_, filters_, orders_, std::nullopt, limit_};
    // A range filter without an explicit order sorts by the range field, ascending. orders_ is
    // empty here or already starts with that field, thanks to the check above.
    if (querySpec.orders.empty() && rangeField) querySpec.orders.push_back(FieldOrder{*rangeField, false});
    // The document id goes last so that documents with equal fields still have a fixed order,
    // which the cursor depends on. It takes the direction of the last order: "age" descending
    // becomes "age" descending, then id descending. With no order at all, it is id ascending.
    if (querySpec.orders.empty() || querySpec.orders.back().field != documentIdFieldPath) {
        const bool descending = !querySpec.orders.empty() && querySpec.orders.back().descending;
        querySpec.orders.push_back(FieldOrder{documentIdFieldPath, descending});
    }

    if (startAfter_) {
        DocumentList cursor;
        // Walks the completed orders, not orders_, so the cursor has one value for each order in
        // the same sequence. With orders "age" and id, a snapshot "b" whose age is 30 gives [30,
        // "b"].
        for (const auto& order : querySpec.orders) {
            if (order.field == documentIdFieldPath) {
                cursor.push_back(startAfter_->id());
            } else if (startAfter_->contains(order.field)) {
                cursor.push_back(startAfter_->get(order.field));
            } else {
                // Without a value for this order the cursor would be shorter than the list of
                // orders and its later values would line up with the wrong fields.
                return invalidArgument(
                    QStringLiteral("The document a query starts after has no field \"%1\" to order by")
                        .arg(order.field));
            }
        }
        querySpec.startAfter = std::move(cursor);
    }
    return querySpec;
}

PlatformResult<QuerySnapshot> Query::get() const {
    auto query = querySpec();
    if (!query) return query.error();
    auto documents = context_->backend->runQuery(context_->caller, *query);
    if (!documents) return documents.error();
    return QuerySnapshot(context_, std::move(*documents));
}

// Runs the same checked spec as get(), limit and cursor included, but asks the backend for the
// number alone, so no documents are returned.
PlatformResult<qint64> Query::count() const {
    auto query = querySpec();
    if (!query) return query.error();
    return context_->backend->runCount(context_->caller, *query);
}

// An invalid query still returns a handle, and its error reaches the listener like any other
// outcome. The caller must keep the Subscription, since destroying it ends the live read.
Subscription Query::addSnapshotListener(QuerySnapshotListener listener) const {
    auto query = querySpec();
    if (!query) return liveReadHandle(failedListener(query.error(), listener));
    // The callback outlives this call and often the Query, which may be a temporary. It therefore
    // holds its own shared pointer to the context rather than this.
    auto context = context_;
    ListenTarget target{*query, {}};
    return liveReadHandle(
        listenAsCaller(context, target, [context, listener](const PlatformResult<std::vector<StoredDocument>>& result) {
            if (!result) {
                listener(result.error());
                return;
            }
            listener(QuerySnapshot(context, *result));
        }));
}

// ---- CollectionReference --------------------------------------------------------------------------

CollectionReference::CollectionReference(std::shared_ptr<DocumentDatabaseContext> context, QString path,
                                         std::optional<PlatformError> invalid)
    : Query(std::move(context), std::move(path), std::move(invalid)) {}

// The part after the last slash: "a/b/c" gives "c", and a path without a slash is returned whole.
QString CollectionReference::id() const {
    return collectionPath_.section(QLatin1Char('/'), -1);
}

// An error of the collection takes precedence over one in the id. Either one is carried by the
// reference, so this call itself does not fail.
DocumentReference CollectionReference::doc(const QString& documentId) const {
    std::optional<PlatformError> invalid = invalid_;
    if (!invalid) invalid = documentvalidation::checkSegment(documentId, QStringLiteral("The document id"));
    return DocumentReference(context_, DocumentKey{collectionPath_, documentId}, invalid);
}

DocumentReference CollectionReference::doc() const {
    return doc(DocumentDatabase::newAutomaticId());
}

// The result has one entry for each id, in the order given, and a repeated id gets an entry each
// time. The outer result fails only when the call as a whole does: invalid collection, no
// database, or a failed or mismatched backend answer.
PlatformResult<std::vector<PlatformResult<DocumentSnapshot>>>
CollectionReference::getAll(const QStringList& documentIds) const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();
    std::vector<PlatformResult<DocumentSnapshot>> snapshots(static_cast<std::size_t>(documentIds.size()),
                                                            DocumentSnapshot());
    // A bad id fails its own read, as its get does; the others go to the backend together.
    QStringList valid;
    // For each id in valid, its index in documentIds. If the second of three ids is bad, valid
    // holds the first and third and positions is [0, 2], so the backend's second answer goes to
    // entry 2.
    std::vector<std::size_t> positions;
    for (qsizetype i = 0; i < documentIds.size(); ++i) {
        const auto position = static_cast<std::size_t>(i);
        if (auto invalid = documentvalidation::checkSegment(documentIds[i], QStringLiteral("The document id"))) {
            snapshots[position] = *invalid;
            continue;
        }
        valid << documentIds[i];
        positions.push_back(position);
    }
    // With no ids, or only bad ones, the backend is not asked.
    if (valid.isEmpty()) return snapshots;
    auto reads = context_->backend->getDocuments(context_->caller, collectionPath_, valid);
    if (!reads) return reads.error();
    // Answers are matched to ids by position alone, so a different number would read past the end
    // or leave placeholder entries in the result.
    if (reads->size() != positions.size())
        return PlatformError(errorCodes::internal, QStringLiteral("The store answered another number of reads"));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        DocumentRead& read = (*reads)[i];
        if (!read) {
            snapshots[positions[i]] = read.error();
        } else if (!read->has_value()) {
            // A missing document is no error: its entry is a snapshot that has the key but no
            // stored data.
            snapshots[positions[i]] = DocumentSnapshot(
                context_, DocumentKey{collectionPath_, valid[static_cast<qsizetype>(i)]}, std::nullopt, 0);
        } else {
            snapshots[positions[i]] = DocumentSnapshot::fromStored(context_, std::move(**read));
        }
    }
    return snapshots;
}

// The id is picked here before the write, so the returned reference is known without asking the
// backend for one. If the write fails, only the error comes back and the new id is lost.
PlatformResult<DocumentReference> CollectionReference::add(const DocumentMap& data) const {
    DocumentReference document = doc();
    auto written = document.set(data);
    if (!written) return written.error();
    return document;
}

} // namespace morvik
