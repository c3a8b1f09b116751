/*
 * Wires the student register into providers that depend on one another: the school in effect feeds
 * the query parameters, and these together with the repository feed the list. Dependencies are
 * watched rather than read once, so a change of school or repository runs the dependants again.
 * Without a document database the repository is null, which the list and detail providers turn
 * into a failure.
 */
#include "app/features/students/presentation/student_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/data/hybrid_student_repository.h"
#include "app/features/students/data/student_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<StudentRepository>> studentRepositoryProvider =
    Provider<std::shared_ptr<StudentRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<StudentRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const RegisterAccessSources access = watchRegisterAccess(ref);
            auto cloud = std::make_shared<StudentRepositoryImpl>(*documents, access);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            if (!stack || !stack->isReady()) return cloud;
            // The hybrid repository wraps the same cloud repository that is returned alone above,
            // and takes its offline services from this very stack.
            return stackBoundRepository<StudentRepository>(
                stack,
                std::make_shared<HybridStudentRepository>(cloud, OfflineRegisterStore::servicesOf(*stack), access));
        },
        "studentRepositoryProvider");

// Starts from default parameters, so filters and paging set for one school are not carried over to
// the next.
StudentQueryParams StudentQueryParamsNotifier::build(Ref& ref) {
    StudentQueryParams initial;
    initial.schoolId = ref.watch(effectiveSchoolIdProvider);
    return initial;
}

const NotifierProvider<StudentQueryParamsNotifier> studentQueryParamsProvider =
    NotifierProvider<StudentQueryParamsNotifier>::autoDispose("studentQueryParamsProvider");

const FutureProvider<std::vector<Student>> studentListProvider = FutureProvider<std::vector<Student>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Student>> {
        const StudentQueryParams params = ref.watch(studentQueryParamsProvider);
        const std::shared_ptr<StudentRepository> repository = ref.watch(studentRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getStudents(params);
    },
    "studentListProvider");

const FutureProviderFamily<Student, QString> studentDetailProvider =
    FutureProvider<Student>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& id) -> FailureOr<Student> {
            const std::shared_ptr<StudentRepository> repository = ref.watch(studentRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return repository->getStudentById(id);
        },
        "studentDetailProvider");

QStringList SelectedStudentsNotifier::build(Ref& ref) {
    // The value is not used: the watch alone makes a change of school run build again, which
    // empties the choice and keeps one school's ids out of another's bulk action.
    ref.watch(effectiveSchoolIdProvider);
    return {};
}

// Not autoDispose, unlike the other providers here, so the choice stays when no page is watching
// it.
const NotifierProvider<SelectedStudentsNotifier> selectedStudentsProvider =
    NotifierProvider<SelectedStudentsNotifier>("selectedStudentsProvider");

} // namespace morvik
