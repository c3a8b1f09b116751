#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/notice.h"

#include <optional>
#include <vector>

namespace morvik {

// The notice store. Every notice belongs to a school (its document's "schoolId"), and the lists hold
// the notices of the school in effect.
class CommunicationRepository {
public:
    virtual ~CommunicationRepository() = default;

    // The school's notices (of the query's type only, when it names one), newest first, however many.
    virtual FailureOr<std::vector<Notice>> getNotices(const CommunicationQueryParams& params) = 0;
    // The same list a page at a time: at most `limit` notices, those after the notice `afterId` (the last
    // of the page before) when given. A page shorter than `limit` is the last.
    virtual FailureOr<std::vector<Notice>> getNoticePage(const CommunicationQueryParams& params,
                                                         const std::optional<QString>& afterId, int limit) = 0;
    // The notice, or the ServerFailure "Notice not found".
    virtual FailureOr<Notice> getNoticeById(const QString& id) = 0;
    // Adds the signed-in user to the notice's read receipts (once); the notice as stored after it.
    virtual FailureOr<Notice> markAsRead(const QString& id) = 0;
    // Stores the notice for the school in effect; the notice with the store's id (the one passed is
    // discarded).
    virtual FailureOr<Notice> createNotice(const Notice& notice) = 0;
    // The same for the given school (a lifecycle's).
    virtual FailureOr<Notice> createNoticeOfSchool(const Notice& notice, const QString& schoolId) = 0;
    // Removes a notice of the school in effect.
    virtual FailureOr<void> deleteNotice(const QString& id) = 0;
};

} // namespace morvik
