/*
 * Turns a form description into a dialog and its entries into a list of key and text pairs.
 * `addField` builds one widget per field and stores it as an `Input` with closures that validate
 * it and give its error, so the rest of the code need not know the kind of widget. `submit`
 * validates the inputs, hands `values` to the form's save function and closes the dialog only when
 * that succeeds. The free functions at the top serve code that reads such pairs or stamps a new
 * record.
 */
#include "app/core/presentation/registers/register_entry_dialog.h"

#include "app/core/forms/text_controller.h"
#include "app/core/presentation/forms/field_bindings.h"
#include "app/core/presentation/forms/phone_field.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int registerEntryWidth = 520;

// The entries of a fixed choice.
std::vector<DropdownItem<QString>> registerEntryChoiceItems(const QStringList& entries) {
    std::vector<DropdownItem<QString>> items;
    for (const QString& entry : entries)
        items.push_back({entry, entry});
    return items;
}

} // namespace

QString registerEntryValue(const RegisterFieldValues& values, const QString& key) {
    // The first pair with the key wins. A missing key and a blank entry both give an empty string,
    // so callers can't tell them apart here.
    for (const auto& [name, text] : values)
        if (name == key) return text.trimmed();
    return {};
}

std::optional<QString> registerEntryOptional(const RegisterFieldValues& values, const QString& key) {
    QString text = registerEntryValue(values, key);
    // The text is already trimmed, so an entry of spaces alone counts as not given.
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString registerStampText(const QDateTime& now) {
    return now.toString(Qt::ISODateWithMs);
}

QString registerStampId(const QDateTime& now) {
    // Counts from the epoch in UTC, so the id doesn't depend on the time zone: one second after
    // the epoch gives "1000".
    return QString::number(now.toMSecsSinceEpoch());
}

RegisterEntryDialog* RegisterEntryDialog::open(QWidget& over, RegisterEntryForm form) {
    auto* dialog = new RegisterEntryDialog(std::move(form), &over);
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    // The next call needs its `QDialog::` prefix because the static `open` hides the inherited
    // one, which returns without waiting for an answer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->QDialog::open();
    return dialog;
}

RegisterEntryDialog::RegisterEntryDialog(RegisterEntryForm form, QWidget* parent)
    : FormDialog(form.title, registerEntryWidth, parent), form_(std::move(form)), failure_(new QLabel) {
    // The base class reads `form.title` before the form is moved, so from here on only `form_` may
    // be used.
    for (const RegisterEntryField& field : form_.fields)
        addField(field);
    failure_->setObjectName(QStringLiteral("entryFailure"));
    failure_->setWordWrap(true);
    failure_->setStyleSheet(QStringLiteral("color: #B3261E;"));
    failure_->hide();
    content()->addWidget(failure_);
    addClosingButton(QStringLiteral("Cancel"), QDialog::Rejected);
    save_ = addButton(form_.saveLabel, [this] { submit(); });
    save_->setObjectName(QStringLiteral("entrySave"));
}

void RegisterEntryDialog::addField(const RegisterEntryField& field) {
    auto input = std::make_unique<Input>();
    input->field = field;
    const RegisterFieldShape& shape = field.shape;
    const QString shown = shape.required ? shape.label + QStringLiteral(" *") : shape.label;
    if (!field.picksFailure.isEmpty()) {
        auto* note = new QLabel(shape.label + QStringLiteral(": ") + field.picksFailure);
        note->setObjectName(shape.name());
        note->setWordWrap(true);
        content()->addWidget(note);
        // A field whose picks could not be had never validates, so the form can't be saved,
        // whether or not the field is required.
        input->validate = [] { return false; };
        input->error = [message = field.picksFailure] { return message; };
    } else if (!field.picks.empty() || !shape.choices.isEmpty()) {
        std::vector<DropdownItem<QString>> items =
            field.picks.empty() ? registerEntryChoiceItems(shape.choices) : field.picks;
        // Fixed choices without a start begin at their first entry; picks begin empty, so that the
        // user chooses. With choices "A" and "B" the start is "A"; with the same two as picks it
        // is none, and a required field then reports "Required".
        std::optional<QString> start;
        if (!shape.start.isEmpty())
            start = shape.start;
        else if (field.picks.empty())
            start = shape.choices.front();
        auto* choice = new AppDropdownField<QString>(
            {.label = shown,
             .value = start,
             .items = std::move(items),
             .validator = [required = shape.required](const std::optional<QString>& value) -> std::optional<QString> {
                 if (required && !value) return QStringLiteral("Required");
                 return std::nullopt;
             }});
        choice->setObjectName(shape.name());
        content()->addWidget(choice);
        input->choice = choice;
        input->validate = [choice] { return choice->validate(); };
        input->error = [choice] { return choice->errorText(); };
    } else if (shape.kind == RegisterFieldKind::phone) {
        auto* phone = new PhoneField(new TextController(shape.start, this), shape.label);
        phone->setObjectName(shape.name());
        content()->addWidget(phone);
        // Keeps the text field inside the phone field, so `textField` and `values` treat a phone
        // number like other text.
        input->text = phone->findChild<MorvikTextField*>();
        input->validate = [phone] { return phone->validate(); };
        input->error = [phone] { return phone->errorText(); };
    } else {
        auto* box = new MorvikTextField(
            {.label = shown, .validator = registerFieldValidator(shape), .maxLines = std::max(field.lines, 1)});
        box->setObjectName(shape.name());
        box->setText(shape.start);
        // A box may have no line edit; the hints and input filters are then left out, and the
        // validator alone checks the text.
        if (box->lineEdit()) {
            box->lineEdit()->setAccessibleName(shape.label);
            if (shape.digits) box->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
            installInputFilters(box->lineEdit(), registerFieldFilters(shape));
        }
        content()->addWidget(box);
        input->text = box;
        input->validate = [box] { return box->validate(); };
        input->error = [box] { return box->errorText(); };
    }
    inputs_.push_back(std::move(input));
}

MorvikTextField* RegisterEntryDialog::textField(const QString& key) const {
    for (const std::unique_ptr<Input>& input : inputs_)
        if (input->field.shape.name() == key) return input->text;
    return nullptr;
}

AppDropdownField<QString>* RegisterEntryDialog::choiceField(const QString& key) const {
    for (const std::unique_ptr<Input>& input : inputs_)
        if (input->field.shape.name() == key) return input->choice;
    return nullptr;
}

QString RegisterEntryDialog::errorOf(const QString& key) const {
    for (const std::unique_ptr<Input>& input : inputs_)
        if (input->field.shape.name() == key) return input->error();
    return {};
}

QString RegisterEntryDialog::failureText() const {
    // Tests `isHidden`, not visibility, so the text can be read even while the dialog itself is
    // not on screen.
    return failure_->isHidden() ? QString() : failure_->text();
}

RegisterFieldValues RegisterEntryDialog::values() const {
    RegisterFieldValues values;
    for (const std::unique_ptr<Input>& input : inputs_) {
        QString value;
        if (input->choice)
            value = input->choice->value().value_or(QString());
        else if (input->text)
            value = input->text->text();
        // Each input gives a pair, an empty one included. The text is passed on untrimmed;
        // `registerEntryValue` trims it when read.
        values.emplace_back(input->field.shape.name(), value);
    }
    return values;
}

bool RegisterEntryDialog::submit() {
    if (saved_) return false;
    bool valid = true;
    // `validate()` stands before `&&`, so it runs for each input even after one has failed and the
    // errors appear together. The other way round, checking would stop at the first.
    for (const std::unique_ptr<Input>& input : inputs_)
        valid = input->validate() && valid;
    if (!valid) return false;
    const FailureOr<void> written = form_.save(values());
    // After a failed write the dialog stays open with its entries, and since `saved_` is still
    // false the user can try again.
    if (!written) {
        failure_->setText(written.failure().message);
        failure_->show();
        return false;
    }
    // Once set, a further `submit` returns false at the top, so the record isn't written twice.
    saved_ = true;
    save_->setEnabled(false);
    // Shown over the parent, because this dialog is about to close.
    if (!form_.savedMessage.isEmpty() && parentWidget()) showSnackBar(*parentWidget(), form_.savedMessage);
    accept();
    return true;
}

} // namespace morvik
