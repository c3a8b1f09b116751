/*
 * Wraps a text field with a mobile number validator and a note that shares the space below it with
 * the error. The filters are installed first, then the controller is bound, and the check on
 * typing is connected last. Each typed edit runs validate, which shows either the note or the
 * error.
 */
#include "app/core/presentation/forms/phone_field.h"

#include "app/core/forms/input_formatter_service.h"
#include "app/core/forms/validation_engine.h"
#include "app/core/presentation/forms/field_bindings.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/active_theme.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

PhoneField::PhoneField(TextController* controller, const QString& label, QWidget* parent)
    : QWidget(parent),
      field_(new MorvikTextField({.label = label + QStringLiteral(" *"),
                                  .validator = [](const QString& text) { return ValidationEngine::mobile10(text); },
                                  .inputHints = Qt::ImhDialableCharactersOnly},
                                 this)),
      note_(new QLabel(QStringLiteral("Exactly 10 digits"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(field_);
    note_->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(note_);
    const auto applyTheme = [this] {
        const AppThemeData& theme = ActiveTheme::data();
        note_->setFont(theme.font(TextRole::bodySmall));
        QPalette colors = note_->palette();
        colors.setColor(QPalette::WindowText, theme.mutedText());
        note_->setPalette(colors);
    };
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, applyTheme);
    applyTheme();

    installInputFilters(field_->lineEdit(), InputFormatterService::phone());
    // The controller is optional; without one the field simply holds its own text.
    if (controller) bindTextController(field_->lineEdit(), controller);
    // `textEdited` is not sent for text set in code, so a number prefilled by the controller shows
    // no error before the user types.
    connect(field_->lineEdit(), &QLineEdit::textEdited, this, &PhoneField::validate);
}

QString PhoneField::text() const {
    return field_->text();
}

bool PhoneField::validate() {
    const bool valid = field_->validate();
    // The note is switched here and nowhere else, so validation has to go through this method and
    // not straight to the inner field, or note and error could show together.
    note_->setVisible(valid);
    return valid;
}

QString PhoneField::errorText() const {
    return field_->errorText();
}

QLineEdit* PhoneField::lineEdit() const {
    return field_->lineEdit();
}

QString PhoneField::noteText() const {
    // Asks whether the note itself was hidden, so the answer does not depend on the form being on
    // screen.
    return note_->isHidden() ? QString() : note_->text();
}

} // namespace morvik
