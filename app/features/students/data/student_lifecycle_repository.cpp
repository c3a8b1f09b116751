/*
 * Changes the lifecycle of students and school years in the document database: session states,
 * teacher assignments, profile extensions, departures, admission steps and promotion runs. Public
 * changes first ask mayChange(), then let the engine apply or check the rules, write the records
 * and leave an audit entry. The private writers do not ask again, so they may be called only after
 * that check. A promotion is split into steps on an object that holds the run's state, so a caller
 * can advance it student by student. Local copies and audit entries are side records whose failure
 * is ignored.
 */
#include "app/features/students/data/student_lifecycle_repository.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/uuid.h"
#include "app/features/students/data/student_lifecycle_dto.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"

namespace morvik {

namespace {

const QString lifecycleModule = QStringLiteral("students");
const QString systemPerformer = QStringLiteral("system");
const QString schoolIdField = QStringLiteral("schoolId");
const QString isCurrentField = QStringLiteral("isCurrent");

// These two actions give the school a new current session, which also means taking the mark from
// the others.
bool makesCurrent(const QString& action) {
    return action == u"open" || action == u"set_current";
}

// Shared by the cases that must look alike to the caller: an empty id, a missing year and a year
// of another school.
Failure academicYearNotFound() {
    return ServerFailure(QStringLiteral("Academic year not found"));
}

} // namespace

// The engine is built on the clock already moved into services_, so services_ must be declared
// before engine_, and the clock must not be null.
StudentLifecycleRepository::StudentLifecycleRepository(StudentLifecycleServices services)
    : services_(std::move(services)), engine_(*services_.clock) {}

std::optional<AppUser> StudentLifecycleRepository::currentUser() const {
    return services_.access.signedInUser();
}

// The school chosen for the session comes before the user's own; with neither it is an empty text.
// Without a signed-in user there is no acting user at all.
std::optional<StudentLifecycleRepository::ActingUser> StudentLifecycleRepository::actingUser() const {
    const std::optional<AppUser> user = currentUser();
    if (!user) return std::nullopt;
    const std::optional<QString> effective = services_.access.school();
    return ActingUser{userRoleName(user->role), effective ? *effective : user->schoolId.value_or(QString()), user->uid};
}

FailureOr<void> StudentLifecycleRepository::mayChange() const {
    return requirePermission(currentUser(), AppPermission::studentManage);
}

// Records need a performer even without a signed-in user, and then name "system".
QString StudentLifecycleRepository::performer() const {
    const std::optional<ActingUser> acting = actingUser();
    return acting ? acting->uid : systemPerformer;
}

// A supplied generator takes precedence, which lets the caller decide the ids; otherwise each id
// is a random UUID.
QString StudentLifecycleRepository::newId() const {
    return services_.newId ? services_.newId() : newUuidV4();
}

// Without a signed-in user or an audit logger nothing is recorded, since an entry needs a role, a
// school and a user id.
void StudentLifecycleRepository::audit(const QString& action, const QString& details) const {
    const std::optional<ActingUser> acting = actingUser();
    if (!acting || !services_.audit) return;
    // The trail never fails the step it records.
    (void)services_.audit->log(action, details, lifecycleModule, acting->role, acting->schoolId, acting->uid);
}

// Call it after the document has been written, so that reports do not show a record the database
// refused. Without a local store it does nothing.
void StudentLifecycleRepository::copyLocally(const QString& rowId, const QString& schoolId, const Json& payload) {
    if (!services_.local) return;
    // The copy serves reports; the document database holds the record.
    (void)services_.local->put(LocalEntityType::studentLifecycle,
                               studentLifecycleLocalRow(rowId, schoolId, payload, now()));
}

FailureOr<void> StudentLifecycleRepository::yearOfSchool(const QString& schoolId, const QString& academicYearId) const {
    // Checked first, because an empty id names no document that could be fetched.
    if (academicYearId.isEmpty()) return academicYearNotFound();
    auto year = services_.database.collection(collections::academicYears).doc(academicYearId).get();
    // The rules keep another school's year from the caller: it is not found either.
    if (!year && year.error().code() == errorCodes::permissionDenied) return academicYearNotFound();
    if (!year) return failureOf(year.error());
    // A year that has no school stored does not match either and counts as not found.
    if (!year->exists() || year->get(schoolIdField) != DocumentValue(schoolId)) return academicYearNotFound();
    return {};
}

FailureOr<AcademicSessionState> StudentLifecycleRepository::getSessionState(const QString& schoolId,
                                                                            const QString& academicYearId) {
    // The year itself is checked first, so a fresh state is given only for a year that exists and
    // belongs to this school.
    if (auto ofSchool = yearOfSchool(schoolId, academicYearId); !ofSchool) return ofSchool.failure();
    auto snapshot = services_.database.collection(collections::academicSessionState).doc(academicYearId).get();
    if (!snapshot) return failureOf(snapshot.error());
    // A year nobody has acted on has no state document yet. That is no error: it starts from the
    // fresh state, and nothing is written here.
    if (!snapshot->exists()) return AcademicSessionState::fresh(academicYearId, schoolId);
    DocumentMap data = snapshot->data();
    // Gives academicSessionStateFromMap its fallback for a document that lacks academicYearId.
    data.set(QStringLiteral("id"), snapshot->id());
    return academicSessionStateFromMap(data);
}

FailureOr<AcademicSessionState> StudentLifecycleRepository::mutateSession(const QString& academicYearId,
                                                                          const QString& action,
                                                                          const QString& schoolId) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    // Going on from a fresh state would merge its flags and empty dates over the stored ones.
    const FailureOr<AcademicSessionState> current = getSessionState(schoolId, academicYearId);
    if (!current) return current.failure();
    // The two actions that make a session current skip the engine's check, so they also work on a
    // state where canMutateSession would refuse. Other actions need its consent.
    if (!makesCurrent(action) && !engine_.canMutateSession(*current, action))
        return ServerFailure(QStringLiteral("Action %1 is not allowed for this session").arg(action));

