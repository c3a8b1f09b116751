/*
 * Supplies the form with the students of the school in effect and turns a chosen one into the data
 * a certificate needs. The constructor reads the list once and ends with either students or a
 * problem text; items(), idMatching() and certificateStudent() then work on that stored list.
 * Class and section names are looked up only when a student is converted, not for the whole list.
 * The transfer request uses the same conversion, so both ways to a certificate describe a student
 * alike.
 */
#include "app/features/certificates/presentation/widgets/certificate_students.h"

#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"

#include <algorithm>

namespace morvik {

namespace {

// An absent repository, an empty id and a failed lookup all give an empty name, so a missing class
// does not stop the certificate.
QString certificateClassName(ProviderContainer& container, const QString& classId) {
    const std::shared_ptr<ClassRepository> classes = container.read(classRepositoryProvider);
    if (!classes || classId.isEmpty()) return {};
    const FailureOr<ClassEntity> found = classes->getClassById(classId);
    return found ? found->name : QString();
}

QString certificateSectionName(ProviderContainer& container, const QString& sectionId) {
    const std::shared_ptr<SectionRepository> sections = container.read(sectionRepositoryProvider);
    if (!sections || sectionId.isEmpty()) return {};
    const FailureOr<Section> found = sections->getSectionById(sectionId);
    return found ? found->name : QString();
}

} // namespace

CertificateStudents::CertificateStudents(ProviderContainer& container) : container_(container) {
    const std::shared_ptr<StudentRepository> repository = container.read(studentRepositoryProvider);
    StudentQueryParams params;
    params.schoolId = container.read(effectiveSchoolIdProvider);
    params.active = true;
    params.sortBy = QStringLiteral("name");
    // A missing repository is turned into a failure of the same type as a failed read, so both
    // take the one error branch below.
    FailureOr<std::vector<Student>> read =
        repository ? everyStudent(*repository, params) : FailureOr<std::vector<Student>>(documentDatabaseUnavailable());
    // Exactly one branch runs: a failure and an empty list set the problem and leave the students
    // empty, and a filled list leaves the problem unset.
    if (!read)
        problem_ = read.failure().message;
    else if (read->empty())
        problem_ = QStringLiteral("No students found.");
    else
        students_ = std::move(*read);
}

std::vector<DropdownItem<QString>> CertificateStudents::items() const {
    std::vector<DropdownItem<QString>> items;
    // The id is the value and the text is for reading, such as "Asha Rao (A-17)"; the admission
    // number tells students of the same name apart.
    for (const Student& each : students_)
        items.push_back({each.id, each.fullName() + QStringLiteral(" (") + each.admissionNumber + QLatin1Char(')')});
    return items;
}

// Compares whole values without regard to case or outer blanks: " a-17 " finds "A-17", while "A-1"
// does not. Both keys of a student are tried before the next student, so the first in the list
// wins. The stored id is returned, not the typed text, because certificateStudent() compares ids
// exactly.
std::optional<QString> CertificateStudents::idMatching(const QString& text) const {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    for (const Student& each : students_)
        if (each.admissionNumber.compare(wanted, Qt::CaseInsensitive) == 0 ||
            each.id.compare(wanted, Qt::CaseInsensitive) == 0)
            return each.id;
    return std::nullopt;
}

std::optional<CertificateStudent> CertificateStudents::certificateStudent(const QString& id) const {
    const auto found =
        std::find_if(students_.begin(), students_.end(), [&id](const Student& each) { return each.id == id; });
    if (found == students_.end()) return std::nullopt;
    return certificateStudentOf(container_, *found);
}

// simplified() also joins runs of blanks inside the name. An invalid birth date becomes an empty
// text; a valid one reads like "05-Mar-2010".
CertificateStudent certificateStudentOf(ProviderContainer& container, const Student& student) {
    const QDate born = student.dateOfBirth.dateTime.date();
    return CertificateStudent{.name = student.fullName().simplified(),
                              .admissionNumber = student.admissionNumber,
                              .gender = student.gender,
                              .fatherName = student.fatherName,
                              .motherName = student.motherName,
                              .className = certificateClassName(container, student.classId),
                              .sectionName = certificateSectionName(container, student.sectionId),
                              .dateOfBirth = born.isValid() ? born.toString(QStringLiteral("dd-MMM-yyyy")) : QString()};
}

// Fills the request from a recorded transfer instead of the form, including the certificate
// number, which the form does not set. The keys must equal the labels of
// certificateTypeFieldLabels(). An invalid date or a blank reason leaves its key out, whereas the
// form stores an empty text.
CertificateRequest transferCertificateRequest(ProviderContainer& container, const TransferCertificateOffer& offer) {
    CertificateRequest request{.type = CertificateType::transfer,
                               .student = certificateStudentOf(container, offer.student),
                               .number = offer.transfer.tcNumber};
    const QDate leaving = offer.transfer.effectiveDate.date();
    if (leaving.isValid())
        request.fields.emplace(QStringLiteral("Leaving Date"), leaving.toString(QStringLiteral("dd-MMM-yyyy")));
    if (!offer.transfer.reason.trimmed().isEmpty())
        request.fields.emplace(QStringLiteral("Reason for Leaving"), offer.transfer.reason.trimmed());
    return request;
}

} // namespace morvik
