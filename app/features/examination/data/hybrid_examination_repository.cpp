#include "app/features/examination/data/hybrid_examination_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/utils/uuid.h"
#include "app/features/examination/data/examination_dto.h"

#include <algorithm>

namespace morvik {

namespace {

const QString insertOperation = QStringLiteral("INSERT");
const QString updateOperation = QStringLiteral("UPDATE");
const QString deleteOperation = QStringLiteral("DELETE");
const QString upsertOperation = QStringLiteral("UPSERT");
constexpr qint64 changePriority = 3;
constexpr qint64 deletePriority = 2;
constexpr qint64 markPriority = 2;
constexpr int examLimit = 2000;
constexpr int markLimit = 10000;

const OfflineRegister examOfflineRegister{LocalEntityType::result, QStringLiteral("examination"), CacheKeys::results,
                                          QStringLiteral("exam_")};
const OfflineRegister markOfflineRegister{LocalEntityType::result, QStringLiteral("student_mark"), CacheKeys::results,
                                          QStringLiteral("mark_")};

bool given(const std::optional<QString>& filter) {
    return filter && !filter->isEmpty();
}

// A local step whose error is an UnknownFailure with the operation's prefix.
template <class F> auto localStep(const QString& prefix, F&& step) -> decltype(step()) {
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
    const auto id = form.find("id");
    if (id != form.end() && id->is_string()) *id = toStd(store.entityIdOf(fromStd(id->get<std::string>())));
    return form;
}

FailureOr<Examination> examinationFromForm(const Json& form) {
    auto dto = examinationDtoFromJson(form);
    if (!dto) return dto.failure();
    return dto->toDomain();
}

QString rowSchool(const Json& row) {
    const auto school = row.find("schoolId");
    return school != row.end() && school->is_string() ? fromStd(school->get<std::string>()) : QString();
}

} // namespace

HybridExaminationRepository::HybridExaminationRepository(std::shared_ptr<ExaminationRepository> cloud,
                                                         OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)), exams_(examOfflineRegister, services), marks_(markOfflineRegister, services) {}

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
    return guardedLocalStep([&]() -> FailureOr<std::vector<Examination>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = exams_.now();
        for (const Examination& examination : list)
            rows.push_back(examinationRow(examination, false, now));
        auto forms = exams_.putCloudRows(rows);
        if (!forms) return forms.failure();
        std::vector<Examination> kept;
        kept.reserve(forms->size());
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
    return guardedLocalStep([&]() -> FailureOr<std::vector<StudentMark>> {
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
        for (const Json& form : *forms) {
            auto mark = studentMarkFromJson(withEntityId(form, marks_));
            if (!mark) return mark.failure();
            cached.push_back(studentMarkToJson(*mark));
            kept.push_back(std::move(*mark));
        }
        if (auto stored = marks_.cacheList(schoolId, cached); !stored) return stored.failure();
        return kept;
    });
}

FailureOr<std::vector<Examination>> HybridExaminationRepository::getExaminations(const QString& schoolId,
                                                                                 const std::optional<QString>& classId,
                                                                                 const std::optional<QString>& term) {
    auto local = localExams(schoolId, classId, term);
    if (!exams_.online()) return local;
    exams_.refreshInBackground(
        [this, schoolId, classId, term]() -> FailureOr<void> {
            auto remote = cloud_->getExaminations(schoolId, classId, term);
            if (!remote) return remote.failure();
            auto kept = cacheExams(*remote);
            if (!kept) return kept.failure();
            return {};
        },
        std::nullopt);
    if (local && !local->empty()) return local;
    auto remote = cloud_->getExaminations(schoolId, classId, term);
    if (!remote) return local;
    return cacheExams(*remote);
}

FailureOr<std::vector<StudentMark>>
HybridExaminationRepository::getStudentMarks(const QString& schoolId, const QString& examinationId,
                                             const std::optional<QString>& subject) {
    auto local = localMarks(schoolId, examinationId, std::nullopt, subject);
    if (!marks_.online()) return local;
    marks_.refreshInBackground(
        [this, schoolId, examinationId, subject]() -> FailureOr<void> {
            auto remote = cloud_->getStudentMarks(schoolId, examinationId, subject);
            if (!remote) return remote.failure();
            auto kept = cacheMarks(schoolId, *remote);
            if (!kept) return kept.failure();
            return {};
        },
        std::nullopt);
    if (local && !local->empty()) return local;
    auto remote = cloud_->getStudentMarks(schoolId, examinationId, subject);
    if (!remote) return local;
    return cacheMarks(schoolId, *remote);
}