    AcademicSessionState next = engine_.applySessionAction(*current, action);
    const CollectionReference sessions = services_.database.collection(collections::academicSessionState);
    // One write: the school is never left without its current session.
    WriteBatch batch = services_.database.batch();
    if (makesCurrent(action)) {
        // The query runs before the commit and only fills the batch. If it fails, the function
        // returns with nothing written.
        auto others = sessions.whereEqualTo(schoolIdField, schoolId).whereEqualTo(isCurrentField, true).get();
        if (!others) return failureOf(others.error());
        for (const DocumentSnapshot& other : *others)
            if (other.id() != academicYearId)
                batch.set(other.reference(), DocumentMap{{isCurrentField, false}}, SetOptions::merged());
        // A current session cannot be closed at the same time, so opening a closed year also
        // clears that flag. This comes after applySessionAction and overrides what it set for
        // these two.
        next = next.copyWith({.isCurrent = true, .isClosed = false});
    }
    batch.set(sessions.doc(academicYearId), documentMapFromJson(academicSessionStateToMap(next)), SetOptions::merged());
    if (auto committed = batch.commit(); !committed) return failureOf(committed.error());
    // Logged only after the commit, for example as "session.open" with the year id as its details.
    audit(QStringLiteral("session.") + action, academicYearId);
    return next;
}

FailureOr<TeacherAssignment> StudentLifecycleRepository::saveTeacherAssignment(const TeacherAssignment& assignment) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    TeacherAssignment saved = assignment;
    // An empty id means a new assignment; a given id writes to that same document. The caller
    // learns the new id from the returned copy.
    if (saved.id.isEmpty()) saved.id = newId();
    const auto written = services_.database.collection(collections::teacherAssignments)
                             .doc(saved.id)
                             .set(documentMapFromJson(teacherAssignmentToMap(saved)));
    if (!written) return failureOf(written.error());
    audit(QStringLiteral("teacher.assign"),
          QStringLiteral("%1 %2 class=%3")
              .arg(academicRoleName(saved.role), saved.teacherId, saved.classId.value_or(QString())));
    return saved;
}

FailureOr<StudentProfileExtension>
StudentLifecycleRepository::writeExtension(const StudentProfileExtension& extension) {
    StudentProfileExtension saved = extension;
    // A code the caller supplies is kept; one is generated only when there is none, and the
    // returned copy carries it.
    if (!saved.uniqueStudentCode)
        saved.uniqueStudentCode = engine_.generateUniqueStudentCode(saved.studentId, saved.schoolId);
    const Json map = studentProfileExtensionToMap(saved);
    const auto written = services_.database.collection(collections::studentProfileExtensions)
                             .doc(saved.studentId)
                             .set(documentMapFromJson(map), SetOptions::merged());
    if (!written) return failureOf(written.error());
    // The prefix gives each student one row for the extension, apart from the history rows, which
    // use their own ids.
    copyLocally(QStringLiteral("profile_") + saved.studentId, saved.schoolId, map);
    return saved;
}

