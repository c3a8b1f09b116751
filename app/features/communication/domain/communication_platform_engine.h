#pragma once

#include "app/features/communication/domain/notice.h"
#include "app/features/communication/domain/notice_lifecycle.h"
#include "app/features/communication/domain/unified_inbox_item.h"

#include <QtCore/QDateTime>

#include <optional>
#include <vector>

namespace morvik {

// The rules of notice lifecycles: which status moves are allowed, expiry, due publication and who of
// an audience sees a notice. Stateless.
class CommunicationPlatformEngine {
public:
    // None when the move is allowed (always to the same status), else "Invalid transition <from> → <to>"
    // with both stored names.
    std::optional<QString> validateTransition(NoticeLifecycleStatus from, NoticeLifecycleStatus to) const;
    // Whether the expiry is set and not later than now.
    bool isExpired(const NoticeLifecycle& lifecycle, const QDateTime& now) const;
    // Whether a scheduled record's time (none: at once) has come.
    bool isDueToPublish(const NoticeLifecycle& lifecycle, const QDateTime& now = QDateTime::currentDateTime()) const;
    // Whether a reader of the role (any case) sees the notice: a draft, pending or archived record hides
    // it, as do a past expiry and a schedule not yet due; otherwise (also without a record) its audience
    // decides. The targeting lists take no part. `lifecycle` may be null: the notice has no record.
    bool isVisibleToAudience(const NoticeLifecycle* lifecycle, const Notice& notice, const QString& userRole,
                             const QDateTime& now = QDateTime::currentDateTime()) const;
    // The inbox order: pinned items first, then by priority ("high" and "urgent" in any case before
    // "normal", before anything else), then newest first.
    std::vector<UnifiedInboxItem> sortInbox(std::vector<UnifiedInboxItem> items) const;
};

} // namespace morvik
