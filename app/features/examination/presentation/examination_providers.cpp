/*
 * Supplies the examination repository and the lists of examinations, marks and timetables built on
 * it. Each list starts its build with `watchReader`, which settles the repository, the school and,
 * for marks, the permitted students, and whose watches make the list build again. Writes read the
 * same providers without watching them, test the permission first and only then reach the
 * repository. A changed examination is patched into the list in memory, while saved marks
 * invalidate their list so that it is read again.
 */
#include "app/features/examination/presentation/examination_providers.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/offline/desk_own_records.h"
#include "app/core/session/require_permission.h"
#include "app/core/state/clock_provider.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/hybrid_examination_repository.h"
#include "app/core/session/session_providers.h"
#include "app/features/examination/data/examination_collections.h"

#include <QtCore/QSet>

#include <algorithm>

namespace morvik {

namespace {

// What every list reads with: the repository, the school and, for a student or a parent, the students
// whose marks they may see.
struct ExaminationReader {
    // Not null in a reader that `watchReader` returns, since a missing repository becomes a
    // failure there.
    std::shared_ptr<ExaminationRepository> repository;
    QString schoolId;
    // No value means no restriction. An empty list is a restriction to nobody, so the marks come
    // out empty.
    std::optional<QStringList> ownStudents;
};

// None while nobody is signed in; the failure when the repository or the parent record cannot be read.
FailureOr<std::optional<ExaminationReader>> watchReader(Ref& ref, bool needsOwnStudents) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    // Signed out, this build has watched the sign-in alone, so a change of it is what starts the
    // next build.
    if (!user) return std::optional<ExaminationReader>();
    std::shared_ptr<ExaminationRepository> repository = ref.watch(examinationRepositoryProvider);
    // Watched before the missing repository returns, so that even a failed build depends on the
    // school in effect.
    const std::optional<QString> inEffect = ref.watch(effectiveSchoolIdProvider);
    if (!repository) return documentDatabaseUnavailable();
    // The repository is moved into the reader here, so the null test has to stay above this line.
    ExaminationReader reader{std::move(repository), inEffect.value_or(user->schoolId.value_or(QString())), {}};
    // Examinations and timetables pass false, which spares them the lookup and keeps its failure
    // out of their lists.
    if (needsOwnStudents) {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        if (!documents) return documentDatabaseUnavailable();
        auto own = deskOwnStudentRecordIds(*documents, user, ref.watch(hybridOfflineBootstrapProvider).get());
        if (!own) return own.failure();
        reader.ownStudents = std::move(*own);
    }
    return std::optional<ExaminationReader>(std::move(reader));
}

template <class T> AsyncValue<std::vector<T>> listOf(FailureOr<std::vector<T>> result) {
    return AsyncValue<std::vector<T>>::fromResult(std::move(result));
}

// Whether the marks of a subject of an examination are locked. Online the lock document decides and its
// state is kept for the school; offline (or when the document cannot be read) the state last read
// does, and with none known the marks are not locked.
bool marksLocked(Ref& ref, const QString& schoolId, const QString& examId, const QString& subject) {
    // Read and not watched: this runs inside a save, which needs the present value and no rebuild
    // later.
    const std::shared_ptr<HybridOfflineBootstrap> stack = ref.read(hybridOfflineBootstrapProvider);
    // Null unless the stack is ready. The local `stack` holds a share for the whole call, as long
    // as the pointer is in use.
    AppCache* cache = stack && stack->isReady() ? &stack->cache() : nullptr;
    // Without a ready stack nothing can tell the connectivity, so the lock document is tried as if
    // online. `!cache` has to come first, because it guards the use of a null `stack`.
    const bool online = !cache || stack->connectivity().online();
    const QString lockId = marksLockId(examId, subject);
    const QString key = CacheKeys::schoolScoped(CacheKeys::marksLocks, schoolId);
    const std::shared_ptr<DocumentDatabase> documents = ref.read(documentDatabaseProvider);
    if (online && documents) {
        auto lock = documents->collection(collections::examMarksLocks).doc(lockId).get();
        if (lock) {
            // A missing document, a missing field and a value that is not a boolean all count as
            // unlocked; a stored text "true" does not lock.
            const DocumentValue flag = lock->exists() ? lock->get(QStringLiteral("locked")) : DocumentValue();
            const bool locked = flag.isBool() && flag.toBool();
            if (cache) {
                // One JSON object holds the lock states of the school by lock id, so the held
                // object is copied and one entry replaced. With {a: true} held and b read as
                // unlocked, {a: true, b: false} is stored; starting from an empty object would
                // lose a.
                const CachedJson held = cache->getJson(key);
                Json states = held ? *held : Json::object();
                // An unlocked state is stored as well, otherwise an earlier true would go on
                // refusing marks offline.
                states[toStd(lockId)] = locked;
                (void)cache->putJson(key, std::move(states));
            }
            // The document's answer is returned whether or not the cache took the new state.
            return locked;
        }
    }
    // Reached when offline, without a document database or after a failed read of the lock
    // document.
    if (!cache) return false;
    const CachedJson held = cache->getJson(key);
    if (!held || !held->contains(toStd(lockId))) return false;
    const Json& state = (*held)[toStd(lockId)];
    // The type is tested before the value is taken, so an entry that is not a boolean counts as
    // unlocked.
    return state.is_boolean() && state.get<bool>();
}

// Filters on this side, because `getMarksForStudent` takes no subject. The comparison is exact:
// "Maths" does not match "maths".
bool ofSubject(const StudentMark& mark, const std::optional<QString>& subject) {
    return !subject || subject->isEmpty() || mark.subject == *subject;
}

} // namespace

