/*
 * Stores the admissions of the school in effect and turns an approved one into a student. Writes
 * first pass the permission and school check, then run in a transaction: creation draws its number
 * from a counter document for the school, while updates and approval share one routine that checks
 * the stored admission before it lets their own writes run. Refusals found inside a transaction
 * are kept beside it, because the transaction itself can only report a platform error. Approval
 * reads the class, section and student before writing, so the admission and its student are stored
 * together or not at all.
 */
#include "app/features/admissions/data/admission_repository_impl.h"

#include "app/features/admissions/data/admission_dto.h"
#include "app/features/admissions/domain/admission_workflow.h"
#include "app/features/school_structure/data/structure_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/admissions/data/admission_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/students/data/student_collections.h"

#include <algorithm>

namespace morvik {

namespace {

// The admission's own document form has no school, so this field is added separately when an
// admission is created or updated.
const QString schoolIdField = QStringLiteral("schoolId");
const QString lastNumberField = QStringLiteral("lastNumber");

// Admissions are the school's own, and every write needs a school in effect. The repository writes the
// documents itself (numbers and approvals are transactions); the register scopes and checks them.
CloudRegisterForm<Admission> admissionRegisterForm() {
    return {.rules = {.collection = collections::admissions,
                      .notFound = GenericFailure(QStringLiteral("Admission not found")),
                      .writers = {AppPermission::admissionsManage},
                      .byIdSchoolCheck = ByIdSchoolCheck::sameAsLists,
                      .archivable = false},
            .fromDocument = admissionFromDocument,
            .toDocument = admissionToDocument};
}

// A refusal found inside a transaction: it ends the transaction, and the step answers with the failure.
PlatformError admissionRefusal(std::optional<Failure>& refusal, Failure failure) {
    // The failure is moved into `refusal` first, so the message must be read from there and not
    // from `failure`.
    refusal = std::move(failure);
    return PlatformError(errorCodes::failedPrecondition, refusal->message);
}

// The student an approved admission becomes, in the chosen class and section and the class's academic
// year. What the admission does not say (the rest of the address) stays empty for the student form to ask.
Student studentOf(const Admission& a, const ClassEntity& inClass, const QString& sectionId, const QString& schoolId,
                  const QDateTime& now) {
    Student s;
    // The shared id is what approval relies on to notice that the student already exists.
    s.id = a.id;
    s.admissionNumber = a.admissionNumber;
    s.firstName = a.firstName;
    s.lastName = a.lastName;
    s.gender = a.gender;
    s.dateOfBirth = a.dateOfBirth;
    s.bloodGroup = a.bloodGroup;
    s.category = a.category;
    s.religion = a.religion;
    s.aadhaarNumber = a.aadhaarNumber;
    s.fatherName = a.fatherName;
    s.motherName = a.motherName;
    s.guardianName = a.guardianName;
    s.mobile = a.mobile;
    s.email = a.email;
    s.address = a.address;
    s.schoolId = schoolId;
    // Taken from the chosen class, not from the academic session written on the admission.
    s.academicYearId = inClass.academicYearId;
    s.classId = inClass.id;
    s.sectionId = sectionId;
    // The admission date and both timestamps use the one moment passed in, so they agree exactly.
    s.admissionDate = PreciseDateTime(now);
    s.createdAt = PreciseDateTime(now);
    s.updatedAt = PreciseDateTime(now);
    s.transportEnabled = false;
    s.hostelEnabled = false;
    s.active = true;
    s.archived = false;
    return s;
}

} // namespace

// `database` is copied into `database_` and moved into `admissions_`. Members are initialised in
// the order of their declaration, so `database_` has to be declared ahead of `admissions_`. The
// clock is not owned and must outlive the repository.
AdmissionRepositoryImpl::AdmissionRepositoryImpl(DocumentDatabase database, RegisterAccessSources access,
                                                 const Clock& clock)
    : database_(database), admissions_(std::move(database), std::move(access), admissionRegisterForm()),
      clock_(&clock) {}

CollectionReference AdmissionRepositoryImpl::admissions() const {
    return admissions_.documents().collection();
}

FailureOr<QString> AdmissionRepositoryImpl::writingSchool() const {
    // Permission is settled before the school is looked up, so a user who may not write gets that
    // refusal even when no school is in effect.
    if (auto allowed = admissions_.documents().mayWrite(); !allowed) return allowed.failure();
    return admissions_.documents().schoolOfNewRecord();
}

FailureOr<std::vector<Admission>> AdmissionRepositoryImpl::getAdmissions() {
    return admissions_.list();
}

FailureOr<Admission> AdmissionRepositoryImpl::createAdmission(const Admission& admission) {
    const FailureOr<QString> school = writingSchool();
    if (!school) return school.failure();
    // One counter document for each school, with the school's id as its own, so schools number
    // independently.
    const DocumentReference counter = database_.collection(collections::admissionNumbers).doc(*school);
    // The transaction fills in this copy's id and numbers, and the same copy is returned once it
    // has committed.
    Admission stored = admission;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        stored.id = DocumentDatabase::newAutomaticId();
        const DocumentReference document = admissions().doc(stored.id);
        // Both reads and their checks come before the first set, so each early return leaves with
        // nothing written.
        auto last = transaction.get(counter);
        if (!last) return last.error();
        auto existing = transaction.get(document);
        if (!existing) return existing.error();
        if (existing->exists())
            return PlatformError(errorCodes::alreadyExists, QStringLiteral("Document %1 exists").arg(document.path()));
        // The clock's millisecond, or the one after the school's last number while that is taken.
        const DocumentValue lastValue = last->get(lastNumberField);
        // A school without a counter, or with one that holds no integer, starts from 0, and the
        // clock then decides the number.
        const qint64 taken = lastValue.isInteger() ? lastValue.toInteger() : 0;
        // With a last number of 5000, a clock at 4200 gives 5001 and a clock at 9000 gives 9000.
        // The numbers of a school therefore keep rising even if the clock steps back.
        const qint64 number = std::max(clock_->now().toMSecsSinceEpoch(), taken + 1);
        stored.admissionNumber = QStringLiteral("ADM-%1").arg(number);
        stored.enquiryNumber = QStringLiteral("ENQ-%1").arg(number);
        // The counter moves in the same transaction as the admission is stored, so a number is not
        // used up by a creation that fails.
        transaction.set(counter, DocumentMap{{schoolIdField, *school}, {lastNumberField, number}});
        DocumentMap data = admissionToDocument(stored);
        data.set(schoolIdField, *school);
        transaction.set(document, data);
        return {};
    });
    if (!committed) return failureOf(committed.error());
    return stored;
}

