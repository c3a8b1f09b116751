/*
 * Connects the homework repository to the app's state: one provider picks the repository, and
 * notifiers built on it hold homework lists and submissions. The `build` methods watch the user,
 * the repository and the school, turn signed-out into an empty list and pass a repository failure
 * on as an error state. The write methods read those sources instead, write to the repository
 * first and touch their own state after it succeeds. Adding, changing, deleting and grading patch
 * the held list, while a student's marking has the list read again. The parent's children are
 * gathered separately from the parent and student repositories.
 */
#include "app/features/homework/presentation/homework_providers.h"

#include "app/core/offline/desk_own_records.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/features/homework/data/homework_repository_impl.h"
#include "app/features/homework/data/hybrid_homework_repository.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/domain/student_access.h"
#include "app/features/students/presentation/student_providers.h"

#include <algorithm>
#include <tuple>

namespace morvik {

namespace {

QString keyText(const std::optional<QString>& member) {
    return member ? *member : QStringLiteral("null");
}

std::optional<AppUser> watchedUser(Ref& ref) {
    return ref.watch(signedInUserProvider);
}

// With no school in effect the query carries an empty school id; no failure is raised here.
QString schoolOf(const std::optional<QString>& school) {
    return school ? *school : QString();
}

// The clock is read, not watched, as the time is needed once per write. Without a clock the system
// time is used.
QDateTime nowOf(Ref& ref) {
    const Clock* clock = ref.read(clockProvider);
    return clock ? clock->now() : QDateTime::currentDateTime();
}

// Used by the write methods, which act once and so read the repository without watching it. A null
// repository becomes a failure here, so callers can dereference the result once it has passed
// their check.
FailureOr<std::shared_ptr<HomeworkRepository>> repositoryFor(Ref& ref) {
    std::shared_ptr<HomeworkRepository> repository = ref.read(homeworkRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    return repository;
}

Failure notAuthenticated() {
    return GenericFailure(QStringLiteral("Not authenticated"));
}

// The submissions the query names in the school in effect; none while signed out.
AsyncValue<std::vector<HomeworkSubmission>> watchedSubmissions(Ref& ref, SubmissionQuery query) {
    using State = AsyncValue<std::vector<HomeworkSubmission>>;
    // Repository and user are both watched before the first return, so a result given while signed
    // out still depends on them. The user is tested first: signed out with no database gives an
    // empty list, not an error.
    const std::shared_ptr<HomeworkRepository> repository = ref.watch(homeworkRepositoryProvider);
    const std::optional<AppUser> user = watchedUser(ref);
    if (!user) return State::data({});
    if (!repository) return State::error(documentDatabaseUnavailable());
    // Overwrites whatever school the caller put in the query, so callers set just the student or
    // homework id.
    query.schoolId = schoolOf(ref.watch(effectiveSchoolIdProvider));
    return State::fromResult(repository->getSubmissions(query));
}

} // namespace

// Builds the repository in layers: no document database gives null, a missing or unready offline
// stack gives the cloud repository, and a ready one wraps that same cloud repository in the
// offline-first one. Both layers get the same `access` sources.
const Provider<std::shared_ptr<HomeworkRepository>> homeworkRepositoryProvider =
    Provider<std::shared_ptr<HomeworkRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<HomeworkRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            FileStorage* storage = ref.watch(fileStorageProvider);
            const RegisterAccessSources access = watchRegisterAccess(ref);
            auto cloud = std::make_shared<HomeworkRepositoryImpl>(*documents, storage, access);
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            // Readiness is tested once per build; the choice made here stays until the provider
            // builds again.
            if (!stack || !stack->isReady()) return cloud;
            auto repository =
                std::make_shared<HybridHomeworkRepository>(cloud, OfflineRegisterStore::servicesOf(*stack), access);
            // The services were taken from `*stack`, so the stack is handed over together with the
            // repository that uses them.
            return stackBoundRepository<HomeworkRepository>(stack, std::move(repository));
        },
        "homeworkRepositoryProvider");

