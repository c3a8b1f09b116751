/*
 * Builds the lifecycle repository and supplies the student lists for promotion and transfer. The
 * lists follow small state providers: setting a promotion source or a search text makes the list
 * that watches it read again. A promotion roster comes from the students chosen on the list if
 * there are some, otherwise from a class and section; transfer candidates come from a search
 * across the school. Without a document database the repository is null, while the lists report a
 * failure once they need to read.
 */
#include "app/features/students/presentation/student_lifecycle_providers.h"

#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/domain/student_access.h"
#include "app/features/students/domain/student_roll_order.h"
#include "app/features/students/presentation/student_providers.h"

namespace morvik {

namespace {

// The repository with the services it points into, which go after it.
struct ServiceBoundLifecycle {
    // Members are destroyed in reverse order of declaration, so the repository must stay last: it
    // holds raw pointers to the audit logger and into the stack.
    std::shared_ptr<AuditLogger> audit;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    StudentLifecycleRepository repository;
};

// The chosen students that can be read, in the order they were chosen.
FailureOr<std::vector<Student>> lifecycleChosenStudents(StudentRepository& repository, const QStringList& ids) {
    std::vector<Student> students;
    for (const QString& id : ids) {
        auto student = repository.getStudentById(id);
        if (student) {
            students.push_back(std::move(*student));
            continue;
        }
        // A student that no longer exists is skipped, while any other failure ends the read. For
        // ids A, B, C with B gone the result is A, C; if reading B fails for another reason, the
        // caller gets that failure and no list.
        if (student.failure() != studentNotFound()) return student.failure();
    }
    return students;
}

// Every active student of the school in effect that is not archived, narrowed as `narrow` says.
template <class Narrow> FailureOr<std::vector<Student>> lifecycleEnrolledStudents(Ref& ref, Narrow narrow) {
    const std::shared_ptr<StudentRepository> repository = ref.watch(studentRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    StudentQueryParams params;
    params.schoolId = ref.watch(effectiveSchoolIdProvider);
    params.active = true;
    params.archived = false;
    params.sortBy = QStringLiteral("name");
    // Runs after the common settings, so a caller's narrowing adds to them and could also replace
    // them.
    narrow(params);
    return everyStudent(*repository, params);
}

} // namespace

const Provider<std::shared_ptr<StudentLifecycleRepository>> studentLifecycleRepositoryProvider =
    Provider<std::shared_ptr<StudentLifecycleRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<StudentLifecycleRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            std::shared_ptr<StudentRepository> students = ref.watch(studentRepositoryProvider);
            if (!students) return nullptr;
            std::shared_ptr<AuditLogger> audit = ref.watch(auditLoggerProvider);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            const std::optional<QString> school = ref.watch(effectiveSchoolIdProvider);
            const Clock* clock = ref.watch(clockProvider);
            // A stack that is not ready is treated as absent, which leaves the local store null.
            // Readiness is tested here, as the repository is built, and not at each later step.
            if (stack && !stack->isReady()) stack.reset();
            ProviderContainer& container = ref.container();
            StudentLifecycleServices services{
                .database = *documents,
                .students = std::move(students),
                .local = stack ? &stack->localDb() : nullptr,
                .audit = audit.get(),
                // Who acts is asked at the moment of each step, not when the repository was built.
                .access = {[&container] { return container.read(signedInUserProvider); }, [school] { return school; }},
                .clock = clock ? clock : &Clock::system(),
                .newId = {},
            };
            // Moving the shared pointers does not move the objects they own, so the raw pointers
            // already stored in the services stay valid.
            auto held = std::make_shared<ServiceBoundLifecycle>(ServiceBoundLifecycle{
                std::move(audit), std::move(stack), StudentLifecycleRepository(std::move(services))});
            // The returned pointer addresses the repository but shares ownership of the whole
            // holder. The services therefore live as long as the last copy of it.
            return std::shared_ptr<StudentLifecycleRepository>(held, &held->repository);
        },
        "studentLifecycleRepositoryProvider");

const StateProvider<PromotionSource> promotionSourceProvider =
    StateProvider<PromotionSource>::autoDispose([](Ref&) { return PromotionSource{}; }, "promotionSourceProvider");

const FutureProvider<std::vector<Student>> promotionRosterProvider = FutureProvider<std::vector<Student>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Student>> {
        const QStringList chosen = ref.watch(selectedStudentsProvider);
        // Chosen students come back in the order of choice, without the roll sort and without the
        // active and archived conditions of the class read. The promotion source is not consulted
        // on this path.
        if (!chosen.isEmpty()) {
            const std::shared_ptr<StudentRepository> repository = ref.watch(studentRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            return lifecycleChosenStudents(*repository, chosen);
        }
        const PromotionSource source = ref.watch(promotionSourceProvider);
        // Both ids are needed. A class without a section gives an empty roster, not an error, and
        // the students are not queried.
        if (source.classId.isEmpty() || source.sectionId.isEmpty()) return std::vector<Student>{};
        // The database orders roll numbers as text ("1, 10, 2"); the roster reads as the class's roll.
        FailureOr<std::vector<Student>> enrolled =
            lifecycleEnrolledStudents(ref, [&source](StudentQueryParams& params) {
                params.classId = source.classId;
                params.sectionId = source.sectionId;
            });
        // Sorts a successful read in place; a failure is returned as it came.
        if (enrolled) sortByRollOrder(*enrolled);
        return enrolled;
    },
    "promotionRosterProvider");

const StateProvider<std::optional<QString>> transferSearchProvider = StateProvider<std::optional<QString>>::autoDispose(
    [](Ref&) -> std::optional<QString> { return std::nullopt; }, "transferSearchProvider");

const FutureProvider<std::vector<Student>> transferCandidatesProvider =
    FutureProvider<std::vector<Student>>::autoDispose(
        [](Ref& ref) -> FailureOr<std::vector<Student>> {
            const std::optional<QString> search = ref.watch(transferSearchProvider);
            // No search returns an empty list before the repository is asked for, so the whole
            // school is not listed by default.
            if (!search) return std::vector<Student>{};
            return lifecycleEnrolledStudents(ref,
                                             [&search](StudentQueryParams& params) { params.searchQuery = search; });
        },
        "transferCandidatesProvider");

} // namespace morvik
