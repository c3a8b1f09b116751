#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/register_access.h"
#include "app/features/students/domain/student_lifecycle.h"
#include "app/features/students/domain/student_lifecycle_engine.h"
#include "app/features/students/domain/student_repository.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace morvik {

class AuditLogger;
class LocalDatabase;

// What the lifecycle repository works with. The local store and the audit logger may be missing: then
// no local rows, or no audit records, are written.
struct StudentLifecycleServices {
    DocumentDatabase database;
    std::shared_ptr<StudentRepository> students;
    LocalDatabase* local = nullptr;
    const AuditLogger* audit = nullptr;
    // The signed-in user and the school in effect, asked afresh at each step.
    RegisterAccessSources access;
    const Clock* clock = &Clock::system();
    std::function<QString()> newId;
};

// The student lifecycle over the document database: academic sessions through their states, promotion
// runs, class teacher assignments and profile extensions, each change leaving its lifecycle records, an
// audit record and, for history and extensions, a local copy for reports. Students change only through
// the student repository. Every write needs `studentManage` of the signed-in user.
class StudentLifecycleRepository {
public:
    explicit StudentLifecycleRepository(StudentLifecycleServices services);

    // The stored state of the academic year as it is, or the fresh state of the year and school; an
    // academic year that is not the school's is "Academic year not found" (so for the other session steps).
    FailureOr<AcademicSessionState> getSessionState(const QString& schoolId, const QString& academicYearId);
    // Applies the action and writes the state; "open" and "set_current" also make it the school's only
    // current session, in the same write. An action the rules do not permit on the state (other than
    // those two) fails with "Action <action> is not allowed for this session", and so does a stored
    // state that cannot be read.
    FailureOr<AcademicSessionState> mutateSession(const QString& academicYearId, const QString& action,
                                                  const QString& schoolId);
    // Stored under its id, or a new one when it has none.
    FailureOr<TeacherAssignment> saveTeacherAssignment(const TeacherAssignment& assignment);
    // Merged into the student's extension with its unique code (its own, or the one formed for it).
    FailureOr<StudentProfileExtension> saveProfileExtension(const StudentProfileExtension& extension);
    // Records the student's departure ("transfer", "withdrawal", "migration" or another type, kept as
    // given): the student made inactive and archived through the student repository (its failure is the
    // result, with nothing else written), then the transfer record with the school's next certificate
    // number for the student this month ("TC-202603-9XYZ81", then "-2", "-3", ...), its history and
    // extension; last the archived student is given the certificate's number. The record takes effect on
    // `leavingDate` when given, else now.
    FailureOr<TransferRecord> transferOrWithdraw(const std::optional<QString>& destinationSchool, const QString& reason,
                                                 const Student& student, const QString& type,
                                                 const std::optional<QDate>& leavingDate = std::nullopt);
    // Moves the students, one after the other in the order given, into the targets; one that cannot be
    // read or changed, or is inactive or archived, goes to the failed list, and so does one that already
    // stands in the target academic year, with its refusal. The target year must be the school's.
    FailureOr<PromotionResult> promoteStudents(const QString& reason, const QString& schoolId,
                                               const QStringList& studentIds, const QString& targetAcademicYearId,
                                               const QString& targetClassId, const QString& targetSectionId);
    // The same promotion a student per step, for a caller on the event loop that takes one step a turn;
    // its last step records the run. The refusals of the targets come at once; the repository must
    // outlive the steps.
    class PromotionSteps;
    FailureOr<std::shared_ptr<PromotionSteps>>
    beginPromotion(const QString& reason, const QString& schoolId, const QStringList& studentIds,
                   const QString& targetAcademicYearId, const QString& targetClassId, const QString& targetSectionId);

    // Records one step of an admission that its caller has carried out: the history entry (the acting
    // user's school, the status before the step, the step's name and note) and then the audit record.
    // Needs `admissionsManage` as well; a failed history write is the result.
    FailureOr<void> recordAdmissionStep(const QString& admissionId, const QString& fromStatus, const QString& step,
                                        const QString& note, const QString& auditAction, const QString& auditDetails);

private:
    struct ActingUser {
        QString role;
        QString schoolId;
        QString uid;
    };

    std::optional<AppUser> currentUser() const;
    std::optional<ActingUser> actingUser() const;
    FailureOr<void> mayChange() const;
    FailureOr<void> yearOfSchool(const QString& schoolId, const QString& academicYearId) const;
    QString performer() const;
    QDateTime now() const { return services_.clock->now(); }
    QString newId() const;

    FailureOr<QString> reserveTcNumber(const QString& schoolId, const QString& studentId);
    FailureOr<StudentProfileExtension> writeExtension(const StudentProfileExtension& extension);
    FailureOr<void> writeHistory(const StudentStatusHistory& history);
    void copyLocally(const QString& rowId, const QString& schoolId, const Json& payload);
    void audit(const QString& action, const QString& details) const;

    StudentLifecycleServices services_;
    StudentLifecycleEngine engine_;
};

// A promotion under way: each step moves the next student (or, after the last, records the run).
class StudentLifecycleRepository::PromotionSteps {
public:
    struct Targets {
        QString academicYearId;
        QString classId;
        QString sectionId;
    };

    PromotionSteps(StudentLifecycleRepository& repository, QString reason, QString schoolId, QStringList studentIds,
                   Targets targets);

    // One student, or the run's record; true once the promotion is over, done or failed.
    bool step();
    // Once over: the run, or why it stopped (the students moved before stay moved).
    FailureOr<PromotionResult> result() const;

private:
    void promote(const QString& id);
    void record();

    StudentLifecycleRepository& repository_;
    QString reason_;
    QString schoolId_;
    QStringList studentIds_;
    Targets targets_;
    std::optional<QString> actingUid_;
    QString performedBy_;
    PromotionResult result_;
    qsizetype next_ = 0;
    bool over_ = false;
    std::optional<Failure> failure_;
};

} // namespace morvik
