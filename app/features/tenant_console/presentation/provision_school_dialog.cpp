/*
 * Lays out the form for a new school and turns its fields back into a ProvisionSchoolInputs value.
 * The constructor fills each field from the given inputs, so passing the result of inputs() to a
 * new dialog shows the same text again.
 */
#include "app/features/tenant_console/presentation/provision_school_dialog.h"

#include "app/core/presentation/morvik_text_field.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ProvisionSchoolDialog::ProvisionSchoolDialog(const ProvisionSchoolInputs& initial, QWidget* parent)
    : FormDialog(QStringLiteral("Provision school tenant"), maxWidth, parent) {
    // Fields appear in the order of these calls, because addInput appends to the content.
    schoolName_ = addInput(QStringLiteral("School name *"), initial.schoolName);
    schoolCode_ = addInput(QStringLiteral("School code *"), initial.schoolCode,
                           QStringLiteral("Unique · used for login + isolation"));
    board_ = addInput(QStringLiteral("Board"), initial.board);
    city_ = addInput(QStringLiteral("City"), initial.city);
    principalName_ = addInput(QStringLiteral("Principal name"), initial.principalName);
    academicSession_ = addInput(QStringLiteral("Academic session"), initial.academicSession);
    addClosingButton(QStringLiteral("Cancel"), Rejected);
    addClosingButton(QStringLiteral("Provision"), Accepted);
}

// Appends a field, and below it a note when there is helper text, then returns the field so the
// caller can keep it for inputs(). With the default empty helper no note is made.
MorvikTextField* ProvisionSchoolDialog::addInput(const QString& label, const QString& text, const QString& helper) {
    auto* field = new MorvikTextField({.label = label});
    field->setText(text);
    content()->addWidget(field);
    if (!helper.isEmpty()) {
        auto* note = new QLabel(helper);
        note->setObjectName(QStringLiteral("fieldHelper"));
        note->setContentsMargins(16, 0, 16, 0);
        note->setForegroundRole(QPalette::PlaceholderText);
        content()->addWidget(note);
    }
    return field;
}

// Returns the text exactly as it stands in the fields, with no trimming, so blank and padded
// values reach the caller.
ProvisionSchoolInputs ProvisionSchoolDialog::inputs() const {
    return {.schoolName = schoolName_->text(),
            .schoolCode = schoolCode_->text(),
            .board = board_->text(),
            .city = city_->text(),
            .principalName = principalName_->text(),
            .academicSession = academicSession_->text()};
}

} // namespace morvik
