#include "app/features/examination/data/examination_repository_impl.h"

#include "app/features/examination/data/examination_dto.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");

Failure failedTo(const char* prefix, const QString& text) {
    return UnknownFailure(QString::fromLatin1(prefix) + text);
}

Failure failedTo(const char* prefix, const PlatformError& error) {
    return failedTo(prefix, error.message());
}

Failure failedTo(const char* prefix, const Failure& failure) {
    return failedTo(prefix, failure.message);
}

Query withOptional(const Query& query, const char* field, const std::optional<QString>& value) {
    if (!value || value->isEmpty()) return query;
    return query.whereEqualTo(QString::fromLatin1(field), *value);
}

// Every document of the query read as a record, or the failure of the first that cannot be read.
template <class Record, class Read>
FailureOr<std::vector<Record>> readAll(const Query& query, const char* prefix, Read read) {
    auto snapshot = query.get();
    if (!snapshot) return failedTo(prefix, snapshot.error());
    std::vector<Record> records;
    records.reserve(std::size_t(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto record = read(document);
        if (!record) return failedTo(prefix, record.failure());
        records.push_back(std::move(*record));
    }
    return records;
}

constexpr const char* fetchExaminations = "Failed to fetch examinations: ";
constexpr const char* createPrefix = "Failed to create examination: ";
constexpr const char* updatePrefix = "Failed to update examination: ";
constexpr const char* deletePrefix = "Failed to delete examination: ";
constexpr const char* fetchSchedules = "Failed to fetch schedules: ";
constexpr const char* fetchMarks = "Failed to fetch marks: ";
constexpr const char* fetchStudentMarks = "Failed to fetch student marks: ";
constexpr const char* savePrefix = "Failed to save marks: ";

} // namespace

ExaminationRepositoryImpl::ExaminationRepositoryImpl(DocumentDatabase database, std::shared_ptr<const Clock> clock)
    : database_(std::move(database)), clock_(std::move(clock)) {}

FailureOr<std::vector<Examination>> ExaminationRepositoryImpl::getExaminations(const QString& schoolId,
                                                                               const std::optional<QString>& classId,
                                                                               const std::optional<QString>& term) {
    Query query = database_.collection(collections::examinations).whereEqualTo(schoolIdField, schoolId);
    query = withOptional(query, "classId", classId);
    query = withOptional(query, "term", term);
    return readAll<Examination>(query, fetchExaminations,
                                [](const DocumentSnapshot& document) { return examinationFromDocument(document); });
}

FailureOr<Examination> ExaminationRepositoryImpl::createExamination(const Examination& examination) {
    const DocumentReference document = database_.collection(collections::examinations).doc();
    Examination stored = examination;
    stored.id = document.id();
    const DocumentMap data = examinationToDocument(stored);
    if (auto written = document.set(data); !written) return failedTo(createPrefix, written.error());
    auto read = examinationFromDocument(stored.id, data);
    if (!read) return failedTo(createPrefix, read.failure());
    return std::move(*read);
}

FailureOr<Examination> ExaminationRepositoryImpl::updateExamination(const Examination& examination) {
    Examination stored = examination;
    stored.updatedAt = clock_->now();
    const DocumentMap data = examinationToDocument(stored);
    if (auto written = database_.collection(collections::examinations).doc(stored.id).update(data); !written)
        return failedTo(updatePrefix, written.error());
    return stored;
}

FailureOr<void> ExaminationRepositoryImpl::deleteExamination(const QString& examinationId) {
    if (auto removed = database_.collection(collections::examinations).doc(examinationId).remove(); !removed)
        return failedTo(deletePrefix, removed.error());
    return {};
}

FailureOr<std::vector<ExamSchedule>> ExaminationRepositoryImpl::getExamSchedules(const QString& schoolId,
                                                                                 const QString& examinationId) {
    const Query query = database_.collection(collections::examSchedules)
                            .whereEqualTo(schoolIdField, schoolId)
                            .whereEqualTo(QStringLiteral("examinationId"), examinationId);
    return readAll<ExamSchedule>(query, fetchSchedules,
                                 [](const DocumentSnapshot& document) { return examScheduleFromDocument(document); });
}

FailureOr<std::vector<StudentMark>> ExaminationRepositoryImpl::getStudentMarks(const QString& schoolId,
                                                                               const QString& examinationId,
                                                                               const std::optional<QString>& subject) {
    Query query = database_.collection(collections::studentMarks)
                      .whereEqualTo(schoolIdField, schoolId)
                      .whereEqualTo(QStringLiteral("examId"), examinationId);
    query = withOptional(query, "subject", subject);
    return readAll<StudentMark>(query, fetchMarks,
                                [](const DocumentSnapshot& document) { return studentMarkFromDocument(document); });
}

FailureOr<std::vector<StudentMark>> ExaminationRepositoryImpl::getMarksForStudent(const QString& schoolId,
                                                                                  const QString& studentId) {
    const Query query = database_.collection(collections::studentMarks)
                            .whereEqualTo(schoolIdField, schoolId)
                            .whereEqualTo(QStringLiteral("studentId"), studentId);
    return readAll<StudentMark>(query, fetchStudentMarks,
                                [](const DocumentSnapshot& document) { return studentMarkFromDocument(document); });
}

FailureOr<void> ExaminationRepositoryImpl::saveMarks(const std::vector<StudentMark>& marks) {
    const CollectionReference collection = database_.collection(collections::studentMarks);
    WriteBatch batch = database_.batch();
    for (const StudentMark& mark : marks) {
        const QString id = mark.id.isEmpty() ? studentMarkId(mark.examId, mark.studentId, mark.subject) : mark.id;
        batch.set(collection.doc(id), studentMarkToDocument(mark), SetOptions::merged());
    }
    if (auto committed = batch.commit(); !committed) return failedTo(savePrefix, committed.error());
    return {};
}

} // namespace morvik
