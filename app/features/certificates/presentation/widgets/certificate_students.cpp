#include "app/features/certificates/presentation/widgets/certificate_students.h"

#include "app/core/session/session_providers.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/students/domain/every_student.h"
#include "app/features/students/presentation/student_providers.h"

#include <algorithm>

namespace morvik {

namespace {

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
    FailureOr<std::vector<Student>> read =
        repository ? everyStudent(*repository, params) : FailureOr<std::vector<Student>>(documentDatabaseUnavailable());
    if (!read)
        problem_ = read.failure().message;
    else if (read->empty())
        problem_ = QStringLiteral("No students found.");
    else
        students_ = std::move(*read);
}

std::vector<DropdownItem<QString>> CertificateStudents::items() const {
    std::vector<DropdownItem<QString>> items;
    for (const Student& each : students_)
        items.push_back({each.id, each.fullName() + QStringLiteral(" (") + each.admissionNumber + QLatin1Char(')')});
    return items;
}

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
    const QDate born = found->dateOfBirth.dateTime.date();
    return CertificateStudent{.name = found->fullName().simplified(),
                              .admissionNumber = found->admissionNumber,
                              .gender = found->gender,
                              .fatherName = found->fatherName,
                              .motherName = found->motherName,
                              .className = certificateClassName(container_, found->classId),
                              .sectionName = certificateSectionName(container_, found->sectionId),
                              .dateOfBirth = born.isValid() ? born.toString(QStringLiteral("dd-MMM-yyyy")) : QString()};
}

} // namespace morvik