const Provider<std::shared_ptr<ExaminationRepository>> examinationRepositoryProvider =
    Provider<std::shared_ptr<ExaminationRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<ExaminationRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            const Clock* clock = ref.watch(clockProvider);
            // The clock belongs to someone else: this shared pointer has an empty owner, so it
            // never deletes the clock and does not keep it alive either. The clock must outlive
            // the repository.
            auto cloud = std::make_shared<ExaminationRepositoryImpl>(
                *documents, std::shared_ptr<const Clock>(std::shared_ptr<void>(), clock));
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            if (!stack || !stack->isReady()) return cloud;
            auto hybrid =
                std::make_shared<HybridExaminationRepository>(cloud, OfflineRegisterStore::servicesOf(*stack));
            // The services were taken from `*stack` above, so the stack may be moved away only
            // now.
            return stackBoundRepository<ExaminationRepository>(std::move(stack), std::move(hybrid));
        },
        "examinationRepositoryProvider");

// Examinations.

AsyncValue<std::vector<Examination>> ExaminationList::build(Ref& ref) {
    auto reader = watchReader(ref, false);
    if (!reader) return AsyncValue<std::vector<Examination>>::error(reader.failure());
    // The failure has to be ruled out first, as `*reader` is readable only on success; the inner
    // optional then tells signed out from signed in.
    if (!*reader) return AsyncValue<std::vector<Examination>>::data({});
    return listOf((*reader)->repository->getExaminations((*reader)->schoolId, args_.classId, args_.term));
}

