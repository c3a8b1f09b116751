#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/communication/domain/notice_lifecycle.h"

namespace morvik {

class DocumentSnapshot;

// The lifecycle's document (`toMap`): "noticeId", "schoolId", "status" (stored name), "scope", the
// four targeting lists, "expiresAt", "scheduledAt", "publishedAt" (local ISO-8601 text or null),
// "approvedBy", "createdBy" (text or null), "pinned" and "priority", in that order.
Json noticeLifecycleToMap(const NoticeLifecycle& lifecycle);

// `fromMap`: absent keys take the defaults ("noticeId" falls back to "id"); list elements read as their
// text; a date that is null or does not parse is none. A value of the wrong kind (a number where text is
// expected) fails the read.
FailureOr<NoticeLifecycle> noticeLifecycleFromMap(const Json& map);
// The same over a stored document, whose id is the "id": a date may also be a timestamp.
FailureOr<NoticeLifecycle> noticeLifecycleFromDocument(const DocumentSnapshot& document);

} // namespace morvik
