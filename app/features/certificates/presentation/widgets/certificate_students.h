#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/features/certificates/domain/certificate_request.h"
#include "app/features/students/domain/student.h"
#include "app/features/students/domain/transfer_certificate_offer.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

class ProviderContainer;

// The school's active students a certificate can be made for, by name, read once when the form opens.
class CertificateStudents {
public:
    explicit CertificateStudents(ProviderContainer& container);

    // One entry per student: their id, and their name with the admission number in brackets.
    std::vector<DropdownItem<QString>> items() const;
    // Why there is nobody to choose: the read's failure or "No students found."; empty when there are students.
    const QString& problem() const { return problem_; }
    // The id of the student whose admission number or id is `text` (trimmed, letter case ignored).
    std::optional<QString> idMatching(const QString& text) const;
    // The student of `id` as the certificate names them, their class and section as the school's structure
    // names them; none when `id` is not one of the school's students.
    std::optional<CertificateStudent> certificateStudent(const QString& id) const;

private:
    ProviderContainer& container_;
    std::vector<Student> students_;
    QString problem_;
};

// `student` as a certificate names them, their class and section as the school's structure names them.
CertificateStudent certificateStudentOf(ProviderContainer& container, const Student& student);

// The filled transfer certificate of a recorded transfer: the student as they stood before leaving, the
// transfer's TC number as its number, the leaving date and the reason.
CertificateRequest transferCertificateRequest(ProviderContainer& container, const TransferCertificateOffer& offer);

} // namespace morvik
