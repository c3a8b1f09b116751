#pragma once

#include "app/core/offline/store/local_database_base.h"

#include <QtCore/QObject>

#include <memory>

namespace morvik {

// The local store the rest of the system uses: it owns one backend and forwards every operation to
// it (see LocalDatabaseBase for what each does). Rewrite failures of the backend arrive as
// `errorOccurred`.
class LocalDatabase : public QObject {
    Q_OBJECT

public:
    explicit LocalDatabase(std::unique_ptr<LocalDatabaseBase> backend);
    ~LocalDatabase() override;

    // A store over the given backend (for example a LocalDatabaseMemory).
    static LocalDatabase createForTest(std::unique_ptr<LocalDatabaseBase> backend);

    void initialize() { backend_->initialize(); }
    QFuture<void> initializeInBackground() { return backend_->initializeInBackground(); }
    bool isReady() const { return backend_->isReady(); }

    FailureOr<void> put(LocalEntityType table, const Json& row) { return backend_->put(table, row); }
    FailureOr<void> putAll(LocalEntityType table, const std::vector<Json>& rows) {
        return backend_->putAll(table, rows);
    }
    FailureOr<void> putAllDocuments(LocalEntityType table, std::vector<DocumentMap> rows) {
        return backend_->putAllDocuments(table, std::move(rows));
    }
    std::optional<Json> getById(LocalEntityType table, const QString& id) const { return backend_->getById(table, id); }
    std::shared_ptr<const LocalRow> storedRow(LocalEntityType table, const QString& id) const {
        return backend_->storedRow(table, id);
    }
    std::vector<Json> getAll(LocalEntityType table, const std::optional<QString>& schoolId = std::nullopt) const {
        return backend_->getAll(table, schoolId);
    }
    std::vector<Json> query(LocalEntityType table, const LocalQuery& query) const {
        return backend_->query(table, query);
    }
    LocalTableSnapshot snapshot(LocalEntityType table) const { return backend_->snapshot(table); }
    void markClean(LocalEntityType table, const QString& id) { backend_->markClean(table, id); }
    void softDelete(LocalEntityType table, const QString& id) { backend_->softDelete(table, id); }
    void hardDelete(LocalEntityType table, const QString& id) { backend_->hardDelete(table, id); }
    qsizetype count(LocalEntityType table) const { return backend_->count(table); }
    std::vector<QString> indexedIds(LocalEntityType table, const QString& field, const QString& value) const {
        return backend_->indexedIds(table, field, value);
    }

    FailureOr<void> flush() { return backend_->flush(); }
    bool hasPendingRewrites() const { return backend_->hasPendingRewrites(); }
    [[nodiscard]] LocalRewriteHold holdRewrites() { return backend_->holdRewrites(); }
    void setHeldRewriteInterval(std::chrono::milliseconds interval) { backend_->setHeldRewriteInterval(interval); }
    bool isPersistent() const { return backend_->isPersistent(); }
    std::optional<QString> persistenceProblem() const { return backend_->persistenceProblem(); }

    LocalDatabaseBase& backend() { return *backend_; }

Q_SIGNALS:
    // A table's rewrite failed; memory keeps the change and the next change writes the table again.
    void errorOccurred(morvik::LocalEntityType table, const QString& message);

private:
    std::unique_ptr<LocalDatabaseBase> backend_;
};

} // namespace morvik
