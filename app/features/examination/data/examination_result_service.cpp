/*
 * Turns the marks of an examination into ranked report cards for one class and section, and reads
 * stored cards back for a published count and for analytics. A run checks the permission, gathers
 * examination, students and marks, computes and ranks the results, and then replaces the section's
 * cards. Cloud writes go out in batches, and the matching change to the local result table waits
 * until its batch is committed. Card ids derive from examination and student, so a repeated run
 * meets the same documents. The service also sets the marks lock of a subject, and logs runs and
 * lock changes.
 */
#include "app/features/examination/data/examination_result_service.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/sync/sync_download_targets.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/user_role.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/examination/data/examination_dto.h"
#include "app/features/examination/domain/examination_repository.h"
#include "app/features/examination/domain/examination_result_engine.h"
#include "app/features/students/domain/student_repository.h"
#include "app/features/examination/data/examination_collections.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace morvik {

namespace {

const QString resultSchoolIdField = QStringLiteral("schoolId");
const QString resultExamIdField = QStringLiteral("examId");
const QString resultAuditModule = QStringLiteral("examination");
// Returned when the read of the marks reports itself incomplete; the run then stops before it
// writes a card.
const QString resultsNeedConnection =
    QStringLiteral("Results need a connection: marks entered on other desks may be missing");
// Enough for every student of a class and section.
constexpr qint64 resultEveryStudentLimit = 1'000'000;

Failure resultFailureOf(const PlatformError& error) {
    return ServerFailure(error.message());
}

// The writes of a run in batches of at most `batchLimit` operations with one running count; each full
// batch is committed (and its follow-up run) before the next is filled.
class ResultBatchedWrites {
public:
    // Holds the database by reference, so the database must outlive this object.
    explicit ResultBatchedWrites(DocumentDatabase& documents) : documents_(documents), batch_(documents.batch()) {}

    // Success means that the write is in a batch, not that it is committed; a caller must end with
    // finish(). `committed` may be empty when there is nothing to do locally.
    FailureOr<void> set(const DocumentReference& document, const DocumentMap& data, std::function<void()> committed) {
        batch_.set(document, data);
        return added(std::move(committed));
    }
    // The card's delete and its deletion log entry, in one batch: the other desks' downloads remove their
    // copies by the entry.
    FailureOr<void> removeCard(const QString& schoolId, const QString& cardId, std::function<void()> committed) {
        // Makes room for two operations, so the pair stays together within the limit. With one
        // place left, size + 2 is limit + 1 and the open batch goes out first; with two left the
        // pair fills the batch exactly and added() commits it.
        if (batch_.size() + 2 > ExaminationResultService::batchLimit)
            if (auto done = commit(); !done) return done;
        removeWithLogEntry(batch_, documents_, schoolId, collections::reportCards, cardId);
        return added(std::move(committed));
    }
    // Commits the open batch when it holds a write.
    FailureOr<void> finish() { return batch_.size() > 0 ? commit() : FailureOr<void>(); }

private:
    FailureOr<void> added(std::function<void()> committed) {
        // Stored before the size is checked, so the write that fills the batch has its own
        // follow-up run with that commit.
        if (committed) followUps_.push_back(std::move(committed));
        return batch_.size() >= ExaminationResultService::batchLimit ? commit() : FailureOr<void>();
    }
    FailureOr<void> commit() {
        auto done = batch_.commit();
        // The new batch and the emptied follow-up list are in place before the outcome is looked
        // at. After a failure the follow-ups are discarded unrun, so the local table doesn't show
        // changes the cloud refused.
        batch_ = documents_.batch();
        std::vector<std::function<void()>> followUps = std::move(followUps_);
        // A moved-from vector has no promised content, so it is cleared before the next batch uses
        // it.
        followUps_.clear();
        if (!done) return resultFailureOf(done.error());
        for (const auto& followUp : followUps)
            followUp();
        return {};
    }

