#include "app/core/presentation/forms/numeric_field.h"

#include "app/core/forms/input_formatter_service.h"
#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/forms/field_bindings.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

FieldValidator digitsRule(const QString& label, bool required) {
    return [label, required](const QString& text) { return ValidationEngine::numeric(text, label, required); };
}

MorvikTextFieldOptions textFieldOptions(NumericFieldOptions& options) {
    return {.label = options.required ? options.label + QStringLiteral(" *") : options.label,
            .validator = options.validator ? std::move(options.validator) : digitsRule(options.label, options.required),
            .inputHints = Qt::ImhDigitsOnly,
            .onChanged = std::move(options.onChanged)};
}

} // namespace

NumericField::NumericField(NumericFieldOptions options, QWidget* parent)
    : QWidget(parent), field_(new MorvikTextField(textFieldOptions(options), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    installInputFilters(field_->lineEdit(), InputFormatterService::numeric(options.maxLength));
    if (options.controller) bindTextController(field_->lineEdit(), options.controller);
}

} // namespace morvik
