/*
 * Wires the academics data into the provider container as a chain. The document database and the
 * user's register access feed the repository, and the repository and the query parameters feed
 * each list. Every step watches what it is built from, so a change at the start of the chain
 * rebuilds what follows.
 */
#include "app/features/academics/presentation/academic_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/features/academics/data/academic_repository_impl.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<AcademicRepository>> academicRepositoryProvider =
    Provider<std::shared_ptr<AcademicRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AcademicRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // No database is answered as null, not as a failure; the list providers below turn the
            // null into one.
            if (!documents) return nullptr;
            return std::make_shared<AcademicRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "academicRepositoryProvider");

const NotifierProvider<TermQueryParamsNotifier> termQueryParamsProvider =
    NotifierProvider<TermQueryParamsNotifier>::autoDispose("termQueryParamsProvider");

const NotifierProvider<ExamQueryParamsNotifier> examQueryParamsProvider =
    NotifierProvider<ExamQueryParamsNotifier>::autoDispose("examQueryParamsProvider");

const FutureProvider<std::vector<Term>> termListProvider = FutureProvider<std::vector<Term>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Term>> {
        // Both providers are watched before the null check, so a database that becomes available
        // later rebuilds the list and replaces the error.
        const AcademicQueryParams params = ref.watch(termQueryParamsProvider);
        const std::shared_ptr<AcademicRepository> repository = ref.watch(academicRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getTerms(params);
    },
    "termListProvider");

// Has its own parameters but shares the repository with the term list, so a change of access
// renews both.
const FutureProvider<std::vector<Exam>> examListProvider = FutureProvider<std::vector<Exam>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Exam>> {
        const AcademicQueryParams params = ref.watch(examQueryParamsProvider);
        const std::shared_ptr<AcademicRepository> repository = ref.watch(academicRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getExams(params);
    },
    "examListProvider");

} // namespace morvik
