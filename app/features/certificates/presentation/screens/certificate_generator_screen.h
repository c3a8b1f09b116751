#pragma once

#include "app/features/certificates/domain/certificate_request.h"
#include "app/features/certificates/presentation/widgets/certificate_students.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace morvik {

class MorvikTextField;
class ProviderContainer;

// The form of one certificate type, at most 500 logical pixels wide: the student, chosen from the school's
// active students or found by the admission number or id typed above them, the remarks and the fields of
// the type, then "Preview & Print", which opens the certificate of the chosen student with what was typed.
// Without a chosen student it says so and stays.
class CertificateGeneratorScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int formMaxWidth = 500;

    CertificateGeneratorScreen(ProviderContainer& container, CertificateType type, QWidget* parent = nullptr);

    CertificateType type() const { return type_; }
    // Every text field of the form, from the top.
    const std::vector<MorvikTextField*>& fields() const { return fields_; }
    AppDropdownField<QString>* studentField() const { return student_; }
    // What the form holds now, for the preview; none without a chosen student.
    std::optional<CertificateRequest> request() const;

private:
    void preview();

    ProviderContainer& container_;
    CertificateType type_;
    CertificateStudents students_;
    std::vector<MorvikTextField*> fields_;
    AppDropdownField<QString>* student_;
};

// The labels of the one-line fields that `type` adds to the form, in their order.
std::vector<QString> certificateTypeFieldLabels(CertificateType type);

} // namespace morvik
