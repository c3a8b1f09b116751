/*
 * Stores and lists examinations, exam schedules and student marks in the document database. The
 * list methods, and the create, update and delete of an examination, build a CloudRegister for the
 * one call from a shared set of rules and hand it an equality query, a record or an id. The marks
 * also have two paths of their own to the database: a limited count that tells whether an
 * examination has any, and a single merged batch that saves them. Between calls the repository
 * keeps just the database and the clock.
 */
#include "app/features/examination/data/examination_repository_impl.h"

#include "app/core/registers/cloud_register.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/data/examination_collections.h"

#include <initializer_list>
#include <utility>

namespace morvik {

namespace {

const QString fetchExaminations = QStringLiteral("Failed to fetch examinations: ");
const QString fetchSchedules = QStringLiteral("Failed to fetch schedules: ");
// Used by both getStudentMarks and hasMarks, so the two fail with the same opening text.
const QString fetchMarks = QStringLiteral("Failed to fetch marks: ");
const QString fetchStudentMarks = QStringLiteral("Failed to fetch student marks: ");
const QString saveMarksPrefix = QStringLiteral("Failed to save marks: ");

// The rules the examination registers share: the school is each call's, named in the list's filters,
// and the access rules alone decide who reads and writes; the records keep their own times.
CloudRegisterRules examinationRegisterRules(const QString& collection, CloudRegisterFailurePrefixes prefixes) {
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.checksWriters = false;
    rules.listScope = ListScope::queryFilters;
    rules.byIdSchoolCheck = ByIdSchoolCheck::accessRules;
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    // The times must therefore be in the record before it is handed over; updateExamination sets
    // `updatedAt` itself for this reason.
    rules.stampsTimes = false;
    rules.failurePrefixes = std::move(prefixes);
    return rules;
}

// Of the three registers this one also creates, updates and removes, so it needs the encoder and a
// prefix for each operation. `examinationFromDocument` fills two readers: the type of each member
// picks the overload.
CloudRegister<Examination> examinationsRegister(const DocumentDatabase& database) {
    CloudRegisterRules rules = examinationRegisterRules(collections::examinations,
                                                        {.list = fetchExaminations,
                                                         .create = QStringLiteral("Failed to create examination: "),
                                                         .update = QStringLiteral("Failed to update examination: "),
                                                         .remove = QStringLiteral("Failed to delete examination: ")});
    rules.written = WrittenRecord::createdAsEncoded;
    return CloudRegister<Examination>(database, {},
                                      {.rules = std::move(rules),
                                       .fromDocument = examinationFromDocument,
                                       .toDocument = examinationToDocument,
                                       .fromData = examinationFromDocument});
}

// Read through `list` alone, so it gives no encoder and no prefix but the list's.
CloudRegister<ExamSchedule> schedulesRegister(const DocumentDatabase& database) {
    return CloudRegister<ExamSchedule>(
        database, {},
        {.rules = examinationRegisterRules(collections::examSchedules, {.list = fetchSchedules}),
         .fromDocument = examScheduleFromDocument});
}

// The marks as one list reads them, its failures named by `listPrefix`.
CloudRegister<StudentMark> marksRegister(const DocumentDatabase& database, const QString& listPrefix) {
    // Marks are written by saveMarks and not through this register, so it has no encoder.
    return CloudRegister<StudentMark>(
        database, {},
        {.rules = examinationRegisterRules(collections::studentMarks, {.list = listPrefix}),
         .fromDocument = studentMarkFromDocument});
}

// A list of the school's records with these further filters; an optional one without a text (none or
// empty) filters nothing.
struct ExaminationFilter {
    const char* field;
    std::optional<QString> value;
    // False for an id the caller must give: an empty one is then still compared, instead of
    // widening the list to the whole school.
    bool skipsEmpty = false;
};

// All filters must hold together, and the school's comes first and is not optional. School "s1",
// class "c5" and an empty term give two conditions: schoolId equal to "s1" and classId equal to
// "c5".
CloudRegisterListQuery examinationQuery(const QString& schoolId, std::initializer_list<ExaminationFilter> filters) {
    CloudRegisterListQuery query;
    query.equalTo.emplace_back(QStringLiteral("schoolId"), DocumentValue(schoolId));
    for (const ExaminationFilter& filter : filters) {
        // This test also guards the dereference of the value below.
        if (!filter.value || (filter.skipsEmpty && filter.value->isEmpty())) continue;
        query.equalTo.emplace_back(QString::fromLatin1(filter.field), DocumentValue(*filter.value));
    }
    return query;
}

} // namespace

// The clock must not be null: updateExamination calls it without a check.
ExaminationRepositoryImpl::ExaminationRepositoryImpl(DocumentDatabase database, std::shared_ptr<const Clock> clock)
    : database_(std::move(database)), clock_(std::move(clock)) {}

FailureOr<std::vector<Examination>> ExaminationRepositoryImpl::getExaminations(const QString& schoolId,
                                                                               const std::optional<QString>& classId,
                                                                               const std::optional<QString>& term) {
    return examinationsRegister(database_).list(
        examinationQuery(schoolId, {{"classId", classId, true}, {"term", term, true}}));
}

FailureOr<Examination> ExaminationRepositoryImpl::createExamination(const Examination& examination) {
    return examinationsRegister(database_).create(examination);
}

FailureOr<Examination> ExaminationRepositoryImpl::updateExamination(const Examination& examination) {
    // The caller's record stays as it was; the new time is set on a copy, and the result comes
    // from the register.
    Examination stored = examination;
    stored.updatedAt = clock_->now();
    return examinationsRegister(database_).update(stored);
}

FailureOr<void> ExaminationRepositoryImpl::deleteExamination(const QString& examinationId) {
    return examinationsRegister(database_).remove(examinationId);
}

FailureOr<std::vector<ExamSchedule>> ExaminationRepositoryImpl::getExamSchedules(const QString& schoolId,
                                                                                 const QString& examinationId) {
    // A schedule names its examination in "examinationId", a mark in "examId"; the wrong one would
    // match nothing.
    return schedulesRegister(database_).list(examinationQuery(schoolId, {{"examinationId", examinationId}}));
}

FailureOr<std::vector<StudentMark>> ExaminationRepositoryImpl::getStudentMarks(const QString& schoolId,
                                                                               const QString& examinationId,
                                                                               const std::optional<QString>& subject) {
    return marksRegister(database_, fetchMarks)
        .list(examinationQuery(schoolId, {{"examId", examinationId}, {"subject", subject, true}}));
}

FailureOr<bool> ExaminationRepositoryImpl::hasMarks(const QString& schoolId, const QString& examinationId) {
    // With the limit of one the count is 0 or 1, however many marks there are.
    auto counted = database_.collection(collections::studentMarks)
                       .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                       .whereEqualTo(QStringLiteral("examId"), examinationId)
                       .limit(1)
                       .count();
    // A failed count is returned as a failure and not as false, so a caller can't take an
    // unreachable database for an examination without marks.
    if (!counted) return UnknownFailure(fetchMarks + counted.error().message());
    return *counted > 0;
}

FailureOr<std::vector<StudentMark>> ExaminationRepositoryImpl::getMarksForStudent(const QString& schoolId,
                                                                                  const QString& studentId) {
    // No examination filter: the list spans all the student's examinations in the school.
    return marksRegister(database_, fetchStudentMarks).list(examinationQuery(schoolId, {{"studentId", studentId}}));
}

// The marks are the feature's own write: merged under ids derived from their examination, student and
// subject, all in one batch.
FailureOr<void> ExaminationRepositoryImpl::saveMarks(const std::vector<StudentMark>& marks) {
    const CollectionReference collection = database_.collection(collections::studentMarks);
    WriteBatch batch = database_.batch();
    for (const StudentMark& mark : marks) {
        // Saving the same examination, student and subject again meets the same document, so a
        // correction doesn't add a second mark.
        const QString id = mark.id.isEmpty() ? studentMarkId(mark.examId, mark.studentId, mark.subject) : mark.id;
        // Merging leaves alone the stored fields that the mark's document form doesn't carry.
        batch.set(collection.doc(id), studentMarkToDocument(mark), SetOptions::merged());
    }
    if (auto committed = batch.commit(); !committed)
        return UnknownFailure(saveMarksPrefix + committed.error().message());
    return {};
}

} // namespace morvik