// Compares class, then section, then subject. An absent member sorts before any given one, even an
// empty text, so absent and "" are different keys although a query treats both as not given.
bool HomeworkListKey::operator<(const HomeworkListKey& other) const {
    return std::tie(classId, sectionId, subject) < std::tie(other.classId, other.sectionId, other.subject);
}

// Fills the query from the key, then adjusts it for a student before the one read. The school is
// watched only after the user and repository checks pass.
AsyncValue<std::vector<Homework>> HomeworkListNotifier::build(Ref& ref) {
    using State = AsyncValue<std::vector<Homework>>;
    const std::shared_ptr<HomeworkRepository> repository = ref.watch(homeworkRepositoryProvider);
    const std::optional<AppUser> user = watchedUser(ref);
    if (!user) return State::data({});
    if (!repository) return State::error(documentDatabaseUnavailable());
    HomeworkQuery query;
    query.classId = key_.classId;
    query.sectionId = key_.sectionId;
    query.subject = key_.subject;
    query.schoolId = schoolOf(ref.watch(effectiveSchoolIdProvider));
    // The student's record is looked up by the user's uid. Class and section are replaced as a
    // pair, while the subject from the key stays: a key for class A and Maths, opened by a student
    // of class B, asks for class B and Maths.
    if (user->role == UserRole::student) {
        if (const std::shared_ptr<StudentRepository> students = ref.watch(studentRepositoryProvider))
            if (const auto student = students->getStudentById(user->uid)) {
                query.classId = student->classId;
                query.sectionId = student->sectionId;
            }
    }
    return State::fromResult(repository->getHomeworks(query));
}

// The record put in the list is the one the repository returned, not the argument, because the
// returned one carries the stored id. While the state holds no list it is left alone, and the
// caller still gets the record.
FailureOr<Homework> HomeworkListNotifier::addHomework(const Homework& homework) {
    auto repository = repositoryFor(ref());
    if (!repository) return repository.failure();
    auto stored = (*repository)->createHomework(homework);
    if (!stored) return stored;
    if (const auto* list = state().valueOrNull()) {
        std::vector<Homework> next;
        next.reserve(list->size() + 1);
        next.push_back(*stored);
        next.insert(next.end(), list->begin(), list->end());
        setState(AsyncValue<std::vector<Homework>>::data(std::move(next)));
    }
    return stored;
}

// The list is copied, changed and set as a new state. The changed homework keeps its position, as
// nothing is sorted again, and if no item has its id the list's content stays the same.
FailureOr<Homework> HomeworkListNotifier::updateHomework(const Homework& homework) {
    auto repository = repositoryFor(ref());
    if (!repository) return repository.failure();
    auto stored = (*repository)->updateHomework(homework);
    if (!stored) return stored;
    if (const auto* list = state().valueOrNull()) {
        std::vector<Homework> next = *list;
        for (Homework& item : next)
            if (item.id == stored->id) item = *stored;
        setState(AsyncValue<std::vector<Homework>>::data(std::move(next)));
    }
    return stored;
}

// The item leaves the list only after the repository reports success, so a failed delete keeps it
// on show. An id that is not in the list removes nothing from it.
FailureOr<void> HomeworkListNotifier::deleteHomework(const QString& id) {
    auto repository = repositoryFor(ref());
    if (!repository) return repository.failure();
    if (auto removed = (*repository)->deleteHomework(id); !removed) return removed;
    if (const auto* list = state().valueOrNull()) {
        std::vector<Homework> next = *list;
        std::erase_if(next, [&](const Homework& item) { return item.id == id; });
        setState(AsyncValue<std::vector<Homework>>::data(std::move(next)));
    }
    return {};
}