// Checks that the stored admission may move to `to`, then runs the caller's `writes` in the same
// transaction, so the status checked is the one the writes replace.
FailureOr<void> AdmissionRepositoryImpl::decide(const Admission& admission, AdmissionStatus to,
                                                const AdmissionWrites& writes) {
    const DocumentReference document = admissions().doc(admission.id);
    std::optional<Failure> refusal;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        // Clears what an earlier run of the callback may have left, so that only the last run
        // decides the answer.
        refusal.reset();
        auto stored = transaction.get(document);
        if (!stored) return stored.error();
        if (stored->exists()) {
            // An admission of another school is answered as not found, which does not reveal that
            // it exists.
            if (!admissions_.documents().ofSchoolInEffect(*stored))
                return admissionRefusal(refusal, admissions_.documents().rules().notFound);
            const FailureOr<Admission> current = admissionFromDocument(*stored);
            if (!current) return admissionRefusal(refusal, current.failure());
            // The move is judged from the stored status, not from the caller's copy, which may be
            // out of date.
            if (auto allowed = admissionMayMove(current->status, to); !allowed)
                return admissionRefusal(refusal, allowed.failure());
        }
        // When no document is stored, the checks above are skipped and the outcome rests on the
        // writes.
        return writes(transaction, document);
    });
    // A refusal also makes the transaction fail, so it is looked at first: it holds the original
    // failure, while the platform error carries only its message.
    if (refusal) return *refusal;
    if (!committed) return failureOf(committed.error());
    return {};
}

FailureOr<void> AdmissionRepositoryImpl::updateAdmission(const Admission& admission) {
    const FailureOr<QString> school = writingSchool();
    if (!school) return school.failure();
    DocumentMap data = admissionToDocument(admission);
    data.set(schoolIdField, *school);
    // The status in the argument is the target. If pending is stored and the argument says
    // cancelled, the move from pending to cancelled must be allowed. An edit that keeps the status
    // is put to the same check, as a move from that status to itself.
    return decide(admission, admission.status, [&](Transaction& transaction, const DocumentReference& document) {
        transaction.update(document, data);
        return PlatformResult<void>();
    });
}

