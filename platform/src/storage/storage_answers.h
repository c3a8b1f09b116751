#pragma once

#include "morvik/platform/file_storage.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <map>

namespace morvik {

// What every file storage answers alike, whatever holds the objects.

// The content type of an object whose upload gave none.
inline const QString defaultStorageContentType = QStringLiteral("application/octet-stream");

// The content type an upload stores.
QString storedContentType(const StorageUploadMetadata& metadata);

// Custom metadata as a JSON object of texts, and back (a value that is not a text reads as "").
QJsonObject customMetadataToJson(const std::map<QString, QString>& custom);
std::map<QString, QString> customMetadataFromJson(const QJsonObject& json);

// "object-not-found" for a storage path with nothing at it.
PlatformError objectNotFound(const QString& path);
// "invalid-argument" for a local file an upload cannot read.
PlatformError unreadableUploadFile(const QString& localFile, const QString& reason);

} // namespace morvik
