#include "app/core/presentation/forms/numeric_field.h"

#include "app/core/forms/input_formatter_service.h"
#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/forms/field_bindings.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The given rule (the required one without), then digits only: a letter typed is refused with its message,
// not dropped unseen.
FieldValidator numericFieldRule(const QString& label, bool required, FieldValidator given) {
    return [label, required, given = std::move(given)](const QString& text) {
        if (given)
            if (std::optional<QString> message = given(text)) return message;
        return ValidationEngine::numeric(text, label, required && !given);
    };
}

MorvikTextFieldOptions numericFieldOptions(NumericFieldOptions& options) {
    return {.label = options.required ? options.label + QStringLiteral(" *") : options.label,
            .validator = numericFieldRule(options.label, options.required, std::move(options.validator)),
            .inputHints = Qt::ImhDigitsOnly,
            .onChanged = std::move(options.onChanged)};
}

InputFilters numericFieldLength(const std::optional<int>& maxLength) {
    if (!maxLength) return {};
    return {InputFilter{.kind = InputFilter::Kind::lengthLimit, .maxLength = *maxLength}};
}

} // namespace

NumericField::NumericField(NumericFieldOptions options, QWidget* parent)
    : QWidget(parent), field_(new MorvikTextField(numericFieldOptions(options), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    installInputFilters(field_->lineEdit(), numericFieldLength(options.maxLength));
    // A letter shows its message as it is typed, and the message goes once the text is digits again.
    connect(field_->lineEdit(), &QLineEdit::textEdited, field_, [field = field_](const QString& text) {
        if (!field->errorText().isEmpty() || !(text.isEmpty() || ValidationEngine::isDigits(text))) field->validate();
    });
    if (options.controller) bindTextController(field_->lineEdit(), options.controller);
}

} // namespace morvik
