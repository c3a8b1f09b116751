#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/enterprise/local_storage_backend.h"

#include <map>
#include <memory>

namespace morvik {

// The storage backends by kind and the one in use; only memory is there until more are registered.
class StorageAdapterRegistry {
public:
    StorageAdapterRegistry();

    // Replaces whatever the kind had.
    void registerBackend(StorageBackendKind kind, std::shared_ptr<LocalStorageBackend> backend);
    // Placeholders for the kinds this build does not have; jsonFile is served from memory.
    void registerFuturePlaceholders();
    // Opens the kind's backend and makes it active: false when none is registered, the backend's
    // failure when it does not open (the active kind then stays as it was).
    FailureOr<bool> select(StorageBackendKind kind);

    StorageBackendKind activeKind() const { return activeKind_; }

private:
    std::map<StorageBackendKind, std::shared_ptr<LocalStorageBackend>> backends_;
    StorageBackendKind activeKind_ = StorageBackendKind::memory;
};

} // namespace morvik
