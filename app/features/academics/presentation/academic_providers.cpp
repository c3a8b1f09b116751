#include "app/features/academics/presentation/academic_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/features/academics/data/academic_repository_impl.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/saas/presentation/tenant_context_providers.h"

namespace morvik {

namespace {

Failure noDocumentDatabase() {
    return ServerFailure(QStringLiteral("The document database is not available"));
}

} // namespace

const Provider<std::shared_ptr<AcademicRepository>> academicRepositoryProvider =
    Provider<std::shared_ptr<AcademicRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<AcademicRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const AuthState auth = ref.watch(authProvider);
            const std::optional<AppUser> user = auth.isAuthenticated() ? auth.user() : std::nullopt;
            const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
            return std::make_shared<AcademicRepositoryImpl>(
                *documents, RegisterAccessSources{[user] { return user; }, [school] { return school; }});
        },
        "academicRepositoryProvider");

const NotifierProvider<TermQueryParamsNotifier> termQueryParamsProvider =
    NotifierProvider<TermQueryParamsNotifier>::autoDispose("termQueryParamsProvider");

const NotifierProvider<ExamQueryParamsNotifier> examQueryParamsProvider =
    NotifierProvider<ExamQueryParamsNotifier>::autoDispose("examQueryParamsProvider");

const FutureProvider<std::vector<Term>> termListProvider = FutureProvider<std::vector<Term>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Term>> {
        const AcademicQueryParams params = ref.watch(termQueryParamsProvider);
        const std::shared_ptr<AcademicRepository> repository = ref.watch(academicRepositoryProvider);
        if (!repository) return noDocumentDatabase();
        return repository->getTerms(params);
    },
    "termListProvider");

const FutureProvider<std::vector<Exam>> examListProvider = FutureProvider<std::vector<Exam>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Exam>> {
        const AcademicQueryParams params = ref.watch(examQueryParamsProvider);
        const std::shared_ptr<AcademicRepository> repository = ref.watch(academicRepositoryProvider);
        if (!repository) return noDocumentDatabase();
        return repository->getExams(params);
    },
    "examListProvider");

} // namespace morvik
