#pragma once

#include "app/core/presentation/morvik_text_field.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace morvik {

class TextController;

struct NumericFieldOptions {
    QString label{};
    // The form's controller of the text; it outlives the field.
    TextController* controller = nullptr;
    std::optional<int> maxLength{};
    // Replaces the required rule that follows from `required`; digits only is checked after it.
    FieldValidator validator{};
    std::function<void(const QString&)> onChanged{};
    bool required = false;
};

// A digits-only field (an id, a count, a PIN code): "<label> *" when required, a numeric keyboard, at most
// the maximum length typed or pasted, and "<label> must contain digits only (no letters or symbols)" under
// it as soon as anything else is typed (it does not save).
class NumericField final : public QWidget {
    Q_OBJECT

public:
    explicit NumericField(NumericFieldOptions options, QWidget* parent = nullptr);

    QString text() const { return field_->text(); }
    bool validate() { return field_->validate(); }
    QString errorText() const { return field_->errorText(); }
    QLineEdit* lineEdit() const { return field_->lineEdit(); }

private:
    MorvikTextField* field_;
};

} // namespace morvik