    DocumentDatabase& documents_;
    WriteBatch batch_;
    // Belongs to the open batch and runs in the order the writes were added.
    std::vector<std::function<void()>> followUps_;
};

// The examination of the id among the school's, else its own document; "Examination not found" when
// neither exists or the document is another school's.
FailureOr<Examination> findResultExamination(DocumentDatabase& documents, ExaminationRepository& repository,
                                             const QString& examId, const QString& schoolId) {
    std::optional<Examination> found;
    // A list that fails is not reported: the look-up by document id below then decides the answer.
    if (auto listed = repository.getExaminations(schoolId); listed)
        for (const Examination& examination : *listed)
            if (examination.id == examId) found = examination;
    if (found) return *found;
    auto snapshot = documents.collection(collections::examinations).doc(examId).get();
    if (!snapshot) return resultFailureOf(snapshot.error());
    const DocumentValue stored = snapshot->exists() ? snapshot->get(resultSchoolIdField) : DocumentValue();
    // A school id that is missing or not text counts as another school's.
    if (!snapshot->exists() || !stored.isText() || stored.toText() != schoolId)
        return ServerFailure(QStringLiteral("Examination not found"));
    auto read = examinationFromDocument(*snapshot);
    if (!read) return ServerFailure(read.failure().message);
    return std::move(*read);
}

// The subjects a card of the examination has a row for: the examination's, else (it names none) those
// of its marks in order of first appearance.
QStringList resultSubjectsOf(const Examination& examination, const std::vector<StudentMark>& marks) {
    // The order here sets the order of the gaps a run reports. With no subjects named, marks for
    // Maths, Physics, Maths give Maths, Physics.
    if (!examination.subjects.isEmpty()) return examination.subjects;
    QStringList subjects;
    for (const StudentMark& mark : marks)
        if (!subjects.contains(mark.subject)) subjects << mark.subject;
    return subjects;
}

// Where a card's row is in the local result table, as the synchroniser downloads it.
const SyncDownloadTarget resultCardRows{collections::reportCards, LocalEntityType::result, reportCardLocalKind};

// The local mirror of a card under its downloaded row's id and kind: the card's fields (its times as
// local ISO text) with the examination, marks, grade and student under their row names, kept clean.
Json resultMirrorRow(const Json& card, const QString& id, const QString& schoolId, const QString& studentId,
                     const QString& examId, const QString& now) {
    Json payload = card;
    payload["id"] = toStd(id);
    payload["kind"] = toStd(reportCardLocalKind);
    payload["entityId"] = toStd(id);
    // The cloud document gets server timestamps, which aren't known here, so the mirror uses the
    // time of the run.
    payload["createdAt"] = toStd(now);
    payload["updatedAt"] = toStd(now);
    payload["examId"] = toStd(examId);
    // The total and the grade are repeated under the row's shorter names; the card's own keys stay
    // in the payload as well.
    payload["marks"] = card["totalMarksObtained"];
    payload["grade"] = card["finalGrade"];
    payload["studentId"] = toStd(studentId);
    Json row = Json::object();
    // Built by the same target that the removal of an outdated card uses, so a later run finds
    // this row.
    row["id"] = toStd(resultCardRows.localId(id));
    row["kind"] = toStd(reportCardLocalKind);
    row["entityId"] = toStd(id);
    row["schoolId"] = toStd(schoolId);
    // The name column holds the student's id, not a name.
    row["name"] = toStd(studentId);
    row["createdAt"] = toStd(now);
    row["updatedAt"] = toStd(now);
    // The row is put after the cloud has accepted the card, so nothing is left to upload.
    row["dirty"] = false;
    row["syncStatus"] = "synced";
    row["version"] = 1;
    row["payload"] = std::move(payload);
    return row;
}

// Earlier versions kept a card's row under the card's own id, without a kind: once the card is written
// under its kind's row that copy goes, so the local results count each card once.
void forgetBareCardRow(LocalDatabase& local, const QString& cardId) {
    const std::optional<Json> bare = local.getById(LocalEntityType::result, cardId);
    // The missing "kind" is what tells an old copy; a row with a kind under this id is left in
    // place.
    if (bare && !bare->contains("kind")) local.hardDelete(LocalEntityType::result, cardId);
}

// An absent key and a value of another type both give the fallback; the two number readers below
// follow the same rule.
QString cardTextOr(const DocumentMap& data, const QString& key, const QString& fallback) {
    const DocumentValue* value = data.find(key);
    return value && value->isText() ? value->toText() : fallback;
}

qint64 cardWholeOr(const DocumentMap& data, const QString& key, qint64 fallback) {
    const DocumentValue* value = data.find(key);
    if (!value || !value->isNumber()) return fallback;
    // A fraction is cut toward zero: 71.8 reads as 71.
    return value->isInteger() ? value->toInteger() : qint64(value->toNumber());
}

double cardRealOr(const DocumentMap& data, const QString& key, double fallback) {
    const DocumentValue* value = data.find(key);
    return value && value->isNumber() ? value->toNumber() : fallback;
}

// A stored card as the engine's result, with the defaults of a card written by another hand.
ProcessedStudentResult resultOfStoredCard(const QString& documentId, const DocumentMap& data) {
    ProcessedStudentResult result;
    if (const DocumentValue* rows = data.find(QStringLiteral("subjectMarks")); rows && rows->isList())
        for (const DocumentValue& row : rows->toList()) {
            // An entry that is not a map is skipped, and the rest of the card is still read.
            if (!row.isMap()) continue;
            const DocumentMap& fields = row.toMap();
            // Counts as absent only when the field is a boolean and true; a text or a number does
            // not.
            const DocumentValue* absent = fields.find(QStringLiteral("isAbsent"));
            result.subjectMarks.push_back(SubjectMark{cardTextOr(fields, QStringLiteral("subject"), QString()),
                                                      cardRealOr(fields, QStringLiteral("marksObtained"), 0),
                                                      cardWholeOr(fields, QStringLiteral("maxMarks"), 100),
                                                      cardTextOr(fields, QStringLiteral("grade"), QString()),
                                                      absent && absent->isBool() && absent->toBool()});
        }
    // A card without a student id still needs one to be told apart, so its document id stands in.
    result.studentId = cardTextOr(data, QStringLiteral("studentId"), documentId);
    // Read as a whole number, so a stored 412.5 becomes 412 here, while the percentage and the GPA
    // keep their fractions.
    result.totalMarksObtained = double(cardWholeOr(data, QStringLiteral("totalMarksObtained"), 0));
    result.totalMaxMarks = cardWholeOr(data, QStringLiteral("totalMaxMarks"), 0);
    result.percentage = cardRealOr(data, QStringLiteral("percentage"), 0);
    result.grade = cardTextOr(data, QStringLiteral("finalGrade"), QString());
    result.gpa = cardRealOr(data, QStringLiteral("gpa"), 0);
    result.division = cardTextOr(data, QStringLiteral("division"), QString());
    result.passFailStatus = cardTextOr(data, QStringLiteral("passFailStatus"), QStringLiteral("Fail"));
    // Taken from the promotion status and not from the pass or fail text above; a card without one
    // counts as not passed.
    result.passed = cardTextOr(data, QStringLiteral("promotionStatus"), QString()) == QLatin1String("Eligible");
    result.rank = cardWholeOr(data, QStringLiteral("rank"), 0);
    return result;
}

// The stored cards of one class section in one examination.
Query classCardsQuery(DocumentDatabase& documents, const QString& classId, const QString& examId,
                      const QString& schoolId, const QString& sectionId) {
    // Matches on all four fields, so a run doesn't remove the cards of other sections. Both the
    // published count and the search for outdated cards rely on it.
    return documents.collection(collections::reportCards)
        .whereEqualTo(resultSchoolIdField, schoolId)
        .whereEqualTo(resultExamIdField, examId)
        .whereEqualTo(QStringLiteral("classId"), classId)
        .whereEqualTo(QStringLiteral("sectionId"), sectionId);
}

} // namespace

