#pragma once

#include "app/core/utils/enum_names.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

enum class NoticeLifecycleStatus { draft, pendingApproval, published, archived, scheduled, expired };

// The stored names ("pendingApproval").
const EnumNames<NoticeLifecycleStatus>& noticeLifecycleStatusNames();
QString noticeLifecycleStatusName(NoticeLifecycleStatus status);
// The label people read ("Pending Approval").
QString noticeLifecycleStatusLabel(NoticeLifecycleStatus status);
// The status a stored text names exactly; an absent, empty or unknown text is published.
NoticeLifecycleStatus parseNoticeLifecycleStatus(const QString& text);

// A notice's status, school, schedule, expiry, pinning and targeting, kept in `notice_lifecycle` under
// the notice's id. The targeting lists are stored and carried only.
struct NoticeLifecycle {
    QString noticeId;
    QString schoolId;
    NoticeLifecycleStatus status = NoticeLifecycleStatus::published;
    QString scope = QStringLiteral("school");
    QStringList departmentIds;
    QStringList classIds;
    QStringList sectionIds;
    QStringList roleAudience;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> scheduledAt;
    std::optional<QDateTime> publishedAt;
    std::optional<QString> approvedBy;
    std::optional<QString> createdBy;
    bool pinned = false;
    QString priority = QStringLiteral("Normal");

    bool operator==(const NoticeLifecycle&) const = default;
};

} // namespace morvik
