/*
 * Lays out the form for one certificate type and turns what it holds into a request for the
 * preview. The constructor loads the students once, then adds the fields from top to bottom; the
 * search field merely selects an entry of the student dropdown, which alone decides whose
 * certificate is made. The button runs preview(), which takes the values from request() and pushes
 * them along to the preview path. request() finds the text fields by their position in fields_, so
 * the constructor's order and request() must change together.
 */
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/certificates/presentation/certificate_paths.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// The labels do double duty: the form shows them, and request() uses them as keys of the request's
// fields. transferCertificateRequest() writes "Leaving Date" and "Reason for Leaving" under the
// same spelling, so a label reworded here must be reworded there too.
std::vector<QString> certificateTypeFieldLabels(CertificateType type) {
    switch (type) {
    case CertificateType::transfer:
        return {QStringLiteral("Leaving Date"), QStringLiteral("Reason for Leaving"), QStringLiteral("Conduct")};
    case CertificateType::bonafide:
        return {QStringLiteral("Purpose")};
    case CertificateType::character:
        return {QStringLiteral("Conduct & Behaviour")};
    case CertificateType::study:
        return {};
    case CertificateType::fee:
        return {QStringLiteral("Fee Paid")};
    case CertificateType::income:
        return {QStringLiteral("Annual Income")};
    case CertificateType::migration:
        return {QStringLiteral("Board / University")};
    }
    // Reached only by a value that is none of the cases above. As the switch has no default, a
    // compiler can warn when a new type lacks its case.
    return {};
}

CertificateGeneratorScreen::CertificateGeneratorScreen(ProviderContainer& container, CertificateType type,
                                                       QWidget* parent)
    : QWidget(parent), container_(container), type_(type), students_(container) {
    setObjectName(QStringLiteral("certificateGeneratorScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // A field joins fields_ in the order of its addField call: 0 is the search, 1 the remarks, and
    // the type's own follow from 2.
    const auto addField = [this, column](MorvikTextFieldOptions options) {
        auto* field = new MorvikTextField(std::move(options));
        field->setAccessibleName(field->label());
        fields_.push_back(field);
        column->addWidget(field);
    };
    column->addWidget(sectionHeading(QStringLiteral("Search Student"), 18));
    addField({.label = QStringLiteral("Admission Number or Student ID"),
              .prefixIcon = QStringLiteral("search"),
              .onChanged = [this](const QString& text) {
                  // A half-typed or unknown number leaves the earlier choice in place. student_ is
                  // read when the text changes, not when the callback is made, so the dropdown can
                  // be created further down.
                  if (const std::optional<QString> id = students_.idMatching(text)) student_->setValue(id);
              }});
    student_ = new AppDropdownField<QString>({.label = QStringLiteral("Student"), .items = students_.items()});
    student_->setAccessibleName(student_->label());
    column->addWidget(student_);
    if (!students_.problem().isEmpty()) column->addWidget(new QLabel(students_.problem()));
    addField({.label = QStringLiteral("Remarks"), .maxLines = 3});
    if (type == CertificateType::transfer)
        column->addWidget(sectionHeading(QStringLiteral("Transfer Certificate Details"), 16));
    for (const QString& label : certificateTypeFieldLabels(type))
        addField({.label = label});
    column->addSpacing(8);
    // The doubled ampersand is how Qt button texts show a single one; alone it would mark a
    // shortcut key.
    column->addWidget(new IconPushButton(ButtonKind::filled, QStringLiteral("print"),
                                         QStringLiteral("Preview && Print"), [this] { preview(); }));

    auto* card = new MorvikCard(form);
    card->setMaximumWidth(formMaxWidth);
    scaffold->column()->addLayout(makeCentredRow(card));
    scaffold->column()->addStretch(1);
}

// Gives nothing both when no student is chosen and when the chosen id is not in the loaded list.
std::optional<CertificateRequest> CertificateGeneratorScreen::request() const {
    const std::optional<QString> id = student_->value();
    const std::optional<CertificateStudent> student = id ? students_.certificateStudent(*id) : std::nullopt;
    if (!student) return std::nullopt;
    CertificateRequest request{.type = type_, .student = *student, .remarks = fields_[1]->text()};
    // For a transfer certificate i runs from 2 to 4: leaving date, reason, conduct. A field left
    // blank is still stored, with an empty text.
    for (std::size_t i = 2; i < fields_.size(); ++i)
        request.fields[fields_[i]->label()] = fields_[i]->text();
    return request;
}

void CertificateGeneratorScreen::preview() {
    std::optional<CertificateRequest> filled = request();
    if (!filled) return showSnackBar(*this, QStringLiteral("Choose the student first."));
    container_.read(appRouterProvider)->push(CertificatePaths::preview, std::move(*filled));
}

} // namespace morvik