ExaminationResultService::ExaminationResultService(Sources sources) : sources_(std::move(sources)) {}

QString ExaminationResultService::reportCardId(const QString& examId, const QString& studentId) {
    // A name-based UUID gives the same id for the same parts in the same order. Changing either
    // would give each card a new document at the next run.
    return nameBasedUuid({QStringLiteral("report_card"), examId, studentId});
}

FailureOr<qint64> ExaminationResultService::processAndWriteResults(const QString& classId, const QString& examId,
                                                                   const QString& schoolId, const QString& sectionId) {
    // The same full run as processResults, with the permission check and the writes; just the list
    // of subjects without marks is left out.
    auto run = processResults(classId, examId, schoolId, sectionId);
    if (!run) return run.failure();
    return run->cards;
}

FailureOr<qint64> ExaminationResultService::publishedCardCount(const QString& classId, const QString& examId,
                                                               const QString& schoolId, const QString& sectionId) {
    auto stored = classCardsQuery(sources_.documents, classId, examId, schoolId, sectionId).get();
    if (!stored) return resultFailureOf(stored.error());
    qint64 published = 0;
    for (const DocumentSnapshot& card : *stored)
        if (const DocumentValue status = card.get(QStringLiteral("status"));
            status.isText() && status.toText() == publishedReportCardStatus)
            ++published;
    return published;
}

