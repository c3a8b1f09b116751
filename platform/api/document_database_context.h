#pragma once

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

// What every reference and snapshot made from one DocumentDatabase shares.
class DocumentDatabaseContext {
public:
    explicit DocumentDatabaseContext(std::shared_ptr<DocumentDatabaseBackend> backend, CallerIdentity caller)
        : backend(std::move(backend)), caller(std::move(caller)) {}

    std::shared_ptr<DocumentDatabaseBackend> backend;
    CallerIdentity caller;
    // The live reads opened through this client and still registered, told when the caller changes.
    std::vector<BackendListener*> liveReads;
};

// Opens a live read at the backend for the context's caller; it follows later changes of the caller.
std::unique_ptr<BackendListener> listenAsCaller(const std::shared_ptr<DocumentDatabaseContext>& context,
                                                const ListenTarget& target, BackendSnapshotCallback callback);

// The handle of a live read: cancelling or destroying it destroys the read, which stops its deliveries.
Subscription liveReadHandle(std::unique_ptr<BackendListener> read);

// The error of a reference or query made without a database.
PlatformError noDatabase();

// A live read that reports an error from the event loop, as a live read reports every outcome.
std::unique_ptr<BackendListener> failedListener(const PlatformError& error,
                                                const std::function<void(const PlatformError&)>& deliver);

} // namespace morvik
