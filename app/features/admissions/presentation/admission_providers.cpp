/*
 * Connects the admission screens to the repository and keeps the list state in step with writes.
 * The notifier's build watches the repository, so a new one loads the list again. A write first
 * obtains the repository through the permission check, then marks the state as loading, writes,
 * and reads the list again or records the failure.
 */
#include "app/features/admissions/presentation/admission_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/require_permission.h"
#include "app/features/admissions/data/admission_repository_impl.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<AdmissionRepository>> admissionRepositoryProvider =
    Provider<std::shared_ptr<AdmissionRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AdmissionRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // Null stands for a missing document database; the notifier turns it into a failure in
            // both `build` and `writer`.
            if (!documents) return nullptr;
            return std::make_shared<AdmissionRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "admissionRepositoryProvider");

AsyncValue<std::vector<Admission>> AdmissionsNotifier::build(Ref& ref) {
    const std::shared_ptr<AdmissionRepository> repository = ref.watch(admissionRepositoryProvider);
    if (!repository) return AsyncValue<std::vector<Admission>>::error(documentDatabaseUnavailable());
    return AsyncValue<std::vector<Admission>>::fromResult(repository->getAdmissions());
}

FailureOr<std::shared_ptr<AdmissionRepository>> AdmissionsNotifier::writer() {
    // Reads rather than watches, since a write needs the user and the repository only as they are
    // at that moment.
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (auto allowed = requirePermission(user, AppPermission::admissionsManage); !allowed) return allowed.failure();
    std::shared_ptr<AdmissionRepository> repository = ref().read(admissionRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    return repository;
}

void AdmissionsNotifier::reload(AdmissionRepository& repository) {
    setState(state().withResult(repository.getAdmissions()));
}

FailureOr<Admission> AdmissionsNotifier::create(const Admission& admission) {
    auto repository = writer();
    if (!repository) return repository.failure();
    // Loading starts after the check in `writer`, so a refused write leaves no state waiting for a
    // result.
    setState(state().asLoading());
    auto created = (*repository)->createAdmission(admission);
    if (!created) {
        setState(state().withResult(created.failure()));
        return created.failure();
    }
    // A failure of this second read shows only in the state; the caller still gets the stored
    // admission, because the save itself succeeded.
    reload(**repository);
    return created;
}

FailureOr<void> AdmissionsNotifier::updateAdmission(const Admission& admission) {
    auto repository = writer();
    if (!repository) return repository.failure();
    setState(state().asLoading());
    auto updated = (*repository)->updateAdmission(admission);
    if (!updated) {
        setState(state().withResult(updated.failure()));
        return updated.failure();
    }
    // As after a creation, the caller gets success even when reading the list again fails.
    reload(**repository);
    return {};
}

const NotifierProvider<AdmissionsNotifier> admissionsProvider =
    NotifierProvider<AdmissionsNotifier>::autoDispose("admissionsProvider");

} // namespace morvik
