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

// The notices of the school in effect for the current parameters that the signed-in user may see: published
// (or due) and not expired, for an audience that includes the user's role. Read a page per turn of the
// event loop; a failure of the store is its error. Screens refresh it by invalidating it.
extern const FutureProvider<std::vector<Notice>> noticeListProvider;

} // namespace morvik
