/*
 * Serves examinations and marks from rows of a local store and exchanges them with a wrapped cloud
 * repository. The list reads give a register three steps: a local query, a cloud fetch, and a step
 * that keeps the fetched records and returns what the store then holds, which can differ from what
 * the cloud sent. Writes first keep the change locally, then ask for a background sync if the desk
 * was online when the call began. A write's success therefore means the change is kept here, not
 * that the cloud has it.
 */
#include "app/features/examination/data/hybrid_examination_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/utils/uuid.h"
#include "app/features/examination/data/examination_dto.h"

#include <QtCore/QSet>

#include <algorithm>

namespace morvik {

namespace {

// Caps on the rows one local query may give. Class, term and subject are compared after the query,
// so they narrow the capped set: if 2,000 rows are read and 30 belong to the class, the list has
// 30.
constexpr int examLimit = 2000;
constexpr int markLimit = 10000;

// Both registers use the same local entity type and cache key and differ only in entity name and
// prefix. The queries below therefore filter on `kind` to keep examinations and marks apart.
const OfflineRegister examOfflineRegister{LocalEntityType::result, QStringLiteral("examination"), CacheKeys::results,
                                          QStringLiteral("exam_")};
const OfflineRegister markOfflineRegister{LocalEntityType::result, QStringLiteral("student_mark"), CacheKeys::results,
                                          QStringLiteral("mark_")};

// An empty text counts as no filter: a class of "" lists the examinations of every class.
bool given(const std::optional<QString>& filter) {
    return filter && !filter->isEmpty();
}

// A local step whose error is an UnknownFailure with the operation's prefix.
template <class F> auto localStep(const QString& prefix, F&& step) -> decltype(step()) {
    // Both ways of failing end alike. A returned failure keeps its message but not its type, and a
    // thrown std::exception becomes a failure too: with the prefix "Offline marks: " and the
    // message "disk full" the caller gets "Offline marks: disk full".
    try {
        auto result = step();
        if (!result) return UnknownFailure(prefix + result.failure().message);
        return result;
    } catch (const std::exception& error) {
        return UnknownFailure(prefix + QString::fromUtf8(error.what()));
    }
}

// A record form of a row of the shared table carries the row id: the record's id is the entity's.
Json withEntityId(Json form, const OfflineRegisterStore& store) {
    // The form is taken by value, so the caller's copy keeps its row id. A form whose id is absent
    // or not text passes through as it is.
    const auto id = form.find("id");
    if (id != form.end() && id->is_string()) *id = toStd(store.entityIdOf(fromStd(id->get<std::string>())));
    return form;
}

FailureOr<Examination> examinationFromForm(const Json& form) {
    auto dto = examinationDtoFromJson(form);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

} // namespace

// `exams_` and `marks_` refer to the stores inside the two registers. Members are built in the
// order the class declares them, so the registers must stay declared before these references.
HybridExaminationRepository::HybridExaminationRepository(std::shared_ptr<ExaminationRepository> cloud,
                                                         OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)),
      examinations_(examOfflineRegister, services,
                    {.row = examinationRow,
                     .payload =
                         [](const Examination& examination) {
                             return examinationDtoToJson(ExaminationDto::fromDomain(examination));
                         }},
                    // An examination's change leaves the school's cached marks in place.
                    {.cacheOnChange = CacheOnChange::keep}),
      studentMarks_(markOfflineRegister, services, {.row = studentMarkRow, .payload = studentMarkToJson}),
      exams_(examinations_.store()), marks_(studentMarks_.store()) {}

FailureOr<std::vector<Examination>> HybridExaminationRepository::localExams(const QString& schoolId,
                                                                            const std::optional<QString>& classId,
                                                                            const std::optional<QString>& term) const {
    return localStep(QStringLiteral("Offline examinations: "), [&]() -> FailureOr<std::vector<Examination>> {
        LocalQuery query;
        query.schoolId = schoolId;
        query.limit = examLimit;
        query.filters = Json{{"kind", "exam"}};
        std::vector<Examination> list;
        for (const Json& row : exams_.query(query)) {
            // One row that can't be read fails the whole list, so a shortened list is not passed
            // off as the full one.
            auto examination = examinationFromRow(row);
            if (!examination) return examination.failure();
            if (given(classId) && examination->classId != *classId) continue;
            if (given(term) && examination->term != *term) continue;
            list.push_back(std::move(*examination));
        }
        return list;
    });
}

FailureOr<std::vector<StudentMark>>
HybridExaminationRepository::localMarks(const QString& schoolId, const std::optional<QString>& examId,
                                        const std::optional<QString>& studentId,
                                        const std::optional<QString>& subject) const {
    return localStep(QStringLiteral("Offline marks: "), [&]() -> FailureOr<std::vector<StudentMark>> {
        LocalQuery query;
        query.schoolId = schoolId;
        query.limit = markLimit;
        Json filters{{"kind", "mark"}};
        // The ids are left to the query, while the subject is compared on the rows read. An id is
        // a filter whenever it is present, even as empty text; an empty subject is not.
        if (examId) filters["examId"] = toStd(*examId);
        if (studentId) filters["studentId"] = toStd(*studentId);
        query.filters = std::move(filters);
        std::vector<StudentMark> list;
        for (const Json& row : marks_.query(query)) {
            auto mark = studentMarkFromRow(row);
            if (!mark) return mark.failure();
            if (given(subject) && mark->subject != *subject) continue;
            list.push_back(std::move(*mark));
        }
        return list;
    });
}

FailureOr<std::vector<Examination>> HybridExaminationRepository::cacheExams(const std::vector<Examination>& list) {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<Examination>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        // One time is taken for the whole batch, so rows kept together carry the same stamp.
        const QDateTime now = exams_.now();
        // The `false` makes these clean rows: they came from the cloud and have nothing to upload.
        // `saveMarks` passes `true` in the same place.
        for (const Examination& examination : list)
            rows.push_back(examinationRow(examination, false, now));
        auto forms = exams_.putCloudRows(rows);
        if (!forms) return forms.failure();
        std::vector<Examination> kept;
        kept.reserve(forms->size());
        // The result is built from the forms the store gives back, not from `list`, so an
        // examination with an unsent local change shows that change.
        for (const Json& form : *forms) {
            auto examination = examinationFromForm(withEntityId(form, exams_));
            if (!examination) return examination.failure();
            kept.push_back(std::move(*examination));
        }
        return kept;
    });
}

