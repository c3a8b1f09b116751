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
    // Replaces the digits rule that follows from `required`.
    FieldValidator validator{};
    std::function<void(const QString&)> onChanged{};
    bool required = false;
};

// A digits-only field (an id, a count, a PIN code): "<label> *" when required, a numeric keyboard, and
// only the digits of what is typed or pasted kept, up to the maximum length.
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
