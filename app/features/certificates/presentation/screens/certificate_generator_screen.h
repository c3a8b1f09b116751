#pragma once

#include "app/features/certificates/domain/certificate_type.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class MorvikTextField;
class ProviderContainer;

// The form of one certificate type, at most 500 logical pixels wide: the student's admission number or
// id, the remarks and the fields of the type, then "Preview & Print". Nothing is required, checked or
// looked up, and nothing typed reaches the preview, which shows the type's sample.
class CertificateGeneratorScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int formMaxWidth = 500;

    CertificateGeneratorScreen(ProviderContainer& container, CertificateType type, QWidget* parent = nullptr);

    CertificateType type() const { return type_; }
    // Every text field of the form, from the top.
    const std::vector<MorvikTextField*>& fields() const { return fields_; }

private:
    CertificateType type_;
    std::vector<MorvikTextField*> fields_;
};

// The labels of the one-line fields that `type` adds to the form, in their order.
std::vector<QString> certificateTypeFieldLabels(CertificateType type);

} // namespace morvik
