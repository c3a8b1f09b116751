/*
 * Maps a notice's status to its stored name and its label, and reads stored names back. Writing
 * and reading share one table, so they cannot drift apart.
 */
#include "app/features/communication/domain/notice_lifecycle.h"

namespace morvik {

const EnumNames<NoticeLifecycleStatus>& noticeLifecycleStatusNames() {
    using S = NoticeLifecycleStatus;
    // Changing a text here makes records already stored under the old one read as published. A new
    // status needs a row in the label table too.
    static const EnumNames<S> names{{S::draft, "draft"},         {S::pendingApproval, "pendingApproval"},
                                    {S::published, "published"}, {S::archived, "archived"},
                                    {S::scheduled, "scheduled"}, {S::expired, "expired"}};
    return names;
}

QString noticeLifecycleStatusName(NoticeLifecycleStatus status) {
    return noticeLifecycleStatusNames().name(status);
}

QString noticeLifecycleStatusLabel(NoticeLifecycleStatus status) {
    using S = NoticeLifecycleStatus;
    static const EnumNames<S> labels{{S::draft, "Draft"},         {S::pendingApproval, "Pending Approval"},
                                     {S::published, "Published"}, {S::archived, "Archived"},
                                     {S::scheduled, "Scheduled"}, {S::expired, "Expired"}};
    return labels.name(status);
}

NoticeLifecycleStatus parseNoticeLifecycleStatus(const QString& text) {
    // Labels are not accepted: "Pending Approval" reads as published, not as pendingApproval.
    return noticeLifecycleStatusNames().valueOr(text, NoticeLifecycleStatus::published);
}

} // namespace morvik