// Reading and computing come before the first write, so a failure there leaves the stored cards as
// they were. A failure while writing keeps the batches already committed; running again reaches
// the same ids and completes the set.
FailureOr<ResultRun> ExaminationResultService::processResults(const QString& classId, const QString& examId,
                                                              const QString& schoolId, const QString& sectionId) {
    const std::optional<ExaminationResultActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed = requirePermission(actor ? std::optional(actor->user) : std::nullopt, AppPermission::examManage);
        !allowed)
        return allowed.failure();
    DocumentDatabase& documents = sources_.documents;
    auto examination = findResultExamination(documents, *sources_.examinations, examId, schoolId);
    if (!examination) return examination.failure();

    StudentQueryParams params;
    params.schoolId = schoolId;
    params.classId = classId;
    params.sectionId = sectionId;
    // A student who is inactive or archived gets no new card, and a card left from an earlier run
    // is removed below.
    params.active = true;
    params.archived = false;
    params.sortAscending = true;
    params.limit = resultEveryStudentLimit;
    auto students = sources_.students->getStudents(params);
    if (!students) return students.failure();
    // Stopping here matters: with no students the run would go on to treat all the section's
    // stored cards as outdated and delete them.
    if (students->empty()) return ServerFailure(QStringLiteral("No active students in class/section"));

    auto marks = sources_.examinations->readExamMarks(schoolId, examId);
    if (!marks) return ServerFailure(marks.failure().message);
    // Marks that are missing from the read would give wrong totals and ranks, and could remove the
    // card of a student who has marks elsewhere.
    if (!marks->complete) return ServerFailure(resultsNeedConnection);
    // The look-up below keeps pointers into this vector, so it must stay alive and unchanged until
    // the student loop is over.
    const std::vector<StudentMark>& allMarks = marks->marks;
    const ExaminationResultEngine& engine = examinationResultEngine();
    const QStringList subjects = resultSubjectsOf(*examination, allMarks);
    // Runs parallel to `subjects`: entry i counts the students without a mark in subject i.
    std::vector<qint64> withoutMarks(std::size_t(subjects.size()), 0);
    // Each student's marks in the order they were read, found by one look-up per student.
    QHash<QString, std::vector<const StudentMark*>> marksOf;
    for (const StudentMark& mark : allMarks)
        marksOf[mark.studentId].push_back(&mark);
    std::vector<ProcessedStudentResult> results;
    for (const Student& student : *students) {
        std::vector<StudentMark> own;
        QSet<QString> marked;
        // constFind doesn't add an empty entry for a student who has no marks.
        if (const auto found = marksOf.constFind(student.id); found != marksOf.cend())
            for (const StudentMark* mark : *found) {
                own.push_back(*mark);
                marked.insert(mark->subject);
            }
        std::optional<ProcessedStudentResult> result;
        // A student without a single mark gets no result and so no card, but is still counted
        // below for each subject.
        if (!own.empty()) result = engine.processStudent(*examination, own, student.id);
        for (qsizetype i = 0; i < subjects.size(); ++i) {
            if (marked.contains(subjects[i])) continue;
            // Of 30 students, 2 have no marks at all and 1 lacks just Physics: Maths counts 2,
            // Physics counts 3, and 28 cards are written.
            ++withoutMarks[std::size_t(i)];
            // Added after processStudent has done its sums, so the row shows the gap without
            // entering them. Its grade tells it from a real zero, and it is not marked as absent.
            if (result)
                result->subjectMarks.push_back(
                    SubjectMark{subjects[i], 0, examination->maxMarks, notEnteredGrade, false});
        }
        if (result) results.push_back(std::move(*result));
    }
    // Needs the complete list, since a rank depends on the other results; the ranking covers this
    // class and section.
    const std::vector<ProcessedStudentResult> ranked = engine.assignRanks(results);

    // The class's cards as they stand, read before any is replaced.
    const CollectionReference cards = documents.collection(collections::reportCards);
    auto stored = classCardsQuery(documents, classId, examId, schoolId, sectionId).get();
    if (!stored) return resultFailureOf(stored.error());

    // May be null; the run then writes to the cloud alone.
    LocalDatabase* local = sources_.localDb;
    // Taken once, so all mirror rows of the run carry the same time.
    const QString now = isoDateTimeText(sources_.clock ? sources_.clock->now() : QDateTime::currentDateTime());
    ResultBatchedWrites writes(documents);
    QSet<QString> written;
    for (const ProcessedStudentResult& result : ranked) {
        const QString id = reportCardId(examId, result.studentId);
        written.insert(id);
        const Json card = result.toReportCardMap(examination->academicYear, classId, examId, id, schoolId, sectionId,
                                                 examination->term);
        DocumentMap data = documentMapFromJson(card);
        // The document is set without the merge option, so `createdAt` becomes the time of the
        // latest run.
        data.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
        data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
        // Runs after the loop has moved on, so it owns copies of the id and the row. The outcome
        // of the local put is ignored: the cloud already holds the card.
        std::function<void()> mirror;
        if (local)
            mirror = [local, id, row = resultMirrorRow(card, id, schoolId, result.studentId, examId, now)] {
                (void)local->put(LocalEntityType::result, row);
                // Comes after the put, so the new row is tried before the old copy goes.
                forgetBareCardRow(*local, id);
            };
        if (auto done = writes.set(cards.doc(id), data, std::move(mirror)); !done) return done.failure();
    }
    for (const DocumentSnapshot& old : *stored) {
        // What is left are cards of students who got no result this time, for instance because
        // they left the section or no longer have marks.
        if (written.contains(old.id())) continue;
        std::function<void()> unmirror;
        if (local)
            unmirror = [local, id = old.id()] {
                // Both forms of the local copy must go, or the local results would still count the
                // removed card.
                local->hardDelete(LocalEntityType::result, resultCardRows.localId(id));
                forgetBareCardRow(*local, id);
            };
        if (auto done = writes.removeCard(schoolId, old.id(), std::move(unmirror)); !done) return done.failure();
    }
    // Commits the last, partly filled batch; the summary and the audit entry follow only when that
    // succeeds.
    if (auto done = writes.finish(); !done) return done.failure();

    ResultRun run;
    run.cards = qint64(ranked.size());
    // Subjects that each student has a mark in are left out; the others keep the order of
    // `subjects`.
    for (qsizetype i = 0; i < subjects.size(); ++i)
        if (withoutMarks[std::size_t(i)] > 0)
            run.subjectsWithoutMarks.emplace_back(subjects[i], withoutMarks[std::size_t(i)]);
    audit(actor, QStringLiteral("exam.results.process"),
          QStringLiteral("%1 class=%2 section=%3 n=%4").arg(examId, classId, sectionId, QString::number(run.cards)));
    return run;
}

