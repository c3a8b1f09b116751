#include "app/features/communication/presentation/communication_repository_providers.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/communication/data/communication_repository_impl.h"

#include <iterator>

namespace morvik {

const Provider<std::shared_ptr<CommunicationRepository>> communicationRepositoryProvider =
    Provider<std::shared_ptr<CommunicationRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CommunicationRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<CommunicationRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "communicationRepositoryProvider");

const NotifierProvider<CommunicationQueryParamsNotifier> communicationQueryParamsProvider =
    NotifierProvider<CommunicationQueryParamsNotifier>::autoDispose("communicationQueryParamsProvider");

namespace {

// The school's notices read a page per turn of the event loop.
struct NoticePagesRead {
    bool step() {
        auto page = repository->getNoticePage(
            params, notices.empty() ? std::nullopt : std::optional<QString>(notices.back().id), noticeListPageSize);
        if (!page) {
            failure = page.failure();
            return true;
        }
        const bool last = page->size() < std::size_t(noticeListPageSize);
        std::move(page->begin(), page->end(), std::back_inserter(notices));
        return last;
    }
    FailureOr<std::vector<Notice>> result() {
        if (failure) return *failure;
        return std::move(notices);
    }

    std::shared_ptr<CommunicationRepository> repository;
    CommunicationQueryParams params;
    std::vector<Notice> notices;
    std::optional<Failure> failure;
};

} // namespace

const FutureProvider<std::vector<Notice>> noticeListProvider = FutureProvider<std::vector<Notice>>::autoDispose(
    [](Ref& ref) -> QFuture<FailureOr<std::vector<Notice>>> {
        const CommunicationQueryParams params = ref.watch(communicationQueryParamsProvider);
        std::shared_ptr<CommunicationRepository> repository = ref.watch(communicationRepositoryProvider);
        if (!repository)
            return QtFuture::makeReadyFuture(FailureOr<std::vector<Notice>>(documentDatabaseUnavailable()));
        auto read = std::make_shared<NoticePagesRead>(NoticePagesRead{std::move(repository), params, {}, {}});
        return stepPerTurnFuture<std::vector<Notice>>([read] { return read->step(); },
                                                      [read] { return read->result(); });
    },
    "noticeListProvider");

} // namespace morvik
