#pragma once

#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>

namespace morvik {

// What every reference and snapshot made from one DocumentDatabase shares.
class DocumentDatabaseContext {
public:
    explicit DocumentDatabaseContext(std::shared_ptr<DocumentDatabaseBackend> backend, CallerIdentity caller)
        : backend(std::move(backend)), caller(std::move(caller)) {}

    std::shared_ptr<DocumentDatabaseBackend> backend;
    CallerIdentity caller;
};

// The error of a reference or query made without a database.
PlatformError noDatabase();

// A live read that reports an error from the event loop, as a live read reports every outcome.
std::unique_ptr<BackendListener> failedListener(const PlatformError& error,
                                                const std::function<void(const PlatformError&)>& deliver);

} // namespace morvik