FailureOr<StudentProfileExtension>
StudentLifecycleRepository::saveProfileExtension(const StudentProfileExtension& extension) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    return writeExtension(extension);
}

// The document comes first and the local copy second; if the write fails, the failure is returned
// and no copy is made.
FailureOr<void> StudentLifecycleRepository::writeHistory(const StudentStatusHistory& history) {
    const Json map = studentStatusHistoryToMap(history);
    const auto written =
        services_.database.collection(collections::studentStatusHistory).doc(history.id).set(documentMapFromJson(map));
    if (!written) return failureOf(written.error());
    copyLocally(history.id, history.schoolId, map);
    return {};
}

// Certificate numbers are unique within a school because each base number has its own counter
// document there. The first departure gets the base itself, and later ones with the same base get
// a suffix.
FailureOr<QString> StudentLifecycleRepository::reserveTcNumber(const QString& schoolId, const QString& studentId) {
    const QString base = engine_.generateTcNumber(studentId);
    const DocumentReference counter =
        services_.database.collection(collections::transferCertificateNumbers).doc(schoolId + QLatin1Char('_') + base);
    QString number;
    // Reading and raising the counter in one transaction keeps two departures at the same moment
    // from getting the same number. The body may run again after a conflict, so it only assigns
    // number and the last run decides its value.
    const auto committed = services_.database.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        auto issued = transaction.get(counter);
        if (!issued) return issued.error();
        const DocumentValue count = issued->get(QStringLiteral("issued"));
        // A counter that does not exist yet, or holds no integer, counts as zero issued.
        const qint64 taken = count.isInteger() ? count.toInteger() : 0;
        // With 0 issued the number is the base and the counter becomes 1; with 1 issued it is the
        // base plus "-2" and the counter becomes 2.
        number = taken == 0 ? base : base + QStringLiteral("-%1").arg(taken + 1);
        transaction.set(counter, DocumentMap{{schoolIdField, schoolId}, {QStringLiteral("issued"), taken + 1}});
        return {};
    });
    if (!committed) return failureOf(committed.error());
    return number;
}

// Runs a departure as separate writes in a fixed order: student, certificate number, transfer,
// history, extension, and the student once more with the number. Apart from the extension, a
// failing write ends the departure and returns its failure; what was written before it stays.
FailureOr<TransferRecord>
StudentLifecycleRepository::transferOrWithdraw(const std::optional<QString>& destinationSchool, const QString& reason,
                                               const Student& student, const QString& type,
                                               const std::optional<QDate>& leavingDate) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    const QString performedBy = performer();
    // Every kind of departure deactivates and archives the student.
    Student departed = engine_.applyWithdraw(student);
    if (auto updated = services_.students->updateStudent(departed); !updated) return updated.failure();
    // The transfer record and the history both carry the number, so it must be reserved before
    // either is built.
    const FailureOr<QString> tcNumber = reserveTcNumber(student.schoolId, student.id);
    if (!tcNumber) return tcNumber.failure();

    // Only this exact text is a withdrawal; any other type is recorded as a transfer.
    const bool withdrawal = type == u"withdrawal";
    // A given date counts from its midnight in local time, so 31 March becomes 31 March 00:00.
    // Without one the departure takes effect now.
    const QDateTime effective = leavingDate ? QDateTime(*leavingDate, QTime(0, 0)) : now();
    // The values are matched by position, so their order must follow the fields of TransferRecord.
    TransferRecord transfer{newId(),   student.schoolId, student.id,        type,      reason,
                            effective, performedBy,      destinationSchool, *tcNumber, QStringLiteral("completed")};
    const auto written = services_.database.collection(collections::studentTransfers)
                             .doc(transfer.id)
                             .set(documentMapFromJson(transferRecordToMap(transfer)));
    if (!written) return failureOf(written.error());

    StudentStatusHistory history;
    history.id = newId();
    history.schoolId = student.schoolId;
    history.studentId = student.id;
    history.fromStatus = QStringLiteral("active");
    history.toStatus = withdrawal ? QStringLiteral("withdrawn") : QStringLiteral("transferred");
    history.eventType = withdrawal ? LifecycleEventType::withdrawal : LifecycleEventType::transfer;
    history.reason = reason;
    history.performedBy = performedBy;
    history.at = now();
    // Both keys are present for a withdrawal too; the destination is null when none was given.
    history.metadata = Json{{"tcNumber", toStd(*tcNumber)}, {"destination", textOrNull(destinationSchool)}};
    if (auto recorded = writeHistory(history); !recorded) return recorded.failure();

    StudentProfileExtension extension;
    extension.studentId = student.id;
    extension.schoolId = student.schoolId;
    extension.lifecycleStatus = withdrawal ? StudentLifecycleStatus::withdrawn : StudentLifecycleStatus::transferred;
    // The extension only repeats the status: its failure does not fail the departure.
    (void)writeExtension(extension);

    audit(QStringLiteral("student.") + type, student.id + QLatin1Char(' ') + *tcNumber);
    // The archived student shows the certificate they left with.
    departed.tcNumber = *tcNumber;
    if (auto numbered = services_.students->updateStudent(departed); !numbered) return numbered.failure();
    return transfer;
}