FailureOr<Json> ExaminationResultService::analyticsFromCards(const QString& examId, const QString& schoolId) {
    // No class or section filter: the analytics cover all the examination's cards in the school,
    // as stored, without computing marks again.
    auto stored = sources_.documents.collection(collections::reportCards)
                      .whereEqualTo(resultSchoolIdField, schoolId)
                      .whereEqualTo(resultExamIdField, examId)
                      .get();
    if (!stored) return resultFailureOf(stored.error());
    std::vector<ProcessedStudentResult> results;
    for (const DocumentSnapshot& card : *stored)
        results.push_back(resultOfStoredCard(card.id(), card.data()));
    return examinationResultEngine().analytics(results);
}

FailureOr<void> ExaminationResultService::setMarksLock(const QString& examId, bool locked, const QString& schoolId,
                                                       const QString& subject) {
    // An absent actor is passed on as no user, so requirePermission decides that case too.
    const std::optional<ExaminationResultActor> actor = sources_.actor ? sources_.actor() : std::nullopt;
    if (auto allowed = requirePermission(actor ? std::optional(actor->user) : std::nullopt, AppPermission::examManage);
        !allowed)
        return allowed;
    DocumentMap data;
    data.set(resultSchoolIdField, schoolId);
    data.set(resultExamIdField, examId);
    data.set(QStringLiteral("subject"), subject);
    // Unlocking writes false into the same document instead of deleting it, so who changed it last
    // stays recorded.
    data.set(QStringLiteral("locked"), locked);
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    data.set(QStringLiteral("updatedBy"), actor ? DocumentValue(actor->user.uid) : DocumentValue());
    // One document for each examination and subject; merging keeps other fields it may hold.
    auto written = sources_.documents.collection(collections::examMarksLocks)
                       .doc(marksLockId(examId, subject))
                       .set(data, SetOptions::merged());
    if (!written) return resultFailureOf(written.error());
    audit(actor, locked ? QStringLiteral("exam.marks.lock") : QStringLiteral("exam.marks.unlock"),
          examId + QLatin1Char(' ') + subject);
    return {};
}

void ExaminationResultService::audit(const std::optional<ExaminationResultActor>& actor, const QString& action,
                                     const QString& details) const {
    // Without an actor or a logger nothing is recorded. The log's own result is ignored, so a
    // failed entry doesn't turn finished work into a failure.
    if (!actor || !sources_.audit) return;
    (void)sources_.audit->log(action, details, resultAuditModule, userRoleString(actor->user.role), actor->schoolId,
                              actor->user.uid);
}

} // namespace morvik
