/*
 * Sets up the shared state of the teacher pages: repository, list query, list, labels and
 * selection. The list and the labels watch the repository and the list also watches the query, so
 * a change there runs them again. The repository may be null, which both answer with a failure
 * before they use it. All are auto-disposed, so their state is not kept once nobody uses them.
 */
#include "app/features/teachers/presentation/teacher_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/teachers/data/hybrid_teacher_repository.h"
#include "app/features/teachers/data/teacher_repository_impl.h"
#include "app/features/teachers/domain/every_teacher.h"

namespace morvik {

const Provider<std::shared_ptr<TeacherRepository>> teacherRepositoryProvider =
    Provider<std::shared_ptr<TeacherRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<TeacherRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const RegisterAccessSources access = watchRegisterAccess(ref);
            // Copies the access sources instead of moving them, because the hybrid repository
            // below takes them too.
            auto cloud = std::make_shared<TeacherRepositoryImpl>(*documents, access);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            if (!stack || !stack->isReady()) return cloud;
            auto hybrid =
                std::make_shared<HybridTeacherRepository>(cloud, OfflineRegisterStore::servicesOf(*stack), access);
            // The stack is given up only here, after servicesOf has been called on it above.
            return stackBoundRepository<TeacherRepository>(std::move(stack), std::move(hybrid));
        },
        "teacherRepositoryProvider");

const NotifierProvider<TeacherQueryParamsNotifier> teacherQueryParamsProvider =
    NotifierProvider<TeacherQueryParamsNotifier>::autoDispose("teacherQueryParamsProvider");

const FutureProvider<std::vector<Teacher>> teacherListProvider = FutureProvider<std::vector<Teacher>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Teacher>> {
        const TeacherQueryParams params = ref.watch(teacherQueryParamsProvider);
        const std::shared_ptr<TeacherRepository> repository = ref.watch(teacherRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getTeachers(params);
    },
    "teacherListProvider");

const FutureProvider<RecordLabels> teacherLabelsProvider = FutureProvider<RecordLabels>::autoDispose(
    [](Ref& ref) -> FailureOr<RecordLabels> {
        const std::shared_ptr<TeacherRepository> repository = ref.watch(teacherRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        RecordLabels labels;
        // One query selects either archived or unarchived teachers, so the labels take two passes.
        for (const bool archived : {false, true}) {
            TeacherQueryParams params;
            params.archived = archived;
            auto teachers = everyTeacher(*repository, params);
            // A failure in either pass drops the labels gathered so far, so no half-filled set is
            // handed out.
            if (!teachers) return teachers.failure();
            for (const Teacher& teacher : *teachers)
                labels.insert(teacher.id, teacher.fullName());
        }
        return labels;
    },
    "teacherLabelsProvider");

const NotifierProvider<SelectedTeachersNotifier> selectedTeachersProvider =
    NotifierProvider<SelectedTeachersNotifier>::autoDispose("selectedTeachersProvider");

} // namespace morvik
