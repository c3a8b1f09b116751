#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/registers/register_form_description.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class MorvikTextField;

// One field of a register's entry form: its shape (label, key, required, own check, fixed choices, the
// phone kind), and, for a record picked from another register, the records offered by id and shown text.
struct RegisterEntryField {
    RegisterFieldShape shape;
    // Not empty: a pick among these, nothing chosen at first (or the start value's entry).
    std::vector<DropdownItem<QString>> picks{};
    // Why the records to pick from could not be read; shown in place of the pick, which cannot be saved.
    QString picksFailure{};
    // More than 1: a text that grows up to that many lines.
    int lines = 1;
};

// What an entry form asks for and does with what was typed.
struct RegisterEntryForm {
    QString title;
    std::vector<RegisterEntryField> fields;
    QString saveLabel = QStringLiteral("Save");
    // Writes the record made of the checked values by key; a failure shows in the form, which stays open.
    std::function<FailureOr<void>(const RegisterFieldValues& values)> save;
    // Shown over the screen the form was opened from once the record is written.
    QString savedMessage{};
};

// The typed text of the field with the key, trimmed; empty when there is none.
QString registerEntryValue(const RegisterFieldValues& values, const QString& key);
// As `registerEntryValue`, none for an empty text (an optional field left blank).
std::optional<QString> registerEntryOptional(const RegisterFieldValues& values, const QString& key);
// A time as a register record is stamped with it: local ISO-8601 text to the millisecond without a zone.
QString registerStampText(const QDateTime& now);
// A new record's id made at `now`: the milliseconds since the epoch in decimal digits.
QString registerStampId(const QDateTime& now);

// The entry form of a register record as a dialog built from the register's field list: each text
// checked on save ("Required" when a required one is empty, then its own check, the message under the
// field; a mobile of the phone kind takes exactly ten digits), each pick or choice required when its
// field is. Nothing is written while a check fails. A save that fails shows its error above the actions
// and keeps everything typed; a save that succeeds closes the form, and a second press before it closes
// writes nothing more.
class RegisterEntryDialog final : public FormDialog {
    Q_OBJECT

public:
    // Opens the form over `over`, deleted when closed.
    static RegisterEntryDialog* open(QWidget& over, RegisterEntryForm form);

    RegisterEntryDialog(RegisterEntryForm form, QWidget* parent);

    // The text box of the field with the key (a phone's too), or null.
    MorvikTextField* textField(const QString& key) const;
    // The pick or choice of the field with the key, or null.
    AppDropdownField<QString>* choiceField(const QString& key) const;
    // The message under the field with the key, empty when none shows.
    QString errorOf(const QString& key) const;
    // The error of the last failed save, empty when none.
    QString failureText() const;
    QPushButton* saveButton() const { return save_; }
    // Checks every field and, when all pass, writes the record: true when it was written.
    bool submit();

private:
    struct Input {
        RegisterEntryField field;
        MorvikTextField* text = nullptr;
        std::function<bool()> validate;
        std::function<QString()> error;
        AppDropdownField<QString>* choice = nullptr;
    };

    void addField(const RegisterEntryField& field);
    RegisterFieldValues values() const;

    RegisterEntryForm form_;
    std::vector<std::unique_ptr<Input>> inputs_;
    QLabel* failure_;
    QPushButton* save_ = nullptr;
    bool saved_ = false;
};

} // namespace morvik
