#include "app/core/offline/maintenance/offline_attachment_item.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"

#include <cmath>
#include <utility>

namespace morvik {

namespace {

const EnumNames<AttachmentQueueStatus> attachmentStatusNames{
    {AttachmentQueueStatus::pending, "pending"},
    {AttachmentQueueStatus::uploading, "uploading"},
    {AttachmentQueueStatus::completed, "completed"},
    {AttachmentQueueStatus::failed, "failed"},
};

std::optional<QString> optionalText(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return fromStd(it->get<std::string>());
}

QString text(const Json& json, const char* key, const QString& fallback = {}) {
    return optionalText(json, key).value_or(fallback);
}

Json nullableText(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json();
}

int retryCountOf(const Json& json) {
    const auto it = json.find("retryCount");
    if (it == json.end() || !it->is_number()) return 0;
    const double count = it->get<double>();
    return std::isfinite(count) && count > 0 && count < 1e9 ? static_cast<int>(count) : 0;
}

} // namespace

QString attachmentQueueStatusName(AttachmentQueueStatus status) {
    return attachmentStatusNames.name(status);
}

Json offlineAttachmentItemToJson(const OfflineAttachmentItem& item) {
    return Json{
        {"id", toStd(item.id)},
        {"localPath", toStd(item.localPath)},
        {"entityType", toStd(item.entityType)},
        {"entityId", toStd(item.entityId)},
        {"fileName", toStd(item.fileName)},
        {"mimeType", toStd(item.mimeType)},
        {"schoolId", toStd(item.schoolId)},
        {"createdAt", toStd(isoDateTimeText(item.createdAt))},
        {"status", toStd(attachmentQueueStatusName(item.status))},
        {"retryCount", item.retryCount},
        {"remotePath", nullableText(item.remotePath)},
        {"lastError", nullableText(item.lastError)},
    };
}

OfflineAttachmentItem offlineAttachmentItemFromJson(const Json& json, const QDateTime& now) {
    const auto createdAt = optionalText(json, "createdAt");
    return {
        .id = text(json, "id"),
        .localPath = text(json, "localPath"),
        .entityType = text(json, "entityType"),
        .entityId = text(json, "entityId"),
        .fileName = text(json, "fileName"),
        .mimeType = text(json, "mimeType", QStringLiteral("application/octet-stream")),
        .schoolId = text(json, "schoolId"),
        .createdAt = createdAt ? parseIsoDateTime(*createdAt).value_or(now) : now,
        .status = attachmentStatusNames.valueOr(text(json, "status"), AttachmentQueueStatus::pending),
        .retryCount = retryCountOf(json),
        .remotePath = optionalText(json, "remotePath"),
        .lastError = optionalText(json, "lastError"),
    };
}

} // namespace morvik
