/*
 * Maps storage backend kinds to names and back through one table, and supplies a backend whose
 * open fails with a message naming it. ConfigurationCenter looks up its saved backend by these
 * names, so a renamed entry no longer matches settings already stored.
 */
#include "app/core/services/enterprise/local_storage_backend.h"

#include <array>
#include <utility>

namespace morvik {

namespace {

constexpr std::array kindNames{
    std::pair{StorageBackendKind::memory, "memory"}, std::pair{StorageBackendKind::jsonFile, "jsonFile"},
    std::pair{StorageBackendKind::sqlite, "sqlite"}, std::pair{StorageBackendKind::isar, "isar"},
    std::pair{StorageBackendKind::hive, "hive"},     std::pair{StorageBackendKind::cloud, "cloud"},
};

} // namespace

QString storageBackendKindName(StorageBackendKind kind) {
    for (const auto& [candidate, name] : kindNames)
        if (candidate == kind) return QString::fromLatin1(name);
    return {};
}

// The match is exact, including case: "jsonFile" is found, "jsonfile" gives std::nullopt.
std::optional<StorageBackendKind> storageBackendKindNamed(const QString& name) {
    for (const auto& [kind, candidate] : kindNames)
        if (name == QLatin1String(candidate)) return kind;
    return std::nullopt;
}

FailureOr<void> PlaceholderStorageBackend::open() {
    return GenericFailure(QStringLiteral("Storage backend \"%1\" not implemented yet").arg(name_));
}

} // namespace morvik
