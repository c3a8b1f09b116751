/*
 * Wires the parent register into the application state. The list depends on the query parameters
 * and on the repository, so replacing the parameters or rebuilding the repository loads it again.
 * The selection is held apart from the list, and reloading the list does not itself touch it.
 */
#include "app/features/parents/presentation/parent_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/features/parents/data/parent_repository_impl.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<ParentRepository>> parentRepositoryProvider =
    Provider<std::shared_ptr<ParentRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<ParentRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // Without a document database the provider yields null, so whoever reads it must test
            // the pointer before use.
            if (!documents) return nullptr;
            return std::make_shared<ParentRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "parentRepositoryProvider");

const NotifierProvider<ParentQueryParamsNotifier> parentQueryParamsProvider =
    NotifierProvider<ParentQueryParamsNotifier>::autoDispose("parentQueryParamsProvider");

const FutureProvider<std::vector<Parent>> parentListProvider = FutureProvider<std::vector<Parent>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Parent>> {
        const ParentQueryParams params = ref.watch(parentQueryParamsProvider);
        const std::shared_ptr<ParentRepository> repository = ref.watch(parentRepositoryProvider);
        // Turns the null repository into a failure, so the list screens get an ordinary provider
        // error instead of a null dereference.
        if (!repository) return documentDatabaseUnavailable();
        return repository->getParents(params);
    },
    "parentListProvider");

const NotifierProvider<SelectedParentsNotifier> selectedParentsProvider =
    NotifierProvider<SelectedParentsNotifier>::autoDispose("selectedParentsProvider");

} // namespace morvik