FailureOr<std::vector<StudentMark>> HybridExaminationRepository::cacheMarks(const QString& schoolId,
                                                                            const std::vector<StudentMark>& list) {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<StudentMark>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = marks_.now();
        for (const StudentMark& mark : list)
            rows.push_back(studentMarkRow(mark, false, now));
        auto forms = marks_.putCloudRows(rows);
        if (!forms) return forms.failure();
        std::vector<Json> cached;
        std::vector<StudentMark> kept;
        cached.reserve(forms->size());
        kept.reserve(forms->size());
        // Each form is parsed before the cached list is touched, so an unreadable one leaves that
        // list as it was, though the rows are already put.
        for (const Json& form : *forms) {
            auto mark = studentMarkFromJson(withEntityId(form, marks_));
            if (!mark) return mark.failure();
            cached.push_back(studentMarkToJson(*mark));
            kept.push_back(std::move(*mark));
        }
        // The cached list is made from the same marks that are returned, local changes included,
        // so the two agree.
        if (auto stored = marks_.cacheList(schoolId, cached); !stored) return stored.failure();
        return kept;
    });
}

FailureOr<std::vector<Examination>> HybridExaminationRepository::getExaminations(const QString& schoolId,
                                                                                 const std::optional<QString>& classId,
                                                                                 const std::optional<QString>& term) {
    // The local step borrows the arguments, but the cloud steps hold copies: a background refresh
    // can run after this call has returned, when references to its arguments would dangle.
    return examinations_.readList(
        [&] { return localExams(schoolId, classId, term); },
        [this, schoolId, classId, term] { return cloud_->getExaminations(schoolId, classId, term); },
        [this](const std::vector<Examination>& list) { return cacheExams(list); }, std::nullopt);
}