// The permission is tested before the repository, so a user without it is refused even when there
// is no document database.
FailureOr<std::shared_ptr<ExaminationRepository>> ExaminationList::writer() {
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (auto allowed = requirePermission(user, AppPermission::examManage); !allowed) return allowed.failure();
    std::shared_ptr<ExaminationRepository> repository = ref().read(examinationRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    return repository;
}

// Changes a copy and sets it as the new state. While the list is loading or in error there is
// nothing to change and the call does nothing, but the write already made in the repository
// stands.
void ExaminationList::patch(const std::function<void(std::vector<Examination>&)>& change) {
    const AsyncValue<std::vector<Examination>>& current = state();
    if (current.isLoading() || current.hasError() || !current.hasValue()) return;
    std::vector<Examination> list = current.value();
    change(list);
    setState(AsyncValue<std::vector<Examination>>::data(std::move(list)));
}

FailureOr<Examination> ExaminationList::createExamination(const Examination& examination) {
    auto repository = writer();
    if (!repository) return repository.failure();
    auto created = (*repository)->createExamination(examination);
    // A failed write returns before the patch, so the list is left as it was. On success the
    // repository's answer is appended, not the argument.
    if (!created) return created;
    patch([&](std::vector<Examination>& list) { list.push_back(*created); });
    return created;
}

FailureOr<Examination> ExaminationList::updateExamination(const Examination& examination) {
    auto repository = writer();
    if (!repository) return repository.failure();
    auto updated = (*repository)->updateExamination(examination);
    if (!updated) return updated;
    // Matching by id keeps the examination's place in the list; an id the list does not hold adds
    // nothing.
    patch([&](std::vector<Examination>& list) {
        for (Examination& held : list)
            if (held.id == updated->id) held = *updated;
    });
    return updated;
}

FailureOr<void> ExaminationList::deleteExamination(const QString& examinationId) {
    auto repository = writer();
    if (!repository) return repository.failure();
    auto removed = (*repository)->deleteExamination(examinationId);
    if (!removed) return removed;
    patch([&](std::vector<Examination>& list) {
        std::erase_if(list, [&](const Examination& held) { return held.id == examinationId; });
    });
    return {};
}

// Arguments compare field by field, so an absent term and an empty one give two separate lists
// although they filter alike.
const ProviderFamily<NotifierKind<ExaminationList>, ExaminationListArgs> examinationListProvider =
    NotifierProvider<ExaminationList>::autoDisposeFamily<ExaminationListArgs>(
        [](const ExaminationListArgs& args) { return std::make_unique<ExaminationList>(args); },
        "examinationListProvider");

// Marks of one examination.

AsyncValue<std::vector<StudentMark>> ExamMarks::build(Ref& ref) {
    auto reader = watchReader(ref, true);
    if (!reader) return AsyncValue<std::vector<StudentMark>>::error(reader.failure());
    if (!*reader) return AsyncValue<std::vector<StudentMark>>::data({});
    const ExaminationReader& r = **reader;
    // Without a restriction one call lets the repository filter by examination and subject.
    if (!r.ownStudents) return listOf(r.repository->getStudentMarks(r.schoolId, args_.examId, args_.subject));
    // A student or a parent: the examination's marks of their own students, read person by person.
    std::vector<StudentMark> own;
    // Each student's marks are read in full and filtered here: two children with 30 marks each, 5
    // of them from this examination, give 10 marks out of 60 read.
    for (const QString& studentId : *r.ownStudents) {
        auto marks = r.repository->getMarksForStudent(r.schoolId, studentId);
        // One failed student fails the whole list, so that a part of the marks does not pass for
        // all of them.
        if (!marks) return AsyncValue<std::vector<StudentMark>>::error(marks.failure());
        for (StudentMark& mark : *marks)
            if (mark.examId == args_.examId && ofSubject(mark, args_.subject)) own.push_back(std::move(mark));
    }
    return AsyncValue<std::vector<StudentMark>>::data(std::move(own));
}

FailureOr<void> ExamMarks::saveMarks(const std::vector<StudentMark>& marks) {
    const std::optional<AppUser> user = ref().read(signedInUserProvider);
    if (auto allowed = requirePermission(user, {AppPermission::marksEnter, AppPermission::examManage}); !allowed)
        return allowed;
    std::shared_ptr<ExaminationRepository> repository = ref().read(examinationRepositoryProvider);
    if (!repository) return documentDatabaseUnavailable();
    const QString schoolId =
        ref().read(effectiveSchoolIdProvider).value_or(user ? user->schoolId.value_or(QString()) : QString());
    // Every lock is tested before anything is saved, so one locked subject refuses the whole
    // batch. Forty marks of the same examination and subject share a lock id and cost one lookup.
    QSet<QString> checked;
    for (const StudentMark& mark : marks) {
        const QString lockId = marksLockId(mark.examId, mark.subject);
        if (checked.contains(lockId)) continue;
        checked.insert(lockId);
        if (marksLocked(ref(), schoolId, mark.examId, mark.subject))
            return ServerFailure(QStringLiteral("Marks are locked for this subject"));
    }
    if (auto saved = repository->saveMarks(marks); !saved) return saved;
    // The saved marks carry their own examination and subject, which need not be this list's, so
    // the list is read again and not patched.
    ref().invalidateSelf();
    return {};
}

const ProviderFamily<NotifierKind<ExamMarks>, ExamMarksArgs> examMarksProvider =
    NotifierProvider<ExamMarks>::autoDisposeFamily<ExamMarksArgs>(
        [](const ExamMarksArgs& args) { return std::make_unique<ExamMarks>(args); }, "examMarksProvider");

// Schedules.

AsyncValue<std::vector<ExamSchedule>> ExamScheduleList::build(Ref& ref) {
    auto reader = watchReader(ref, false);
    if (!reader) return AsyncValue<std::vector<ExamSchedule>>::error(reader.failure());
    if (!*reader) return AsyncValue<std::vector<ExamSchedule>>::data({});
    return listOf((*reader)->repository->getExamSchedules((*reader)->schoolId, examId_));
}

const ProviderFamily<NotifierKind<ExamScheduleList>, QString> examScheduleListProvider =
    NotifierProvider<ExamScheduleList>::autoDisposeFamily<QString>(
        [](const QString& examId) { return std::make_unique<ExamScheduleList>(examId); }, "examScheduleListProvider");

// Marks of one student.

AsyncValue<std::vector<StudentMark>> StudentMarks::build(Ref& ref) {
    auto reader = watchReader(ref, true);
    if (!reader) return AsyncValue<std::vector<StudentMark>>::error(reader.failure());
    if (!*reader) return AsyncValue<std::vector<StudentMark>>::data({});
    const ExaminationReader& r = **reader;
    // A student outside the permitted ones gives an empty list and no error, and the repository is
    // not asked.
    if (r.ownStudents && !r.ownStudents->contains(studentId_)) return AsyncValue<std::vector<StudentMark>>::data({});
    return listOf(r.repository->getMarksForStudent(r.schoolId, studentId_));
}

const ProviderFamily<NotifierKind<StudentMarks>, QString> studentMarksProvider =
    NotifierProvider<StudentMarks>::autoDisposeFamily<QString>(
        [](const QString& studentId) { return std::make_unique<StudentMarks>(studentId); }, "studentMarksProvider");

} // namespace morvik
