#include "app/features/admissions/data/admission_repository_impl.h"

#include "app/features/admissions/data/admission_dto.h"
#include "app/features/admissions/domain/admission_workflow.h"
#include "app/features/students/data/student_dto.h"
#include "morvik/platform/collection_names.h"

#include <algorithm>

namespace morvik {

namespace {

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

Failure admissionAlreadyDecided() {
    return ServerFailure(QStringLiteral("Admission already approved or cancelled"));
}

// The student an approved admission becomes. What the admission does not say (the academic year, class
// and section, the rest of the address) stays empty for the student form to ask.
Student studentOf(const Admission& a, const QString& id, const QString& schoolId, const QDateTime& now) {
    Student s;
    s.id = id;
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

AdmissionRepositoryImpl::AdmissionRepositoryImpl(DocumentDatabase database, RegisterAccessSources access,
                                                 const Clock& clock)
    : database_(database), admissions_(std::move(database), std::move(access), admissionRegisterForm()),
      clock_(&clock) {}

CollectionReference AdmissionRepositoryImpl::admissions() const {
    return admissions_.documents().collection();
}

FailureOr<QString> AdmissionRepositoryImpl::writingSchool() const {
    if (auto allowed = admissions_.documents().mayWrite(); !allowed) return allowed.failure();
    return admissions_.documents().schoolOfNewRecord();
}

FailureOr<std::vector<Admission>> AdmissionRepositoryImpl::getAdmissions() {
    return admissions_.list();
}

FailureOr<Admission> AdmissionRepositoryImpl::createAdmission(const Admission& admission) {
    const FailureOr<QString> school = writingSchool();
    if (!school) return school.failure();
    const DocumentReference counter = database_.collection(collections::admissionNumbers).doc(*school);
    Admission stored = admission;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        stored.id = DocumentDatabase::newAutomaticId();
        const DocumentReference document = admissions().doc(stored.id);
        auto last = transaction.get(counter);
        if (!last) return last.error();
        auto existing = transaction.get(document);
        if (!existing) return existing.error();
        if (existing->exists())
            return PlatformError(errorCodes::alreadyExists, QStringLiteral("Document %1 exists").arg(document.path()));
        // The clock's millisecond, or the one after the school's last number while that is taken.
        const DocumentValue lastValue = last->get(lastNumberField);
        const qint64 taken = lastValue.isInteger() ? lastValue.toInteger() : 0;
        const qint64 number = std::max(clock_->now().toMSecsSinceEpoch(), taken + 1);
        stored.admissionNumber = QStringLiteral("ADM-%1").arg(number);
        stored.enquiryNumber = QStringLiteral("ENQ-%1").arg(number);
        transaction.set(counter, DocumentMap{{schoolIdField, *school}, {lastNumberField, number}});
        DocumentMap data = admissionToDocument(stored);
        data.set(schoolIdField, *school);
        transaction.set(document, data);
        return {};
    });
    if (!committed) return failureOf(committed.error());
    return stored;
}

FailureOr<void> AdmissionRepositoryImpl::updateAdmission(const Admission& admission) {
    const FailureOr<QString> school = writingSchool();
    if (!school) return school.failure();
    // A missing one is left to the update, which fails with the database's own error.
    if (auto allowed = admissions_.documents().mayChange({admission.id}); !allowed) return allowed;
    const DocumentReference document = admissions().doc(admission.id);
    DocumentMap data = admissionToDocument(admission);
    data.set(schoolIdField, *school);
    return asFailureOr(document.update(data));
}

FailureOr<QString> AdmissionRepositoryImpl::approveAdmissionAndCreateStudent(const Admission& admission) {
    const FailureOr<QString> school = writingSchool();
    if (!school) return school.failure();
    const DocumentReference document = admissions().doc(admission.id);
    std::optional<Failure> refusal;
    QString studentId;
    const auto committed = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        refusal.reset();
        auto stored = transaction.get(document);
        if (!stored) return stored.error();
        // A missing admission is left to the update, which fails the commit with the database's error.
        if (stored->exists()) {
            if (!admissions_.documents().ofSchoolInEffect(*stored)) refusal = admissions_.documents().rules().notFound;
            const auto current = refusal ? FailureOr<Admission>(*refusal) : admissionFromDocument(*stored);
            if (!current)
                refusal = current.failure();
            else if (!admissionIsOpen(current->status))
                refusal = admissionAlreadyDecided();
            if (refusal) return PlatformError(errorCodes::failedPrecondition, refusal->message);
        }
        const QDateTime now = clock_->now();
        Admission approved = admission;
        approved.status = AdmissionStatus::approved;
        approved.updatedAt = PreciseDateTime(now);
        studentId = DocumentDatabase::newAutomaticId();
        const Student student = studentOf(admission, studentId, *school, now);
        transaction.update(document, admissionToDocument(approved));
        transaction.set(database_.collection(collections::students).doc(studentId),
                        documentMapFromJson(studentToJson(student)));
        return {};
    });
    if (refusal) return *refusal;
    if (!committed) return failureOf(committed.error());
    return studentId;
}

} // namespace morvik
