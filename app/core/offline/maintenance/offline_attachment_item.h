#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

enum class AttachmentQueueStatus { pending, uploading, completed, failed };

QString attachmentQueueStatusName(AttachmentQueueStatus status);

// One file waiting to be uploaded for a record.
struct OfflineAttachmentItem {
    QString id;
    QString localPath;
    QString entityType;
    QString entityId;
    QString fileName;
    QString mimeType = QStringLiteral("application/octet-stream");
    QString schoolId;
    QDateTime createdAt;
    AttachmentQueueStatus status = AttachmentQueueStatus::pending;
    int retryCount = 0;
    std::optional<QString> remotePath;
    std::optional<QString> lastError;

    bool operator==(const OfflineAttachmentItem&) const = default;
};

Json offlineAttachmentItemToJson(const OfflineAttachmentItem& item);
// Tolerant of what the stored form may hold: a missing or mistyped field takes its default (a
// creation time that is missing or unreadable is `now`, an unknown status is pending).
OfflineAttachmentItem offlineAttachmentItemFromJson(const Json& json, const QDateTime& now);

} // namespace morvik
