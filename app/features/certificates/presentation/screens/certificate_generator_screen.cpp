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
    return {};
}

CertificateGeneratorScreen::CertificateGeneratorScreen(ProviderContainer& container, CertificateType type,
                                                       QWidget* parent)
    : QWidget(parent), type_(type) {
    setObjectName(QStringLiteral("certificateGeneratorScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);

    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const auto addField = [this, column](MorvikTextFieldOptions options) {
        auto* field = new MorvikTextField(std::move(options));
        field->setAccessibleName(field->label());
        fields_.push_back(field);
        column->addWidget(field);
    };
    column->addWidget(sectionHeading(QStringLiteral("Search Student"), 18));
    addField({.label = QStringLiteral("Admission Number or Student ID"), .prefixIcon = QStringLiteral("search")});
    addField({.label = QStringLiteral("Remarks"), .maxLines = 3});
    if (type == CertificateType::transfer)
        column->addWidget(sectionHeading(QStringLiteral("Transfer Certificate Details"), 16));
    for (const QString& label : certificateTypeFieldLabels(type))
        addField({.label = label});
    column->addSpacing(8);
    column->addWidget(new IconPushButton(
        ButtonKind::filled, QStringLiteral("print"), QStringLiteral("Preview && Print"),
        [&container, type] { container.read(appRouterProvider)->push(CertificatePaths::preview, type); }));

    auto* card = new MorvikCard(form);
    card->setMaximumWidth(formMaxWidth);
    scaffold->column()->addLayout(makeCentredRow(card));
    scaffold->column()->addStretch(1);
}

} // namespace morvik