QString HomeworkListNotifier::debugName() const {
    return QStringLiteral("homeworkListProvider(%1, %2, %3)")
        .arg(keyText(key_.classId), keyText(key_.sectionId), keyText(key_.subject));
}

// Each distinct key gets its own notifier, so lists for different filters are held apart.
const ProviderFamily<NotifierKind<HomeworkListNotifier>, HomeworkListKey> homeworkListProvider =
    NotifierProvider<HomeworkListNotifier>::autoDisposeFamily<HomeworkListKey>(
        [](const HomeworkListKey& key) { return std::make_unique<HomeworkListNotifier>(key); }, "homeworkListProvider");

// Leaves the homework id unset, so the query covers this student's submissions across homework.
AsyncValue<std::vector<HomeworkSubmission>> StudentSubmissionsNotifier::build(Ref& ref) {
    SubmissionQuery query;
    query.studentId = studentId_;
    return watchedSubmissions(ref, std::move(query));
}

// Builds a whole submission from the arguments and the current user, school and time, writes it,
// then asks for a fresh read. Returning early on a missing repository or user means nothing has
// been written.
FailureOr<void> StudentSubmissionsNotifier::markSubmission(const QString& homeworkId, const QString& status,
                                                           const QStringList& attachments,
                                                           const QString& studentRemarks) {
    auto repository = repositoryFor(ref());
    if (!repository) return repository.failure();
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (!user) return notAuthenticated();
    // The listed submission when there is one; otherwise the one id every marking of this homework by
    // this student shares, so a marking made before the list has loaded writes the same document.
    QString id = submissionIdOf(homeworkId, studentId_);
    if (const auto* list = state().valueOrNull()) {
        const auto listed = std::find_if(list->begin(), list->end(), [&](const HomeworkSubmission& submission) {
            return submission.homeworkId == homeworkId;
        });
        if (listed != list->end()) id = listed->id;
    }
    // The teacher's remarks, grade and attachments stay unset here. That relies on the
    // repository's rule that a student's marking writes only the student's side; a plain overwrite
    // would lose them.
    HomeworkSubmission submission;
    submission.id = id;
    submission.schoolId = schoolOf(ref().read(effectiveSchoolIdProvider));
    submission.homeworkId = homeworkId;
    submission.studentId = studentId_;
    submission.status = status;
    submission.studentRemarks = studentRemarks;
    submission.studentAttachments = attachments;
    submission.markedAt = PreciseDateTime(nowOf(ref()));
    if (auto marked = (*repository)->markSubmission(submission); !marked) return marked;
    // Reached only after a successful write. The list is read again instead of patched, because
    // the record built here lacks the teacher's side that the stored one may have.
    ref().invalidateSelf();
    return {};
}

QString StudentSubmissionsNotifier::debugName() const {
    return QStringLiteral("studentSubmissionsProvider(%1)").arg(studentId_);
}

const ProviderFamily<NotifierKind<StudentSubmissionsNotifier>, QString> studentSubmissionsProvider =
    NotifierProvider<StudentSubmissionsNotifier>::autoDisposeFamily<QString>(
        [](const QString& studentId) { return std::make_unique<StudentSubmissionsNotifier>(studentId); },
        "studentSubmissionsProvider");

// The counterpart of the student's list: the homework id is set and the student id left unset.
AsyncValue<std::vector<HomeworkSubmission>> TeacherSubmissionsNotifier::build(Ref& ref) {
    SubmissionQuery query;
    query.homeworkId = homeworkId_;
    return watchedSubmissions(ref, std::move(query));
}

