/*
 * Wires the staff list as a chain of providers: the document database and the register access feed
 * the repository, which feeds the list together with the query parameters. A change in a watched
 * value rebuilds what depends on it, so a screen only sets new parameters to get a new list.
 */
#include "app/features/staff/presentation/staff_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/staff/data/staff_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<StaffRepository>> staffRepositoryProvider =
    Provider<std::shared_ptr<StaffRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<StaffRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // The null travels on to staffListProvider, which answers it with a failure.
            if (!documents) return nullptr;
            return std::make_shared<StaffRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "staffRepositoryProvider");

const NotifierProvider<StaffQueryParamsNotifier> staffQueryParamsProvider =
    NotifierProvider<StaffQueryParamsNotifier>::autoDispose("staffQueryParamsProvider");

const FutureProvider<std::vector<Staff>> staffListProvider = FutureProvider<std::vector<Staff>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Staff>> {
        // Both values are watched before the null test, so even a list that ended in a failure is
        // built again once a database appears.
        const StaffQueryParams params = ref.watch(staffQueryParamsProvider);
        const std::shared_ptr<StaffRepository> repository = ref.watch(staffRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getStaffs(params);
    },
    "staffListProvider");

const NotifierProvider<SelectedStaffsNotifier> selectedStaffsProvider =
    NotifierProvider<SelectedStaffsNotifier>::autoDispose("selectedStaffsProvider");

} // namespace morvik
