/*
 * Turns queued attachments into the JSON object kept in the offline queue, and back. Both
 * directions share one table of status names, so a status written here reads back as the same
 * value. Reading puts a default in place of what it cannot use, so one bad field does not lose the
 * whole item.
 */
#include "app/core/offline/maintenance/offline_attachment_item.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/enum_names.h"
#include "app/core/utils/field_reader.h"

#include <cmath>
#include <utility>

namespace morvik {

namespace {

// These texts are stored, so renaming one makes items saved under the old text read back as
// pending.
const EnumNames<AttachmentQueueStatus> attachmentStatusNames{
    {AttachmentQueueStatus::pending, "pending"},
    {AttachmentQueueStatus::uploading, "uploading"},
    {AttachmentQueueStatus::completed, "completed"},
    {AttachmentQueueStatus::failed, "failed"},
};

Json nullableText(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json();
}

// A count of tries as stored, cut to its whole part; 0 for one that is not a plausible count.
int retryCountOf(JsonFieldReader& read) {
    // The upper bound keeps the value inside the range of int, since casting a double beyond it
    // would be undefined; 2.7 gives 2, while -3 and 1e9 give 0.
    const double count = read.number("retryCount");
    return std::isfinite(count) && count > 0 && count < 1e9 ? static_cast<int>(count) : 0;
}

} // namespace

QString attachmentQueueStatusName(AttachmentQueueStatus status) {
    return attachmentStatusNames.name(status);
}

Json offlineAttachmentItemToJson(const OfflineAttachmentItem& item) {
    // offlineAttachmentItemFromJson reads the same keys; changing one on this side alone makes
    // that field fall back to its default.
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
    JsonFieldReader read(json);
    return {
        .id = read.text("id"),
        .localPath = read.text("localPath"),
        .entityType = read.text("entityType"),
        .entityId = read.text("entityId"),
        .fileName = read.text("fileName"),
        .mimeType = read.text("mimeType", QStringLiteral("application/octet-stream")),
        .schoolId = read.text("schoolId"),
        .createdAt = read.time("createdAt", now),
        .status = attachmentStatusNames.valueOr(read.text("status"), AttachmentQueueStatus::pending),
        .retryCount = retryCountOf(read),
        .remotePath = read.optionalText("remotePath"),
        .lastError = read.optionalText("lastError"),
    };
}

} // namespace morvik