FailureOr<QString> AdmissionRepositoryImpl::approveAdmissionAndCreateStudent(const Admission& admission,
                                                                             const AdmissionPlacement& placement) {
    const FailureOr<QString> school = writingSchool();
    if (!school) return school.failure();
    // Refused before the transaction starts, as both ids are used below to address documents.
    if (placement.classId.isEmpty() || placement.sectionId.isEmpty())
        return GenericFailure(QStringLiteral("Choose the class and section of the new student"));
    // Kept apart from the refusal inside `decide`, which does not see this one and would return
    // only the failure made from the platform error.
    std::optional<Failure> refusal;
    const auto decided =
        decide(admission, AdmissionStatus::approved,
               [&](Transaction& transaction, const DocumentReference& document) -> PlatformResult<void> {
                   refusal.reset();
                   // The class and section are read in the transaction too, so the student is
                   // placed by what they hold at that point.
                   const FailureOr<ClassEntity> inClass = placementClass(transaction, placement, *school);
                   if (!inClass) return admissionRefusal(refusal, inClass.failure());
                   // The student's id is the admission's: a second approval finds it taken, whatever else raced.
                   const DocumentReference studentDocument =
                       database_.collection(collections::students).doc(admission.id);
                   auto existing = transaction.get(studentDocument);
                   if (!existing) return existing.error();
                   if (existing->exists())
                       return admissionRefusal(refusal, ServerFailure(QStringLiteral("Admission already approved")));
                   const QDateTime now = clock_->now();
                   // The fields written come from the caller's admission; the stored one is used
                   // only for the checks in `decide`.
                   Admission approved = admission;
                   approved.status = AdmissionStatus::approved;
                   approved.updatedAt = PreciseDateTime(now);
                   const Student student = studentOf(admission, *inClass, placement.sectionId, *school, now);
                   transaction.update(document, admissionToDocument(approved));
                   transaction.set(studentDocument, documentMapFromJson(studentToJson(student)));
                   return {};
               });
    // Must come before `decided`, which has failed as well in this case but with the converted
    // failure.
    if (refusal) return *refusal;
    if (!decided) return decided.failure();
    // The student was stored under the admission's id, so this is the student's id.
    return admission.id;
}

// Reads the class and section through the transaction and gives the class only if it belongs to
// `school` and the section belongs to it. It only reads, so it can run ahead of the approval's
// writes.
FailureOr<ClassEntity> AdmissionRepositoryImpl::placementClass(Transaction& transaction,
                                                               const AdmissionPlacement& placement,
                                                               const QString& school) const {
    // One answer for a class that is missing, refused or another school's, so the caller cannot
    // tell these apart.
    const Failure classNotFound = GenericFailure(QStringLiteral("Class not found"));
    auto classRead = transaction.get(database_.collection(collections::classes).doc(placement.classId));
    // The rules refuse another school's class: for this school it does not exist.
    if (!classRead && classRead.error().code() == errorCodes::permissionDenied) return classNotFound;
    if (!classRead) return failureOf(classRead.error());
    if (!classRead->exists()) return classNotFound;
    const FailureOr<ClassEntity> inClass = classFromDocument(classRead->id(), classRead->data());
    // A class document that cannot be read keeps its own failure instead of passing as not found.
    if (!inClass) return inClass.failure();
    if (inClass->schoolId != school) return classNotFound;
    auto sectionRead = transaction.get(database_.collection(collections::sections).doc(placement.sectionId));
    if (!sectionRead && sectionRead.error().code() == errorCodes::permissionDenied)
        return GenericFailure(QStringLiteral("Section not found"));
    if (!sectionRead) return failureOf(sectionRead.error());
    const FailureOr<Section> section = sectionRead->exists()
                                           ? sectionFromDocument(sectionRead->id(), sectionRead->data())
                                           : FailureOr<Section>(GenericFailure(QStringLiteral("Section not found")));
    if (!section) return section.failure();
    // Both may exist and still not match: section S of class B is refused when class A was chosen.
    if (section->classId != inClass->id) return GenericFailure(QStringLiteral("Section not found"));
    return inClass;
}

} // namespace morvik