FailureOr<std::vector<StudentMark>>
HybridExaminationRepository::getStudentMarks(const QString& schoolId, const QString& examinationId,
                                             const std::optional<QString>& subject) {
    return studentMarks_.readList(
        [&] { return localMarks(schoolId, examinationId, std::nullopt, subject); },
        [this, schoolId, examinationId, subject] { return cloud_->getStudentMarks(schoolId, examinationId, subject); },
        [this, schoolId](const std::vector<StudentMark>& list) { return cacheMarks(schoolId, list); }, std::nullopt);
}

FailureOr<ExamMarksRead> HybridExaminationRepository::readExamMarks(const QString& schoolId,
                                                                    const QString& examinationId,
                                                                    const std::optional<QString>& subject) {
    // Read once, so the path taken and the completeness flag returned rest on the same answer even
    // if the connection changes midway.
    const bool online = marks_.online();
    auto local = localMarks(schoolId, examinationId, std::nullopt, subject);
    if (!local) return local.failure();
    if (!online) return ExamMarksRead{std::move(*local), false};
    // Unlike the list reads, this waits for the cloud even when local marks exist, because the
    // caller needs to know whether the set is complete.
    auto remote = cloud_->getStudentMarks(schoolId, examinationId, subject);
    if (!remote) return remote.failure();
    auto kept = cacheMarks(schoolId, *remote);
    if (!kept) return kept.failure();
    // Suppose the cloud gives A and B, and this desk holds B edited, C unsent and D unchanged.
    // `cacheMarks` returns A and the edited B, C is added below, and D is left out because the
    // cloud did not return it and no local change accounts for it.
    QSet<QString> held;
    for (const StudentMark& mark : *kept)
        held.insert(mark.id);
    // This desk's marks the cloud does not hold yet.
    for (StudentMark& mark : *local) {
        if (held.contains(mark.id)) continue;
        // The set above holds mark ids, but the store is asked by row id, hence the conversion.
        auto unsent = OfflineRegisterStore::guarded([&] { return marks_.hasLocalChange(studentMarkRowId(mark.id)); });
        if (!unsent) return unsent.failure();
        if (*unsent) kept->push_back(std::move(mark));
    }
    return ExamMarksRead{std::move(*kept), true};
}

FailureOr<bool> HybridExaminationRepository::hasMarks(const QString& schoolId, const QString& examinationId) {
    const bool online = marks_.online();
    auto held = localStep(QStringLiteral("Offline marks: "), [&]() -> FailureOr<bool> {
        LocalQuery query;
        query.schoolId = schoolId;
        // One row is enough to prove that marks exist.
        query.limit = 1;
        query.filters = Json{{"kind", "mark"}, {"examId", toStd(examinationId)}};
        return !marks_.query(query).empty();
    });
    // A local failure, a mark found here, or being offline ends the search. Offline, `false` means
    // only that this desk holds no mark of the examination.
    if (!held || *held || !online) return held;
    return cloud_->hasMarks(schoolId, examinationId);
}

FailureOr<std::vector<StudentMark>> HybridExaminationRepository::getMarksForStudent(const QString& schoolId,
                                                                                    const QString& studentId) {
    // Works as `getStudentMarks` does, with the student as the filter instead of the examination;
    // both keep what they fetch as the same mark rows.
    return studentMarks_.readList(
        [&] { return localMarks(schoolId, std::nullopt, studentId, std::nullopt); },
        [this, schoolId, studentId] { return cloud_->getMarksForStudent(schoolId, studentId); },
        [this, schoolId](const std::vector<StudentMark>& list) { return cacheMarks(schoolId, list); }, std::nullopt);
}

