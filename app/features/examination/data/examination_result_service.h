#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/core/utils/json.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace morvik {

class AuditLogger;
class Clock;
class ExaminationRepository;
class LocalDatabase;
class StudentRepository;

// Who runs the service: the signed-in user and the school in effect for them (else their own, else
// empty text).
struct ExaminationResultActor {
    AppUser user;
    QString schoolId;
};

// What one run of the result processing wrote.
struct ResultRun {
    qint64 cards = 0;
    // Each subject of the examination some students of the class have no marks in, with their number, in
    // the examination's subject order.
    std::vector<std::pair<QString, qint64>> subjectsWithoutMarks;
};

// Runs the result engine against the stored examinations, students and marks: rebuilds the report
// cards of a class and section with ranks, gives the class analytics from the stored cards and locks
// or unlocks the marks of a subject. Every failure is a ServerFailure; the writes need `examManage`.
class ExaminationResultService {
public:
    struct Sources {
        DocumentDatabase documents;
        std::shared_ptr<ExaminationRepository> examinations;
        std::shared_ptr<StudentRepository> students;
        // May be null: no mirror rows are kept then.
        LocalDatabase* localDb = nullptr;
        // May be null: nothing is audited then.
        std::shared_ptr<AuditLogger> audit;
        // Read at each call; none when nobody is signed in.
        std::function<std::optional<ExaminationResultActor>()> actor;
        // The local time of the mirror rows.
        const Clock* clock = nullptr;
    };

    // Operations per write batch.
    static constexpr qsizetype batchLimit = 400;

    explicit ExaminationResultService(Sources sources);

    // Rebuilds the cards of the class and section and gives their number. Each card has the id of its
    // examination and student, so a run replaces the cards of the last one in place: the new cards are
    // written whole first, then the class's cards this run did not write are removed, so a run that
    // fails midway leaves every student an old or a new card. Fails "Examination not found", a failed read
    // of the students with its own failure, and "No active students in class/section" before anything is
    // written.
    // The marks are the examination's every mark (`ExaminationRepository::readExamMarks`): a run that
    // could read only this desk's copy fails "Results need a connection: ..." before anything is
    // written. A subject of the examination a carded student has no marks in is a "Not entered" row of
    // the card, and that card is incomplete: not ranked (rank 0), after the ranked ones.
    FailureOr<ResultRun> processResults(const QString& classId, const QString& examId, const QString& schoolId,
                                        const QString& sectionId);
    // How many of the class's stored cards of the examination are published: processing the class again
    // writes its cards anew, unpublished, so they will need publishing again.
    FailureOr<qint64> publishedCardCount(const QString& classId, const QString& examId, const QString& schoolId,
                                         const QString& sectionId);
    // The number of cards `processResults` wrote.
    FailureOr<qint64> processAndWriteResults(const QString& classId, const QString& examId, const QString& schoolId,
                                             const QString& sectionId);
    // The analytics of the result engine over every stored card of the examination.
    FailureOr<Json> analyticsFromCards(const QString& examId, const QString& schoolId);
    // Records whether the marks of the subject of the examination may still change.
    FailureOr<void> setMarksLock(const QString& examId, bool locked, const QString& schoolId, const QString& subject);

    // The id of the card of a student in an examination.
    static QString reportCardId(const QString& examId, const QString& studentId);

private:
    void audit(const std::optional<ExaminationResultActor>& actor, const QString& action, const QString& details) const;

    Sources sources_;
};

} // namespace morvik
