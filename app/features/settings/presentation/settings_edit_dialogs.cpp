/*
 * Gives the profile dialog and the single-setting dialog one shared save path. The base
 * constructor makes the hidden error label and the Cancel and Save buttons. Each derived
 * constructor then adds its fields to the content, puts the error label below them and hands over
 * a write that reads the fields when it is called. Save runs that write and either accepts the
 * dialog or shows the failure's message.
 */
#include "app/features/settings/presentation/settings_edit_dialogs.h"

#include "app/core/presentation/morvik_text_field.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int settingsDialogWidth = 480;

MorvikTextField* settingsDialogField(QVBoxLayout* content, const QString& label, const QString& text) {
    auto* field = new MorvikTextField({.label = label});
    field->setText(text);
    content->addWidget(field);
    return field;
}

} // namespace

SettingsEditDialog::SettingsEditDialog(const QString& title, QWidget* parent)
    : FormDialog(title, settingsDialogWidth, parent), error_(new QLabel) {
    error_->setObjectName(QStringLiteral("settingsDialogError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #D32F2F;"));
    error_->hide();
    addClosingButton(QStringLiteral("Cancel"), Rejected);
    addButton(QStringLiteral("Save"), [this] { save(); });
}

QString SettingsEditDialog::errorText() const {
    return error_->text();
}

void SettingsEditDialog::save() {
    // Until a derived constructor has called setWrite there is nothing to run, and calling an
    // empty std::function would throw std::bad_function_call.
    if (!write_) return;
    const FailureOr<void> written = write_();
    if (written) {
        accept();
        return;
    }
    // A second failed save replaces the earlier message; the label is not hidden between tries.
    error_->setText(written.failure().message);
    error_->show();
}

SchoolProfileEditDialog::SchoolProfileEditDialog(const SchoolProfile& profile, Store store, QWidget* parent)
    : SettingsEditDialog(QStringLiteral("Edit Profile"), parent) {
    QVBoxLayout* column = content();
    name_ = settingsDialogField(column, QStringLiteral("Name"), profile.name);
    registration_ = settingsDialogField(column, QStringLiteral("Registration Number"), profile.registrationNumber);
    address_ = settingsDialogField(column, QStringLiteral("Address"), profile.address);
    email_ = settingsDialogField(column, QStringLiteral("Email"), profile.contactEmail);
    phone_ = settingsDialogField(column, QStringLiteral("Phone"), profile.contactPhone);
    column->addWidget(errorLabel());
    // The closure is kept in the dialog's own write_, so the captured `this` lives as long as it
    // does. edit() runs at each Save and so takes the text as it stands then, not the profile the
    // dialog was opened with.
    setWrite([this, store = std::move(store)] { return store(edit()); });
}

SchoolProfileEdit SchoolProfileEditDialog::edit() const {
    return {.name = name_->text(),
            .registrationNumber = registration_->text(),
            .address = address_->text(),
            .contactEmail = email_->text(),
            .contactPhone = phone_->text()};
}

SettingValueDialog::SettingValueDialog(const AppSetting& setting, Store store, QWidget* parent)
    : SettingsEditDialog(QStringLiteral("Edit ") + setting.key, parent) {
    value_ = settingsDialogField(content(), QStringLiteral("Value"), setting.value);
    content()->addWidget(errorLabel());
    setWrite([this, store = std::move(store)] { return store(value_->text()); });
}

} // namespace morvik
