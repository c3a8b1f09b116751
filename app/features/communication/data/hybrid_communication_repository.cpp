/*
 * Chooses between the cloud repository and the local store by asking, at each read, whether the
 * store is online. The offline reads all go through localNotices, which loads, filters and sorts
 * the local rows; a page is then cut from that list and a single notice is searched in it.
 * Receipts, creation and deletion go straight to the cloud without asking, so offline their result
 * is whatever the cloud repository answers.
 */
#include "app/features/communication/data/hybrid_communication_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/communication/data/notice_dto.h"

#include <algorithm>
#include <utility>

namespace morvik {

namespace {

// The last part is the prefix of the notices' local ids: the kind followed by an underscore.
const OfflineRegister noticeOfflineRegister{LocalEntityType::message, QStringLiteral("notice"), CacheKeys::messages,
                                            noticeLocalKind + u'_'};

// Carries the same text as the cloud register's not-found failure, so a missing notice reads alike
// online and offline.
Failure offlineNoticeNotFound() {
    return ServerFailure(QStringLiteral("Notice not found"));
}

} // namespace

HybridCommunicationRepository::HybridCommunicationRepository(std::shared_ptr<CommunicationRepository> cloud,
                                                             RegisterAccessSources access,
                                                             OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)), access_(std::move(access)), store_(noticeOfflineRegister, services) {}

FailureOr<std::vector<Notice>>
HybridCommunicationRepository::localNotices(const CommunicationQueryParams& params) const {
    const std::optional<QString> school = access_.school();
    if (!school) return std::vector<Notice>{};
    // The return type is spelled out because the lambda returns both a failure and a vector, from
    // which no single type could be deduced.
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<Notice>> {
        LocalQuery query;
        query.schoolId = *school;
        // The register's table is the one for messages, so the kind is needed to pick out the
        // notices.
        query.filters = Json{{"kind", toStd(noticeLocalKind)}};
        std::vector<Notice> notices;
        for (const Json& row : store_.queryAll(query)) {
            Json form = EntityJsonCodec::domainMap(row);
            // The row carries its local id, which is replaced by the entity's id. getNoticeById
            // and the page cursor compare against this id, so without the replacement ids known
            // from the cloud would not match.
            form["id"] = toStd(store_.entityIdOf(QString::fromStdString(row.value("id", std::string()))));
            auto notice = NoticeDto::fromJson(form);
            // An unreadable row fails the whole list, as in the cloud repository. The type is
            // checked afterwards, so this holds even for a row of a type that was not asked for.
            if (!notice) return UnknownFailure(QStringLiteral("Offline notices: ") + notice.failure().message);
            // Filtering after the read lets the default type count: a row without "type" reads as
            // "Notice" and is found when "Notice" is asked for.
            if (params.type && notice->type != *params.type) continue;
            notices.push_back(notice->toDomain());
        }
        // The cloud's order: newest first, then by id.
        std::sort(notices.begin(), notices.end(), [](const Notice& a, const Notice& b) {
            // Milliseconds come first and the extra microseconds break ties: of two notices in the
            // same millisecond with extras 200 and 700, the one with 700 is listed first.
            const auto when = [](const Notice& n) {
                return std::pair(n.date.dateTime.toMSecsSinceEpoch(), n.date.extraMicroseconds);
            };
            if (when(a) != when(b)) return when(b) < when(a);
            // UTF-8 bytes order ids by code point, whereas comparing QString values goes by UTF-16
            // units and places characters beyond U+FFFF before some lower ones. Ties on the date
            // thus get a fixed order, which paging relies on.
            return a.id.toUtf8() < b.id.toUtf8();
        });
        return notices;
    });
}

FailureOr<std::vector<Notice>> HybridCommunicationRepository::getNotices(const CommunicationQueryParams& params) {
    if (!store_.online()) return localNotices(params);
    return cloud_->getNotices(params);
}

// Each offline page loads and sorts the full local list again and finds its start by id, so no
// position is kept between calls.
FailureOr<std::vector<Notice>> HybridCommunicationRepository::getNoticePage(const CommunicationQueryParams& params,
                                                                            const std::optional<QString>& afterId,
                                                                            int limit) {
    if (store_.online()) return cloud_->getNoticePage(params, afterId, limit);
    auto notices = localNotices(params);
    if (!notices) return notices;
    auto first = notices->begin();
    if (afterId) {
        // As in the cloud: a notice gone since cannot say where the list goes on.
        first = std::find_if(notices->begin(), notices->end(), [&](const Notice& n) { return n.id == *afterId; });
        if (first == notices->end()) return offlineNoticeNotFound();
        ++first;
    }
    // The end never passes the list: with 25 notices, a cursor on the 20th and a limit of 10, five
    // are left and five are returned. A cursor on the last notice gives an empty page, not a
    // failure.
    const auto last = first + std::min<std::ptrdiff_t>(std::max(limit, 1), notices->end() - first);
    return std::vector<Notice>(std::make_move_iterator(first), std::make_move_iterator(last));
}

FailureOr<Notice> HybridCommunicationRepository::getNoticeById(const QString& id) {
    if (store_.online()) return cloud_->getNoticeById(id);
    // Empty parameters set no type, so a notice of any type can be found, but only within the
    // school in effect.
    auto notices = localNotices({});
    if (!notices) return notices.failure();
    for (Notice& notice : *notices)
        if (notice.id == id) return std::move(notice);
    return offlineNoticeNotFound();
}

// This and the writes below have no offline branch: nothing is queued or changed in the local
// store here.
FailureOr<Notice> HybridCommunicationRepository::markAsRead(const QString& id) {
    return cloud_->markAsRead(id);
}

FailureOr<Notice> HybridCommunicationRepository::createNotice(const Notice& notice) {
    return cloud_->createNotice(notice);
}

FailureOr<Notice> HybridCommunicationRepository::createNoticeOfSchool(const Notice& notice, const QString& schoolId) {
    return cloud_->createNoticeOfSchool(notice, schoolId);
}

FailureOr<void> HybridCommunicationRepository::deleteNotice(const QString& id) {
    return cloud_->deleteNotice(id);
}

} // namespace morvik
