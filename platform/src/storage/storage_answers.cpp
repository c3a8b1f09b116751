/*
 * Gives file storages the same small answers: which content type to store, custom metadata to and
 * from JSON, and two ready-made errors.
 */
#include "storage/storage_answers.h"

namespace morvik {

QString storedContentType(const StorageUploadMetadata& metadata) {
    return metadata.contentType.isEmpty() ? defaultStorageContentType : metadata.contentType;
}

QJsonObject customMetadataToJson(const std::map<QString, QString>& custom) {
    QJsonObject json;
    for (const auto& [key, value] : custom)
        json.insert(key, value);
    return json;
}

std::map<QString, QString> customMetadataFromJson(const QJsonObject& json) {
    std::map<QString, QString> custom;
    for (auto it = json.begin(); it != json.end(); ++it)
        custom[it.key()] = it.value().toString();
    return custom;
}

PlatformError objectNotFound(const QString& path) {
    return PlatformError(storageErrorCodes::objectNotFound, QStringLiteral("No object exists at \"%1\"").arg(path));
}

PlatformError unreadableUploadFile(const QString& localFile, const QString& reason) {
    // Both texts go in through one arg call, so a "%2" inside the file name is not mistaken for
    // the place of the reason.
    return PlatformError(errorCodes::invalidArgument,
                         QStringLiteral("Cannot read the file %1: %2").arg(localFile, reason));
}

} // namespace morvik
