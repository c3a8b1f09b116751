#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/form_dialog.h"
#include "app/features/settings/domain/settings_records.h"

#include <functional>

class QLabel;

namespace morvik {

class MorvikTextField;

// A settings dialog whose "Save" writes first: it closes when the write succeeded, and otherwise shows
// the write's message and keeps what was typed. "Cancel" and any other close write nothing.
class SettingsEditDialog : public FormDialog {
    Q_OBJECT
public:
    using Write = std::function<FailureOr<void>()>;

    SettingsEditDialog(const QString& title, QWidget* parent);

    // The text of the last failed write; empty before one.
    QString errorText() const;
    void save();

protected:
    void setWrite(Write write) { write_ = std::move(write); }
    // The line of the failed write's message, for the content below the fields.
    QLabel* errorLabel() const { return error_; }

private:
    QLabel* error_;
    Write write_;
};

// "Edit Profile": the five fields filled with the profile; `store` writes the edit.
class SchoolProfileEditDialog final : public SettingsEditDialog {
    Q_OBJECT
public:
    using Store = std::function<FailureOr<void>(const SchoolProfileEdit&)>;

    SchoolProfileEditDialog(const SchoolProfile& profile, Store store, QWidget* parent);

    MorvikTextField* nameField() const { return name_; }
    MorvikTextField* registrationField() const { return registration_; }
    MorvikTextField* addressField() const { return address_; }
    MorvikTextField* emailField() const { return email_; }
    MorvikTextField* phoneField() const { return phone_; }
    SchoolProfileEdit edit() const;

private:
    MorvikTextField* name_;
    MorvikTextField* registration_;
    MorvikTextField* address_;
    MorvikTextField* email_;
    MorvikTextField* phone_;
};

// "Edit <key>": one field "Value" filled with the setting's value; `store` writes the typed text.
class SettingValueDialog final : public SettingsEditDialog {
    Q_OBJECT
public:
    using Store = std::function<FailureOr<void>(const QString& value)>;

    SettingValueDialog(const AppSetting& setting, Store store, QWidget* parent);

    MorvikTextField* valueField() const { return value_; }

private:
    MorvikTextField* value_;
};

} // namespace morvik