// Needs both the student and the admissions permission. The step becomes the entry's new status.
FailureOr<void> StudentLifecycleRepository::recordAdmissionStep(const QString& admissionId, const QString& fromStatus,
                                                                const QString& step, const QString& note,
                                                                const QString& auditAction,
                                                                const QString& auditDetails) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    if (auto allowed = requirePermission(currentUser(), AppPermission::admissionsManage); !allowed) return allowed;
    const std::optional<ActingUser> acting = actingUser();
    const AdmissionHistoryEntry entry{
        newId(), acting ? acting->schoolId : QString(), admissionId, fromStatus, step, note, performer(), now()};
    const auto written = services_.database.collection(collections::admissionHistory)
                             .doc(entry.id)
                             .set(documentMapFromJson(admissionHistoryEntryToMap(entry)));
    if (!written) return failureOf(written.error());
    audit(auditAction, auditDetails);
    return {};
}

FailureOr<PromotionResult> StudentLifecycleRepository::promoteStudents(const QString& reason, const QString& schoolId,
                                                                       const QStringList& studentIds,
                                                                       const QString& targetAcademicYearId,
                                                                       const QString& targetClassId,
                                                                       const QString& targetSectionId) {
    // Runs the same steps as a caller of beginPromotion would, but all at once. The loop ends
    // because each call either takes the next student or finishes the run: 3 students need 4
    // calls, an empty list needs 1.
    auto steps = beginPromotion(reason, schoolId, studentIds, targetAcademicYearId, targetClassId, targetSectionId);
    if (!steps) return steps.failure();
    while (!(*steps)->step()) {
    }
    return (*steps)->result();
}

FailureOr<std::shared_ptr<StudentLifecycleRepository::PromotionSteps>>
StudentLifecycleRepository::beginPromotion(const QString& reason, const QString& schoolId,
                                           const QStringList& studentIds, const QString& targetAcademicYearId,
                                           const QString& targetClassId, const QString& targetSectionId) {
    // The checks for the whole run are made here, before any student is touched; the steps
    // themselves do not ask for the permission again.
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (auto missing = engine_.validatePromotionTargets(targetAcademicYearId, targetClassId, targetSectionId))
        return ServerFailure(*missing);
    if (auto ofSchool = yearOfSchool(schoolId, targetAcademicYearId); !ofSchool) return ofSchool.failure();
    // A session that cannot be read counts as not locked.
    const auto target = getSessionState(schoolId, targetAcademicYearId);
    if (target && target->isLocked) return ServerFailure(QStringLiteral("Target academic session is locked"));
    // The steps work through this repository, so it must outlive them. Nothing has been written
    // yet when they are returned.
    return std::make_shared<PromotionSteps>(
        *this, reason, schoolId, studentIds,
        PromotionSteps::Targets{targetAcademicYearId, targetClassId, targetSectionId});
}

StudentLifecycleRepository::PromotionSteps::PromotionSteps(StudentLifecycleRepository& repository, QString reason,
                                                           QString schoolId, QStringList studentIds, Targets targets)
    : repository_(repository), reason_(std::move(reason)), schoolId_(std::move(schoolId)),
      studentIds_(std::move(studentIds)), targets_(std::move(targets)) {
    // The user is taken once, so all history entries of the run name the same performer. Without a
    // user these say "system", while actingUid_ stays empty and the run document holds null.
    const std::optional<ActingUser> acting = repository_.actingUser();
    if (acting) actingUid_ = acting->uid;
    performedBy_ = acting ? acting->uid : systemPerformer;
    // Joins the milliseconds since 1970 with the first six characters of a new id, for example
    // PROM-1700000000000-3f2b9c, so two runs in the same millisecond still differ.
    result_.runId =
        QStringLiteral("PROM-%1-%2").arg(repository_.now().toMSecsSinceEpoch()).arg(repository_.newId().left(6));
}