// Works on a submission already in the held list, so its id must come from there; an unknown id is
// a failure and writes nothing. Unlike a student's marking, the result is patched into the list
// without another read.
FailureOr<void> TeacherSubmissionsNotifier::gradeSubmission(const QString& submissionId, const QString& grade,
                                                            const QString& remarks) {
    const auto* list = state().valueOrNull();
    if (!list) return {};
    auto repository = repositoryFor(ref());
    if (!repository) return repository.failure();
    const auto listed = std::find_if(list->begin(), list->end(), [&](const HomeworkSubmission& submission) {
        return submission.id == submissionId;
    });
    if (listed == list->end()) return GenericFailure(QStringLiteral("Submission not found: ") + submissionId);
    // Starting from a copy of the listed record carries over the ids, the student's remarks and
    // both attachment lists. Only status, teacher remarks, grade and time change below.
    HomeworkSubmission graded = *listed;
    graded.status = submissionStatus::graded;
    graded.teacherRemarks = remarks;
    graded.grade = grade;
    graded.markedAt = PreciseDateTime(nowOf(ref()));
    if (auto marked = (*repository)->markSubmission(graded); !marked) return marked;
    // `list` points into the current state, so the new vector is completed from it before
    // `setState` replaces that state.
    std::vector<HomeworkSubmission> next = *list;
    for (HomeworkSubmission& item : next)
        if (item.id == submissionId) item = graded;
    setState(AsyncValue<std::vector<HomeworkSubmission>>::data(std::move(next)));
    return {};
}

QString TeacherSubmissionsNotifier::debugName() const {
    return QStringLiteral("teacherSubmissionsProvider(%1)").arg(homeworkId_);
}

const ProviderFamily<NotifierKind<TeacherSubmissionsNotifier>, QString> teacherSubmissionsProvider =
    NotifierProvider<TeacherSubmissionsNotifier>::autoDisposeFamily<QString>(
        [](const QString& homeworkId) { return std::make_unique<TeacherSubmissionsNotifier>(homeworkId); },
        "teacherSubmissionsProvider");

// Resolves the linked student ids first, then fetches the students one by one. The user and the
// offline stack are watched, but the two repositories are only read, so a change in them alone
// does not build this again.
const FutureProvider<std::vector<Student>> parentChildrenProvider = FutureProvider<std::vector<Student>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Student>> {
        const std::optional<AppUser> user = watchedUser(ref);
        if (!user) return std::vector<Student>{};
        const std::shared_ptr<ParentRepository> parents = ref.read(parentRepositoryProvider);
        const std::shared_ptr<StudentRepository> students = ref.read(studentRepositoryProvider);
        if (!parents || !students) return std::vector<Student>{};
        // A parent without a record has no children, and a linked student no longer kept is left out; any
        // other failed read is the list's error, never a shorter list. Offline, the desk's copy of the
        // linked students stands for the record.
        const auto linked = deskOwnStudentRecordIds(user, ref.watch(hybridOfflineBootstrapProvider).get(),
                                                    [&]() -> FailureOr<std::optional<QStringList>> {
                                                        // Gives the helper one of three answers: the linked
                                                        // ids, an empty list when there is no parent record,
                                                        // or the failure itself.
                                                        const auto parent = parents->getParentById(user->uid);
                                                        if (!parent) {
                                                            // The exact failure is compared, because only a
                                                            // missing record may count as "no children"; a
                                                            // failed connection treated the same way would show
                                                            // an empty list as if it were true.
                                                            if (parent.failure() == parentNotFound())
                                                                return std::optional<QStringList>(QStringList());
                                                            return parent.failure();
                                                        }
                                                        return std::optional<QStringList>(parent->linkedStudentIds);
                                                    });
        if (!linked) return linked.failure();
        std::vector<Student> children;
        // An absent id list counts as empty. The loop keeps the order of the ids: for links s1,
        // s2, s3 with s2 not found, the result is s1, s3. Any other failure on s2 ends the loop
        // and drops s1 as well.
        for (const QString& id : linked->value_or(QStringList())) {
            auto student = students->getStudentById(id);
            if (student)
                children.push_back(std::move(*student));
            else if (student.failure() != studentNotFound())
                return student.failure();
        }
        return children;
    },
    "parentChildrenProvider");

} // namespace morvik
