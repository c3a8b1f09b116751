/*
 * Maps storage backend kinds to names and back, and makes opening a placeholder fail.
 */
#include "app/core/enterprise/local_storage_backend.h"

#include "app/core/utils/enum_names.h"

namespace morvik {

namespace {

const EnumNames<StorageBackendKind> kindNames{
    {StorageBackendKind::memory, "memory"}, {StorageBackendKind::jsonFile, "jsonFile"},
    {StorageBackendKind::sqlite, "sqlite"}, {StorageBackendKind::isar, "isar"},
    {StorageBackendKind::hive, "hive"},     {StorageBackendKind::cloud, "cloud"},
};

} // namespace

QString storageBackendKindName(StorageBackendKind kind) {
    return kindNames.name(kind);
}

// An unknown name gives nothing, and the configuration centre then leaves the selected backend
// alone.
std::optional<StorageBackendKind> storageBackendKindNamed(const QString& name) {
    return kindNames.find(name);
}

// For the name "hive" the message reads: Storage backend "hive" not implemented yet.
FailureOr<void> PlaceholderStorageBackend::open() {
    return GenericFailure(QStringLiteral("Storage backend \"%1\" not implemented yet").arg(name_));
}

} // namespace morvik
