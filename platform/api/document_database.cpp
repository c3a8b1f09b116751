#include "morvik/platform/document_database.h"

#include "document_validation.h"

#include <QtCore/QObject>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace morvik {

using documentvalidation::invalidArgument;

// What every reference and snapshot made from one DocumentDatabase shares.
class DocumentDatabaseContext {
public:
    explicit DocumentDatabaseContext(std::shared_ptr<DocumentDatabaseBackend> backend, CallerIdentity caller)
        : backend(std::move(backend)), caller(std::move(caller)) {}

    std::shared_ptr<DocumentDatabaseBackend> backend;
    CallerIdentity caller;
};

namespace {

PlatformError noDatabase() {
    return PlatformError(errorCodes::failedPrecondition,
                         QStringLiteral("The reference belongs to no document database"));
}

bool isRangeOperator(FilterOperator op) {
    return op == FilterOperator::lessThan || op == FilterOperator::lessThanOrEqual ||
           op == FilterOperator::greaterThan || op == FilterOperator::greaterThanOrEqual;
}

// Reports an error from the event loop, as a live read reports every outcome.
class FailedListener final : public BackendListener {
public:
    FailedListener(std::function<void()> report) {
        QMetaObject::invokeMethod(&context_, std::move(report), Qt::QueuedConnection);
    }

private:
    // Deleting the context drops the report when the registration goes first.
    QObject context_;
};

std::unique_ptr<BackendListener> failedListener(const PlatformError& error,
                                                const std::function<void(const PlatformError&)>& deliver) {
    return std::make_unique<FailedListener>([error, deliver] { deliver(error); });
}

} // namespace

// ---- DocumentSnapshot -----------------------------------------------------------------------------

DocumentSnapshot::DocumentSnapshot(std::shared_ptr<DocumentDatabaseContext> context, DocumentKey key,
                                   std::optional<DocumentMap> data, qint64 version)
    : context_(std::move(context)), key_(std::move(key)), data_(std::move(data)), version_(version) {}

DocumentSnapshot DocumentSnapshot::fromStored(const std::shared_ptr<DocumentDatabaseContext>& context,
                                              const StoredDocument& stored) {
    return DocumentSnapshot(context, stored.key, stored.data, stored.version);
}

DocumentReference DocumentSnapshot::reference() const {
    return DocumentReference(context_, key_, std::nullopt);
}

const DocumentMap& DocumentSnapshot::data() const {
    static const DocumentMap none;
    return data_ ? *data_ : none;
}

DocumentValue DocumentSnapshot::get(const QString& fieldPath) const {
    const DocumentValue* value = findFieldPath(data(), fieldPath);
    return value ? *value : DocumentValue();
}

bool DocumentSnapshot::contains(const QString& fieldPath) const {
    return findFieldPath(data(), fieldPath) != nullptr;
}

QuerySnapshot::QuerySnapshot(const std::shared_ptr<DocumentDatabaseContext>& context,
                             const std::vector<StoredDocument>& stored) {
    documents_.reserve(stored.size());
    for (const auto& document : stored)
        documents_.push_back(DocumentSnapshot::fromStored(context, document));
}

// ---- ListenerRegistration -------------------------------------------------------------------------

ListenerRegistration::ListenerRegistration(std::unique_ptr<BackendListener> listener)
    : listener_(std::move(listener)) {}
ListenerRegistration::ListenerRegistration(ListenerRegistration&&) noexcept = default;
ListenerRegistration& ListenerRegistration::operator=(ListenerRegistration&&) noexcept = default;
ListenerRegistration::~ListenerRegistration() = default;

void ListenerRegistration::remove() {
    listener_.reset();
}

// ---- Query ----------------------------------------------------------------------------------------

Query::Query(std::shared_ptr<DocumentDatabaseContext> context, QString collectionPath,
             std::optional<PlatformError> invalid)
    : context_(std::move(context)), collectionPath_(std::move(collectionPath)), invalid_(std::move(invalid)) {}

Query Query::refined(const std::function<void(Query&)>& change) const {
    Query copy(*this);
    if (!copy.invalid_) change(copy);
    return copy;
}

