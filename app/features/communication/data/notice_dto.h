#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/notice.h"

#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON form of a notice: "id", "title", "content", "date" (local ISO-8601 text), "priority" and
// "audience" are required texts; "type" reads "Notice" when absent or null; "attachments" and
// "readReceipts" read empty when absent or null and hold texts only.
struct NoticeDto {
    QString id;
    QString title;
    QString content;
    PreciseDateTime date;
    QString priority;
    QString audience;
    QString type = QStringLiteral("Notice");
    QStringList attachments;
    QStringList readReceipts;

    // A required key missing, null or of another type, or an element that is no text, fails the read.
    static FailureOr<NoticeDto> fromJson(const Json& json);
    Json toJson() const;
    static NoticeDto fromDomain(const Notice& notice);
    Notice toDomain() const;

    bool operator==(const NoticeDto&) const = default;
};

// A stored notice: its fields with the document id; "date" a timestamp (or ISO-8601 text), in local time.
FailureOr<Notice> noticeFromDocument(const DocumentSnapshot& document);
// The document of a new notice of the school: its JSON form without "id", the date a timestamp of the
// same instant (to the microsecond) and "schoolId".
DocumentMap noticeToDocument(const Notice& notice, const QString& schoolId);

} // namespace morvik
