/*
 * Passes each database call unchanged to the backend it wraps and returns that backend's result as
 * it is. A subclass overrides single calls and can still reach the wrapped backend through inner_
 * to get the ordinary answer. An override sees only the calls made through this object: those the
 * wrapped backend makes on itself do not come back here.
 */
#pragma once

#include "morvik/platform/document_database_backend.h"

#include <memory>
#include <utility>

namespace morvik::testing {

// A backend that hands every call to another; a test overrides the calls it watches or changes.
class ForwardingBackend : public DocumentDatabaseBackend {
public:
    // `inner` must not be null, since the calls use it without a check. Ownership is shared, so a
    // test can keep its own pointer to the wrapped backend.
    explicit ForwardingBackend(std::shared_ptr<DocumentDatabaseBackend> inner) : inner_(std::move(inner)) {}

    PlatformResult<std::optional<StoredDocument>> getDocument(const CallerIdentity& caller,
                                                              const DocumentKey& key) override {
        return inner_->getDocument(caller, key);
    }
    PlatformResult<std::vector<DocumentRead>> getDocuments(const CallerIdentity& caller, const QString& collectionPath,
                                                           const QStringList& ids) override {
        return inner_->getDocuments(caller, collectionPath, ids);
    }
    PlatformResult<std::vector<StoredDocument>> runQuery(const CallerIdentity& caller,
                                                         const QuerySpec& query) override {
        return inner_->runQuery(caller, query);
    }
    PlatformResult<qint64> runCount(const CallerIdentity& caller, const QuerySpec& query) override {
        return inner_->runCount(caller, query);
    }
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        return inner_->commit(caller, writes, reads);
    }
    // The callback is moved on, so the wrapped backend reports to the caller directly; an override
    // that wants to see the snapshots has to wrap the callback before forwarding it.
    std::unique_ptr<BackendListener> listen(const CallerIdentity& caller, const ListenTarget& target,
                                            BackendSnapshotCallback callback) override {
        return inner_->listen(caller, target, std::move(callback));
    }
    PlatformResult<Timestamp> serverTime() override { return inner_->serverTime(); }
    void setAccessRules(std::shared_ptr<const DocumentAccessRules> rules) override {
        inner_->setAccessRules(std::move(rules));
    }

protected:
    std::shared_ptr<DocumentDatabaseBackend> inner_;
};

} // namespace morvik::testing
