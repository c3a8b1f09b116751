#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/domain/communication_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The notice store over the document database, for the signed-in user and the school in effect (built
// again when either changes). Null without a document database.
extern const Provider<std::shared_ptr<CommunicationRepository>> communicationRepositoryProvider;

// The notice list's parameters: the defaults, which nothing changes.
class CommunicationQueryParamsNotifier final : public Notifier<CommunicationQueryParams> {
protected:
    CommunicationQueryParams build(Ref&) override { return {}; }
};
extern const NotifierProvider<CommunicationQueryParamsNotifier> communicationQueryParamsProvider;

// The notices of the school in effect for the current parameters, read a page of
// `noticeListPageSize` per turn of the event loop; the store's failure is its error. Screens refresh it
// by invalidating it.
inline constexpr int noticeListPageSize = 250;
extern const FutureProvider<std::vector<Notice>> noticeListProvider;

} // namespace morvik
