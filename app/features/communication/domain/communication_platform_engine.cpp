/*
 * Decides what may happen to a notice and who sees it, and orders the inbox. Nothing is stored
 * between calls: the current time and the records come in as arguments. Visibility is settled in
 * steps, first by the record's status, then by its expiry and last by matching the audience text
 * with the reader's role, and a refusal at an early step ends the check.
 */
#include "app/features/communication/domain/communication_platform_engine.h"

#include <algorithm>
#include <initializer_list>

namespace morvik {

namespace {

using NoticeStatus = NoticeLifecycleStatus;

// The transition table: whether `to` is listed for `from`.
bool listedNoticeTarget(NoticeStatus from, NoticeStatus to) {
    using S = NoticeStatus;
    // No status lists expired as a target, so a move to expired passes only from expired itself.
    // An archived notice has to go back to draft before it can be published again.
    switch (from) {
    case S::draft:
        return to == S::pendingApproval || to == S::scheduled || to == S::published || to == S::archived;
    case S::pendingApproval:
    case S::scheduled:
        return to == S::published || to == S::draft || to == S::archived;
    case S::published:
    case S::expired:
        return to == S::archived;
    case S::archived:
        return to == S::draft;
    }
    return false;
}

bool noticeRoleHasAny(const QString& role, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (role.contains(QLatin1String(part))) return true;
    return false;
}

// Both lower-cased: "all" or empty reaches everyone; the audience words reach the roles named after them.
bool noticeAudienceMatches(const QString& audienceText, const QString& roleText) {
    // Audience words are matched as substrings, so "Parents" reaches the role "parent", and an
    // audience naming several groups, such as "students, teachers", reaches each of them.
    const QString audience = audienceText.toLower();
    const QString role = roleText.toLower();
    if (audience == QLatin1String("all") || audience.isEmpty()) return true;
    if (audience.contains(QLatin1String("student")) && role.contains(QLatin1String("student"))) return true;
    if (audience.contains(QLatin1String("teacher")) && noticeRoleHasAny(role, {"teacher", "class"})) return true;
    if (audience.contains(QLatin1String("parent")) && role.contains(QLatin1String("parent"))) return true;
    if (audience.contains(QLatin1String("staff")) && noticeRoleHasAny(role, {"staff", "admin", "hr", "accountant"}))
        return true;
    if (audience.contains(QLatin1String("admin")) && role.contains(QLatin1String("admin"))) return true;
    // Audiences outside the words above need the whole role text: "librarian" reaches only the
    // role "librarian".
    return audience == role;
}

} // namespace

std::optional<QString> CommunicationPlatformEngine::validateTransition(NoticeLifecycleStatus from,
                                                                       NoticeLifecycleStatus to) const {
    if (from == to || listedNoticeTarget(from, to)) return std::nullopt;
    return QStringLiteral("Invalid transition %1 \u2192 %2")
        .arg(noticeLifecycleStatusName(from), noticeLifecycleStatusName(to));
}

bool CommunicationPlatformEngine::isExpired(const NoticeLifecycle& lifecycle, const QDateTime& now) const {
    return lifecycle.expiresAt && *lifecycle.expiresAt <= now;
}

bool CommunicationPlatformEngine::isDueToPublish(const NoticeLifecycle& lifecycle, const QDateTime& now) const {
    if (lifecycle.status != NoticeStatus::scheduled) return false;
    return !lifecycle.scheduledAt || *lifecycle.scheduledAt <= now;
}

bool CommunicationPlatformEngine::isVisibleToAudience(const NoticeLifecycle* lifecycle, const Notice& notice,
                                                      const QString& userRole, const QDateTime& now) const {
    if (lifecycle) {
        switch (lifecycle->status) {
        case NoticeStatus::draft:
        case NoticeStatus::pendingApproval:
        case NoticeStatus::archived:
            return false;
        case NoticeStatus::scheduled:
            // The time counts and not a status change: once due, a scheduled notice is visible
            // even while its record still says scheduled.
            if (!isDueToPublish(*lifecycle, now)) return false;
            break;
        case NoticeStatus::published:
        case NoticeStatus::expired:
            break;
        }
        // Applies to each status that got past the switch, so a published notice disappears when
        // its expiry is reached, without its status having to change.
        if (isExpired(*lifecycle, now)) return false;
    }
    return noticeAudienceMatches(notice.audience, userRole);
}

namespace {

// Unknown and empty priorities share the lowest weight, so "low" and a misspelt word rank alike.
int inboxPriorityWeight(const QString& priority) {
    const QString lower = priority.toLower();
    if (lower == QLatin1String("high") || lower == QLatin1String("urgent")) return 3;
    if (lower == QLatin1String("normal")) return 2;
    return 1;
}

} // namespace

std::vector<UnifiedInboxItem> CommunicationPlatformEngine::sortInbox(std::vector<UnifiedInboxItem> items) const {
    // The keys once per item: comparing local date-times converts both on every comparison.
    struct InboxSortKey {
        bool pinned;
        int weight;
        qint64 at;
        UnifiedInboxItem* item;
    };
    std::vector<InboxSortKey> keyed;
    keyed.reserve(items.size());
    // The keys point into `items`, so that vector must not grow, shrink or be reordered until its
    // elements have been moved out below.
    for (UnifiedInboxItem& item : items)
        keyed.push_back({item.pinned, inboxPriorityWeight(item.priority), item.date.toMSecsSinceEpoch(), &item});
    // Weight is compared before date: yesterday's "high" comes before today's "normal", and a
    // pinned "low" before both. The stable sort keeps items with equal keys in the order given.
    std::stable_sort(keyed.begin(), keyed.end(), [](const InboxSortKey& a, const InboxSortKey& b) {
        if (a.pinned != b.pinned) return a.pinned;
        if (a.weight != b.weight) return a.weight > b.weight;
        return a.at > b.at;
    });
    std::vector<UnifiedInboxItem> sorted;
    sorted.reserve(items.size());
    // Each item has exactly one key, so each is moved out once.
    for (const InboxSortKey& key : keyed)
        sorted.push_back(std::move(*key.item));
    return sorted;
}

} // namespace morvik
