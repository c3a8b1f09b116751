#include "morvik/platform/document_database.h"

#include "document_database_context.h"

#include <QtCore/QObject>

namespace morvik {

namespace {

// Reports an error from the event loop, as a live read reports every outcome.
class FailedListener final : public BackendListener {
public:
    FailedListener(std::function<void()> report) {
        QMetaObject::invokeMethod(&context_, std::move(report), Qt::QueuedConnection);
    }

    // A failed read stays failed whoever calls.
    void changeCaller(const CallerIdentity&) override {}

private:
    // Deleting the context drops the report when the subscription goes first.
    QObject context_;
};

// A backend's live read, known to the client it was opened through for as long as it is registered.
class ClientLiveRead final : public BackendListener {
public:
    ClientLiveRead(std::weak_ptr<DocumentDatabaseContext> context, std::unique_ptr<BackendListener> read)
        : context_(std::move(context)), read_(std::move(read)) {
        if (auto context = context_.lock()) context->liveReads.push_back(this);
    }
    ~ClientLiveRead() override {
        if (auto context = context_.lock()) std::erase(context->liveReads, this);
    }

    void changeCaller(const CallerIdentity& caller) override { read_->changeCaller(caller); }

private:
    std::weak_ptr<DocumentDatabaseContext> context_;
    std::unique_ptr<BackendListener> read_;
};

} // namespace

PlatformError noDatabase() {
    return PlatformError(errorCodes::failedPrecondition,
                         QStringLiteral("The reference belongs to no document database"));
}

std::unique_ptr<BackendListener> listenAsCaller(const std::shared_ptr<DocumentDatabaseContext>& context,
                                                const ListenTarget& target, BackendSnapshotCallback callback) {
    return std::make_unique<ClientLiveRead>(context,
                                            context->backend->listen(context->caller, target, std::move(callback)));
}

Subscription liveReadHandle(std::unique_ptr<BackendListener> read) {
    // Shared only so that the cancel function can be copied; the handle is its one owner.
    return Subscription([read = std::shared_ptr<BackendListener>(std::move(read))]() mutable { read.reset(); });
}

std::unique_ptr<BackendListener> failedListener(const PlatformError& error,
                                                const std::function<void(const PlatformError&)>& deliver) {
    return std::make_unique<FailedListener>([error, deliver] { deliver(error); });
}

// ---- DocumentSnapshot -----------------------------------------------------------------------------

DocumentSnapshot::DocumentSnapshot(std::shared_ptr<DocumentDatabaseContext> context, DocumentKey key,
                                   std::optional<DocumentData> data, qint64 version)
    : context_(std::move(context)), key_(std::move(key)), data_(std::move(data)), version_(version) {}

DocumentSnapshot DocumentSnapshot::fromStored(const std::shared_ptr<DocumentDatabaseContext>& context,
                                              StoredDocument stored) {
    return DocumentSnapshot(context, std::move(stored.key), std::move(stored.data), stored.version);
}

DocumentReference DocumentSnapshot::reference() const {
    return DocumentReference(context_, key_, std::nullopt);
}

const DocumentMap& DocumentSnapshot::data() const {
    static const DocumentMap none;
    return data_ ? data_->map() : none;
}

DocumentValue DocumentSnapshot::get(const QString& fieldPath) const {
    const DocumentValue* value = findFieldPath(data(), fieldPath);
    return value ? *value : DocumentValue();
}

bool DocumentSnapshot::contains(const QString& fieldPath) const {
    return findFieldPath(data(), fieldPath) != nullptr;
}

QuerySnapshot::QuerySnapshot(const std::shared_ptr<DocumentDatabaseContext>& context,
                             std::vector<StoredDocument> stored)
    : documents_(stored.size()) {
    // Filled in place: a page's documents are moved once, not through a snapshot made for each.
    for (size_t i = 0; i < stored.size(); ++i) {
        DocumentSnapshot& document = documents_[i];
        document.context_ = context;
        document.key_ = std::move(stored[i].key);
        document.data_.emplace(std::move(stored[i].data));
        document.version_ = stored[i].version;
    }
}

} // namespace morvik
