#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

enum class StorageBackendKind { memory, jsonFile, sqlite, isar, hive, cloud };

QString storageBackendKindName(StorageBackendKind kind);
std::optional<StorageBackendKind> storageBackendKindNamed(const QString& name);

// A place where the enterprise services could keep their data.
class LocalStorageBackend {
public:
    virtual ~LocalStorageBackend() = default;
    virtual FailureOr<void> open() = 0;
};

// Needs nothing to open.
class MemoryStorageBackend final : public LocalStorageBackend {
public:
    FailureOr<void> open() override { return {}; }
};

// Holds the place of a backend this build does not have: opening it fails with a clear message.
class PlaceholderStorageBackend final : public LocalStorageBackend {
public:
    explicit PlaceholderStorageBackend(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    FailureOr<void> open() override;

private:
    QString name_;
};

} // namespace morvik