FailureOr<std::vector<StudentMark>> HybridExaminationRepository::getMarksForStudent(const QString& schoolId,
                                                                                    const QString& studentId) {
    auto local = localMarks(schoolId, std::nullopt, studentId, std::nullopt);
    if (!marks_.online()) return local;
    marks_.refreshInBackground(
        [this, schoolId, studentId]() -> FailureOr<void> {
            auto remote = cloud_->getMarksForStudent(schoolId, studentId);
            if (!remote) return remote.failure();
            auto kept = cacheMarks(schoolId, *remote);
            if (!kept) return kept.failure();
            return {};
        },
        std::nullopt);
    if (local && !local->empty()) return local;
    auto remote = cloud_->getMarksForStudent(schoolId, studentId);
    if (!remote) return local;
    return cacheMarks(schoolId, *remote);
}

FailureOr<std::vector<ExamSchedule>> HybridExaminationRepository::getExamSchedules(const QString& schoolId,
                                                                                   const QString& examinationId) {
    if (!exams_.online()) return std::vector<ExamSchedule>();
    auto remote = cloud_->getExamSchedules(schoolId, examinationId);
    if (!remote) return std::vector<ExamSchedule>();
    return remote;
}

FailureOr<Examination> HybridExaminationRepository::putExam(const Examination& examination, const QString& operation) {
    const bool online = exams_.online();
    const QString prefix = operation == insertOperation ? QStringLiteral("Failed to create examination: ")
                                                        : QStringLiteral("Failed to update examination: ");
    auto kept = localStep(prefix, [&]() -> FailureOr<void> {
        if (auto written = exams_.putRow(examinationRow(examination, true, exams_.now())); !written) return written;
        const Json payload = examinationDtoToJson(ExaminationDto::fromDomain(examination));
        if (auto queued = exams_.enqueue(examination.id, operation, payload, changePriority, examination.schoolId);
            !queued)
            return queued.failure();
        return {};
    });
    if (!kept) return kept.failure();
    if (online) exams_.syncInBackground(examination.schoolId);
    return examination;
}

FailureOr<Examination> HybridExaminationRepository::createExamination(const Examination& examination) {
    Examination stored = examination;
    if (stored.id.isEmpty()) stored.id = newUuidV4();
    stored.createdAt = exams_.now();
    return putExam(stored, insertOperation);
}

FailureOr<Examination> HybridExaminationRepository::updateExamination(const Examination& examination) {
    Examination stored = examination;
    stored.updatedAt = exams_.now();
    return putExam(stored, updateOperation);
}

FailureOr<void> HybridExaminationRepository::deleteExamination(const QString& examinationId) {
    const bool online = exams_.online();
    QString schoolId;
    auto removed = localStep(QStringLiteral("Failed to delete examination: "), [&]() -> FailureOr<void> {
        const QString rowId = examinationRowId(examinationId);
        const auto row = exams_.row(rowId);
        if (row) schoolId = rowSchool(*row);
        exams_.softDelete(rowId);
        // An unsent creation or change would bring the examination back once it uploads after this.
        if (auto cancelled = exams_.cancelQueued(examinationId, {insertOperation, updateOperation}); !cancelled)
            return cancelled.failure();
        const Json payload = row ? *row : Json{{"id", toStd(examinationId)}};
        if (auto queued = exams_.enqueue(examinationId, deleteOperation, payload, deletePriority, schoolId); !queued)
            return queued.failure();
        return {};
    });
    if (!removed) return removed;
    if (online && !schoolId.isEmpty()) exams_.syncInBackground(schoolId);
    return {};
}

FailureOr<void> HybridExaminationRepository::saveMarks(const std::vector<StudentMark>& marks) {
    if (marks.empty()) return {};
    const bool online = marks_.online();
    auto saved = localStep(QStringLiteral("Failed to save marks: "), [&]() -> FailureOr<void> {
        for (const StudentMark& mark : marks) {
            StudentMark stored = mark;
            if (stored.id.isEmpty()) stored.id = studentMarkId(mark.examId, mark.studentId, mark.subject);
            if (auto written = marks_.putRow(studentMarkRow(stored, true, marks_.now())); !written) return written;
            if (auto queued = marks_.enqueue(stored.id, upsertOperation, studentMarkToJson(stored), markPriority,
                                             stored.schoolId);
                !queued)
                return queued.failure();
        }
        return marks_.invalidateCache(marks.front().schoolId);
    });
    if (!saved) return saved;
    if (online) marks_.syncInBackground(marks.front().schoolId);
    return {};
}

} // namespace morvik
