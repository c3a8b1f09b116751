#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/core/session/register_access.h"
#include "app/features/communication/domain/communication_repository.h"

#include <memory>

namespace morvik {

// The notices of a desk with the offline stack. Online every call is the cloud's; offline the lists and
// a notice by id are read from the notices the synchroniser downloaded into the local message table (the
// school's, which every member reads), in the cloud's order, so that the notice board works without the
// cloud. Receipts and writes need the cloud.
class HybridCommunicationRepository final : public CommunicationRepository {
public:
    HybridCommunicationRepository(std::shared_ptr<CommunicationRepository> cloud, RegisterAccessSources access,
                                  OfflineRegisterStore::Services services);

    FailureOr<std::vector<Notice>> getNotices(const CommunicationQueryParams& params) override;
    FailureOr<std::vector<Notice>> getNoticePage(const CommunicationQueryParams& params,
                                                 const std::optional<QString>& afterId, int limit) override;
    FailureOr<Notice> getNoticeById(const QString& id) override;
    FailureOr<Notice> markAsRead(const QString& id) override;
    FailureOr<Notice> createNotice(const Notice& notice) override;
    FailureOr<Notice> createNoticeOfSchool(const Notice& notice, const QString& schoolId) override;
    FailureOr<void> deleteNotice(const QString& id) override;

private:
    // The local notices of the school in effect (of the query's type when it names one), newest first;
    // none for a reader without a school.
    FailureOr<std::vector<Notice>> localNotices(const CommunicationQueryParams& params) const;

    std::shared_ptr<CommunicationRepository> cloud_;
    RegisterAccessSources access_;
    OfflineRegisterStore store_;
};

} // namespace morvik
