/*
 * Keeps one shared backend per kind and moves the active kind only once the chosen backend has
 * opened. The constructor supplies memory, so the initial active kind has an entry, though nothing
 * has opened it yet.
 */
#include "app/core/enterprise/storage_adapter_registry.h"

namespace morvik {

StorageAdapterRegistry::StorageAdapterRegistry() {
    backends_[StorageBackendKind::memory] = std::make_shared<MemoryStorageBackend>();
}

void StorageAdapterRegistry::registerBackend(StorageBackendKind kind, std::shared_ptr<LocalStorageBackend> backend) {
    backends_[kind] = std::move(backend);
}

void StorageAdapterRegistry::registerFuturePlaceholders() {
    for (const auto kind :
         {StorageBackendKind::sqlite, StorageBackendKind::isar, StorageBackendKind::hive, StorageBackendKind::cloud})
        registerBackend(kind, std::make_shared<PlaceholderStorageBackend>(storageBackendKindName(kind)));
    registerBackend(StorageBackendKind::jsonFile, std::make_shared<MemoryStorageBackend>());
}

FailureOr<bool> StorageAdapterRegistry::select(StorageBackendKind kind) {
    const auto it = backends_.find(kind);
    // A kind registered with a null pointer counts as not registered.
    if (it == backends_.end() || !it->second) return false;
    if (auto opened = it->second->open(); !opened) return opened.failure();
    activeKind_ = kind;
    return true;
}

} // namespace morvik