FailureOr<std::vector<ExamSchedule>> HybridExaminationRepository::getExamSchedules(const QString& schoolId,
                                                                                   const QString& examinationId) {
    // There is no local copy of schedules to read, so offline the answer is an empty list and not
    // a failure. A caller can't tell it from an examination that has no schedule.
    if (!exams_.online()) return std::vector<ExamSchedule>();
    // A failed or refused read is shown as such, never as an examination without a timetable.
    return cloud_->getExamSchedules(schoolId, examinationId);
}

FailureOr<Examination> HybridExaminationRepository::putExam(const Examination& examination,
                                                            SyncQueueOperation operation) {
    const bool online = exams_.online();
    const QString prefix = operation == SyncQueueOperation::insert ? QStringLiteral("Failed to create examination: ")
                                                                   : QStringLiteral("Failed to update examination: ");
    auto kept = localStep(prefix, [&] {
        return examinations_.keepLocalChange(examination, operation, SyncQueuePriority::change, examination.schoolId);
    });
    if (!kept) return kept.failure();
    // Asked for only once the change is kept, so the sync finds it. The result does not wait for
    // the upload, and a later upload failure is not reported here.
    if (online) exams_.syncInBackground(examination.schoolId);
    return examination;
}

FailureOr<Examination> HybridExaminationRepository::createExamination(const Examination& examination) {
    Examination stored = examination;
    // The id is settled before anything is written, so the row, the queue item and the returned
    // examination share it.
    if (stored.id.isEmpty()) stored.id = newUuidV4();
    stored.createdAt = exams_.now();
    return putExam(stored, SyncQueueOperation::insert);
}

FailureOr<Examination> HybridExaminationRepository::updateExamination(const Examination& examination) {
    // The whole record is kept, not just the changed fields, so the caller must pass it complete.
    // Only the update time is set here.
    Examination stored = examination;
    stored.updatedAt = exams_.now();
    return putExam(stored, SyncQueueOperation::update);
}

FailureOr<void> HybridExaminationRepository::deleteExamination(const QString& examinationId) {
    const bool online = exams_.online();
    auto removed = localStep(QStringLiteral("Failed to delete examination: "), [&] {
        // The local row is found by its row id, while the payload carries the plain examination
        // id.
        return examinations_.removeLocally(examinationRowId(examinationId), Json{{"id", toStd(examinationId)}});
    });
    if (!removed) return removed.failure();
    // The caller gives no school, so the removal hands back the one to sync. An empty answer
    // starts no sync.
    if (online && !removed->isEmpty()) exams_.syncInBackground(*removed);
    return {};
}

FailureOr<void> HybridExaminationRepository::saveMarks(const std::vector<StudentMark>& marks) {
    // Besides saving work, this guards the calls to `front()` below, which need at least one mark.
    if (marks.empty()) return {};
    const bool online = marks_.online();
    auto saved = localStep(QStringLiteral("Failed to save marks: "), [&]() -> FailureOr<void> {
        // The loop stops at the first failure. If the third of five marks fails, the first two
        // stay written and queued, and the last two are not tried.
        for (const StudentMark& mark : marks) {
            StudentMark stored = mark;
            // The id is derived from examination, student and subject, so entering the same mark
            // again without an id changes its row instead of adding a second one.
            if (stored.id.isEmpty()) stored.id = studentMarkId(mark.examId, mark.studentId, mark.subject);
            if (auto written = marks_.putRow(studentMarkRow(stored, true, marks_.now())); !written) return written;
            // An upsert, because nothing here tells whether the mark is new or a correction.
            if (auto queued = marks_.enqueue(stored.id, SyncQueueOperation::upsert, studentMarkToJson(stored),
                                             SyncQueuePriority::recordedEntry, stored.schoolId);
                !queued)
                return queued.failure();
        }
        return marks_.invalidateCache(marks.front().schoolId);
    });
    if (!saved) return saved;
    // One sync is asked for, after the last mark and for the first mark's school, so the marks of
    // one call should belong to a single school.
    if (online) marks_.syncInBackground(marks.front().schoolId);
    return {};
}

} // namespace morvik