Query Query::where(const QString& fieldPath, FilterOperator op, DocumentValue value) const {
    return refined([&](Query& query) {
        if (auto error = documentvalidation::checkFieldPath(fieldPath)) {
            query.invalid_ = error;
        } else if (value.isFieldValue()) {
            query.invalid_ = invalidArgument(QStringLiteral("A special value cannot be compared in a query"));
        } else if (isRangeOperator(op) && (value.isNull() || (value.isReal() && std::isnan(value.toNumber())))) {
            query.invalid_ = invalidArgument(QStringLiteral("Null and NaN can only be compared for equality"));
        } else {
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
Query Query::whereArrayContains(const QString& fieldPath, DocumentValue value) const {
    return where(fieldPath, FilterOperator::arrayContains, std::move(value));
}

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

Query Query::limit(qint64 count) const {
    return refined([&](Query& query) {
        if (count <= 0) {
            query.invalid_ = invalidArgument(QStringLiteral("A query's limit must be positive, not %1").arg(count));
        } else {
            query.limit_ = count;
        }
    });
}

PlatformResult<QuerySpec> Query::querySpec() const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();

    std::optional<QString> rangeField;
    int arrayContainsFilters = 0;
    for (const auto& filter : filters_) {
        if (filter.op == FilterOperator::arrayContains) ++arrayContainsFilters;
        if (!isRangeOperator(filter.op)) continue;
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
    if (querySpec.orders.empty() && rangeField) querySpec.orders.push_back(FieldOrder{*rangeField, false});
    if (querySpec.orders.empty() || querySpec.orders.back().field != documentIdFieldPath) {
        const bool descending = !querySpec.orders.empty() && querySpec.orders.back().descending;
        querySpec.orders.push_back(FieldOrder{documentIdFieldPath, descending});
    }

    if (startAfter_) {
        DocumentList cursor;
        for (const auto& order : querySpec.orders) {
            if (order.field == documentIdFieldPath) {
                cursor.push_back(startAfter_->id());
            } else if (startAfter_->contains(order.field)) {
                cursor.push_back(startAfter_->get(order.field));
            } else {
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
    return QuerySnapshot(context_, *documents);
}

PlatformResult<qint64> Query::count() const {
    auto query = querySpec();
    if (!query) return query.error();
    return context_->backend->runCount(context_->caller, *query);
}

ListenerRegistration Query::addSnapshotListener(QuerySnapshotListener listener) const {
    auto query = querySpec();
    if (!query) return ListenerRegistration(failedListener(query.error(), listener));
    auto context = context_;
    ListenTarget target{*query, {}};
    return ListenerRegistration(context->backend->listen(
        context->caller, target, [context, listener](const PlatformResult<std::vector<StoredDocument>>& result) {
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

QString CollectionReference::id() const {
    return collectionPath_.section(QLatin1Char('/'), -1);
}

DocumentReference CollectionReference::doc(const QString& documentId) const {
    std::optional<PlatformError> invalid = invalid_;
    if (!invalid) invalid = documentvalidation::checkSegment(documentId, QStringLiteral("The document id"));
    return DocumentReference(context_, DocumentKey{collectionPath_, documentId}, invalid);
}

DocumentReference CollectionReference::doc() const {
    return doc(DocumentDatabase::newAutomaticId());
}

PlatformResult<DocumentReference> CollectionReference::add(const DocumentMap& data) const {
    DocumentReference document = doc();
    auto written = document.set(data);
    if (!written) return written.error();
    return document;
}

// ---- DocumentReference ----------------------------------------------------------------------------

DocumentReference::DocumentReference(std::shared_ptr<DocumentDatabaseContext> context, DocumentKey key,
                                     std::optional<PlatformError> invalid)
    : context_(std::move(context)), key_(std::move(key)), invalid_(std::move(invalid)) {}

CollectionReference DocumentReference::parent() const {
    return CollectionReference(context_, key_.collectionPath, invalid_);
}

CollectionReference DocumentReference::collection(const QString& name) const {
    std::optional<PlatformError> invalid = invalid_;
    if (!invalid) invalid = documentvalidation::checkSegment(name, QStringLiteral("The collection name"));
    if (!invalid && key_.path().count(QLatin1Char('/')) + 2 > maxPathSegments)
        invalid = invalidArgument(QStringLiteral("The collection path has more than %1 segments").arg(maxPathSegments));
    return CollectionReference(context_, key_.path() + QLatin1Char('/') + name, invalid);
}

PlatformResult<DocumentSnapshot> DocumentReference::get() const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();
    auto stored = context_->backend->getDocument(context_->caller, key_);
    if (!stored) return stored.error();
    if (!stored->has_value()) return DocumentSnapshot(context_, key_, std::nullopt, 0);
    return DocumentSnapshot::fromStored(context_, **stored);
}

PlatformResult<void> DocumentReference::commitOne(DocumentWrite::Kind kind, const DocumentMap& data) const {
    if (invalid_) return *invalid_;
    if (!context_) return noDatabase();
    if (auto error = documentvalidation::checkWriteData(data, kind)) return *error;
    return context_->backend->commit(context_->caller, {DocumentWrite{kind, key_, data}});
}

PlatformResult<void> DocumentReference::set(const DocumentMap& data, SetOptions options) const {
    return commitOne(options.merge ? DocumentWrite::Kind::merge : DocumentWrite::Kind::set, data);
}

PlatformResult<void> DocumentReference::update(const DocumentMap& fields) const {
    return commitOne(DocumentWrite::Kind::update, fields);
}

PlatformResult<void> DocumentReference::remove() const {
    return commitOne(DocumentWrite::Kind::remove, {});
}

ListenerRegistration DocumentReference::addSnapshotListener(DocumentSnapshotListener listener) const {
    if (invalid_ || !context_)
        return ListenerRegistration(failedListener(invalid_ ? *invalid_ : noDatabase(), listener));
    auto context = context_;
    const DocumentKey key = key_;
    return ListenerRegistration(
        context->backend->listen(context->caller, ListenTarget{std::nullopt, key},
                                 [context, key, listener](const PlatformResult<std::vector<StoredDocument>>& result) {
                                     if (!result) {
                                         listener(result.error());
                                     } else if (result->empty()) {
                                         listener(DocumentSnapshot(context, key, std::nullopt, 0));
                                     } else {
                                         listener(DocumentSnapshot::fromStored(context, result->front()));
                                     }
                                 }));
}

// ---- WriteBatch -----------------------------------------------------------------------------------

namespace {
// The first problem of one write to be added to a batch or transaction.
std::optional<PlatformError> writeProblem(const std::shared_ptr<DocumentDatabaseContext>& owner,
                                          const std::shared_ptr<DocumentDatabaseContext>& documentContext,
                                          const std::optional<PlatformError>& documentInvalid, qsizetype writesSoFar,
                                          DocumentWrite::Kind kind, const DocumentMap& data) {
    if (documentInvalid) return documentInvalid;
    if (documentContext != owner)
        return invalidArgument(QStringLiteral("A document of another database cannot be written here"));
    if (writesSoFar >= maxWritesPerCommit)
        return invalidArgument(QStringLiteral("At most %1 writes can be committed together").arg(maxWritesPerCommit));
    return documentvalidation::checkWriteData(data, kind);
}

DocumentWrite::Kind setKind(SetOptions options) {
    return options.merge ? DocumentWrite::Kind::merge : DocumentWrite::Kind::set;
}
} // namespace

WriteBatch::WriteBatch(std::shared_ptr<DocumentDatabaseContext> context) : context_(std::move(context)) {}

void WriteBatch::add(const DocumentReference& document, DocumentWrite::Kind kind, const DocumentMap& data) {
    if (invalid_) return;
    invalid_ = writeProblem(context_, document.context_, document.invalid_, size(), kind, data);
    if (!invalid_) writes_.push_back(DocumentWrite{kind, document.key_, data});
}

WriteBatch& WriteBatch::set(const DocumentReference& document, const DocumentMap& data, SetOptions options) {
    add(document, setKind(options), data);
    return *this;
}

WriteBatch& WriteBatch::update(const DocumentReference& document, const DocumentMap& fields) {
    add(document, DocumentWrite::Kind::update, fields);
    return *this;
}

WriteBatch& WriteBatch::remove(const DocumentReference& document) {
    add(document, DocumentWrite::Kind::remove, {});
    return *this;
}

PlatformResult<void> WriteBatch::commit() {
    if (committed_)
        return PlatformError(errorCodes::failedPrecondition, QStringLiteral("A write batch commits only once"));
    committed_ = true;
    if (invalid_) return *invalid_;
    if (writes_.empty()) return {};
    return context_->backend->commit(context_->caller, writes_);
}

// ---- Transaction ----------------------------------------------------------------------------------

Transaction::Transaction(std::shared_ptr<DocumentDatabaseContext> context) : context_(std::move(context)) {}

PlatformResult<DocumentSnapshot> Transaction::get(const DocumentReference& document) {
    if (invalid_) return *invalid_;
    if (!writes_.empty()) {
        invalid_ = invalidArgument(QStringLiteral("A transaction must read every document before it writes"));
        return *invalid_;
    }
    if (document.context_ != context_ && !document.invalid_)
        return invalidArgument(QStringLiteral("A document of another database cannot be read here"));
    auto snapshot = document.get();
    if (!snapshot) return snapshot;
    reads_.push_back(ReadVersion{document.key_, snapshot->version_});
    return snapshot;
}

void Transaction::add(const DocumentReference& document, DocumentWrite::Kind kind, const DocumentMap& data) {
    if (invalid_) return;
    invalid_ = writeProblem(context_, document.context_, document.invalid_, static_cast<qsizetype>(writes_.size()),
                            kind, data);
    if (!invalid_) writes_.push_back(DocumentWrite{kind, document.key_, data});
}

Transaction& Transaction::set(const DocumentReference& document, const DocumentMap& data, SetOptions options) {
    add(document, setKind(options), data);
    return *this;
}

Transaction& Transaction::update(const DocumentReference& document, const DocumentMap& fields) {
    add(document, DocumentWrite::Kind::update, fields);
    return *this;
}

Transaction& Transaction::remove(const DocumentReference& document) {
    add(document, DocumentWrite::Kind::remove, {});
    return *this;
}

// ---- DocumentDatabase -----------------------------------------------------------------------------

DocumentDatabase::DocumentDatabase(std::shared_ptr<DocumentDatabaseBackend> backend, CallerIdentity caller)
    : context_(std::make_shared<DocumentDatabaseContext>(std::move(backend), std::move(caller))) {}

CollectionReference DocumentDatabase::collection(const QString& path) const {
    QStringList segments;
    return CollectionReference(context_, path, documentvalidation::splitPath(path, false, segments));
}

DocumentReference DocumentDatabase::documentAt(const QString& path) const {
    QStringList segments;
    auto invalid = documentvalidation::splitPath(path, true, segments);
    if (invalid) return DocumentReference(context_, DocumentKey{QString(), path}, invalid);
    const QString id = segments.takeLast();
    return DocumentReference(context_, DocumentKey{segments.join(QLatin1Char('/')), id}, std::nullopt);
}

WriteBatch DocumentDatabase::batch() const {
    return WriteBatch(context_);
}

PlatformResult<void> DocumentDatabase::runTransaction(const std::function<PlatformResult<void>(Transaction&)>& body,
                                                      int maxAttempts) const {
    const int attempts = std::max(1, maxAttempts);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Transaction transaction(context_);
        auto outcome = body(transaction);
        if (!outcome) return outcome;
        if (transaction.invalid_) return *transaction.invalid_;
        auto committed = context_->backend->commit(context_->caller, transaction.writes_, transaction.reads_);
        if (committed || committed.error().code() != errorCodes::aborted) return committed;
    }
    return PlatformError(
        errorCodes::aborted,
        QStringLiteral("The transaction gave up after %1 attempts: documents it read kept changing").arg(attempts));
}

void DocumentDatabase::setCaller(CallerIdentity caller) {
    context_->caller = std::move(caller);
}

CallerIdentity DocumentDatabase::caller() const {
    return context_->caller;
}

const std::shared_ptr<DocumentDatabaseBackend>& DocumentDatabase::backend() const {
    return context_->backend;
}

QString DocumentDatabase::newAutomaticId() {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr quint32 alphabetSize = sizeof(alphabet) - 1;
    constexpr quint32 unbiasedLimit = 256 - 256 % alphabetSize; // bytes at or above this would favour some letters
    QString id;
    id.reserve(20);
    while (id.size() < 20) {
        const quint32 byte = QRandomGenerator::system()->generate() & 0xFF;
        if (byte < unbiasedLimit) id.append(QLatin1Char(alphabet[byte % alphabetSize]));
    }
    return id;
}

} // namespace morvik