// Does one piece of work and tells whether the run is over. Each call takes one student; the call
// after the last student stores the run. Further calls change nothing and return true.
bool StudentLifecycleRepository::PromotionSteps::step() {
    if (over_) return true;
    if (next_ < studentIds_.size())
        promote(studentIds_.at(next_++));
    else
        record();
    return over_;
}

// A failure that ended the run hides the result. Before the run is over this gives the result so
// far.
FailureOr<PromotionResult> StudentLifecycleRepository::PromotionSteps::result() const {
    if (failure_) return *failure_;
    return result_;
}

void StudentLifecycleRepository::PromotionSteps::promote(const QString& id) {
    const FailureOr<Student> read = repository_.services_.students->getStudentById(id);
    // Students who cannot be read, are inactive or are archived are listed as failed, and the run
    // goes on with the next one.
    if (!read || !read->active || read->archived) {
        result_.failed << id;
        return;
    }
    // A second run into the same session would move the student again and record a second promotion.
    if (read->academicYearId == targets_.academicYearId) {
        // The id goes into both lists: failed feeds the run document, refused tells the caller
        // why. An id given twice ends here the second time, once its first move can be read back.
        result_.failed << id;
        result_.refused.push_back({id, QStringLiteral("Already in the target academic session")});
        return;
    }
    Student moved = *read;
    moved.academicYearId = targets_.academicYearId;
    moved.classId = targets_.classId;
    moved.sectionId = targets_.sectionId;
    moved.updatedAt = PreciseDateTime(repository_.now());
    // A refused update fails this student alone; no history or extension is written for them.
    if (!repository_.services_.students->updateStudent(moved)) {
        result_.failed << id;
        return;
    }
    result_.promoted << id;

    StudentStatusHistory history;
    history.id = repository_.newId();
    history.schoolId = schoolId_;
    history.studentId = id;
    // Holds because inactive and archived students were turned away above.
    history.fromStatus = QStringLiteral("active");
    history.toStatus = QStringLiteral("promoted");
    history.eventType = LifecycleEventType::promotion;
    history.reason = reason_;
    history.performedBy = performedBy_;
    history.at = repository_.now();
    // The old class comes from the student as read and not from the moved copy, which already has
    // the new one.
    history.metadata = Json{{"runId", toStd(result_.runId)},
                            {"fromClass", toStd(read->classId)},
                            {"toClass", toStd(targets_.classId)},
                            {"toSection", toStd(targets_.sectionId)},
                            {"toYear", toStd(targets_.academicYearId)}};
    // A promotion without its history entry ends the whole run: later students stay where they
    // are, record() is not reached, and result() returns this failure.
    if (auto written = repository_.writeHistory(history); !written) {
        failure_ = written.failure();
        over_ = true;
        return;
    }

    StudentProfileExtension extension;
    extension.studentId = id;
    extension.schoolId = schoolId_;
    extension.lifecycleStatus = StudentLifecycleStatus::promoted;
    // The extension only repeats the status: its failure does not fail the run.
    (void)repository_.writeExtension(extension);
}

// The last step of a run that was not cut short, also when each student failed or the list was
// empty.
void StudentLifecycleRepository::PromotionSteps::record() {
    // Set before the write, so the run ends even if storing it fails and a caller's loop cannot go
    // on forever.
    over_ = true;
    const DocumentMap run = promotionRunDocument(
        result_, schoolId_, {targets_.academicYearId, targets_.classId, targets_.sectionId}, reason_, actingUid_);
    const auto written =
        repository_.services_.database.collection(collections::studentPromotionRuns).doc(result_.runId).set(run);
    if (!written) {
        // The students already promoted keep their new class; the caller gets the failure in place
        // of the result, and no audit entry is made.
        failure_ = failureOf(written.error());
        return;
    }
    repository_.audit(QStringLiteral("student.promotion"), QStringLiteral("%1 promoted=%2 detained=%3")
                                                               .arg(result_.runId)
                                                               .arg(result_.promoted.size())
                                                               .arg(result_.detained.size()));
}

} // namespace morvik
