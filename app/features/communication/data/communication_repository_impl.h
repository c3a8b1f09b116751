#pragma once

#include "app/core/registers/cloud_register_documents.h"
#include "app/features/communication/domain/communication_repository.h"

namespace morvik {

// The notice store over the collection `notices`, for whoever the access sources name at each call:
// the lists hold the notices of the school in effect (the super administrator without one: every
// school's; anyone else without one: none); writes need communicationsView or communicationsManage.
class CommunicationRepositoryImpl final : public CommunicationRepository {
public:
    CommunicationRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Notice>> getNotices(const CommunicationQueryParams& params) override;
    FailureOr<std::vector<Notice>> getNoticePage(const CommunicationQueryParams& params,
                                                 const std::optional<QString>& afterId, int limit) override;
    FailureOr<Notice> getNoticeById(const QString& id) override;
    FailureOr<Notice> markAsRead(const QString& id) override;
    FailureOr<Notice> createNotice(const Notice& notice) override;
    FailureOr<Notice> createNoticeOfSchool(const Notice& notice, const QString& schoolId) override;
    FailureOr<void> deleteNotice(const QString& id) override;

private:
    // The list's query of the school in effect; none for a reader without a school in reach.
    std::optional<CloudRegisterListQuery> listQuery(const CommunicationQueryParams& params) const;
    static FailureOr<std::vector<Notice>> noticesOf(const QuerySnapshot& snapshot);

    CloudRegisterDocuments documents_;
};

} // namespace morvik
