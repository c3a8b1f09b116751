/*
 * Shows the outcome of provisioning a school as a block of plain text and lets the administrator's
 * temporary password be looked at on demand. The text is built by one function from the stored
 * result, and the password argument alone decides whether that line reads masked, in clear or is
 * left out. The reveal toggle flips a flag and redraws, while copying builds its own text and so
 * does not depend on the flag. Callers read after closing whether the dialog went through its
 * manage button.
 */
#include "app/features/school_structure/presentation/widgets/provisioned_school_dialog.h"

#include "app/features/school_structure/presentation/widgets/delete_dialog.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ProvisionedSchoolDialog::ProvisionedSchoolDialog(TenantProvisionResult result, QWidget* parent)
    : FormDialog(QStringLiteral("School tenant created"), 520, parent, ContentScroll::fixed),
      result_(std::move(result)), text_(new QLabel), reveal_(new QPushButton(QStringLiteral("Show password"))) {
    setObjectName(QStringLiteral("provisionedSchoolDialog"));
    text_->setObjectName(QStringLiteral("provisionSummary"));
    // Plain text keeps a school name with angle brackets or ampersands from being read as rich
    // text.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setWordWrap(true);
    content()->addWidget(text_);
    reveal_->setObjectName(QStringLiteral("revealPassword"));
    reveal_->setProperty("buttonStyle", QStringLiteral("text"));
    reveal_->setCheckable(true);
    connect(reveal_, &QAbstractButton::toggled, this, [this](bool on) {
        revealed_ = on;
        reveal_->setText(on ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
        showText();
    });
    content()->addWidget(reveal_, 0, Qt::AlignLeft);
    showText();

    addButton(QStringLiteral("Copy"), [this] { QGuiApplication::clipboard()->setText(copyText()); });
    QPushButton* manage = addButton(QStringLiteral("Manage tenant"), [this] {
        // Set before accept(), since whoever hears the dialog finish reads manageChosen() then; a
        // click outside or Escape leaves it false.
        manage_ = true;
        accept();
    });
    manage->setProperty("buttonStyle", QStringLiteral("filled"));
    dismissOnClickOutside(*this);
}

QString ProvisionedSchoolDialog::summary(const QString& password) const {
    QStringList lines{QStringLiteral("Provisioned: ") + result_.schoolName,
                      QStringLiteral("School Code: ") + result_.schoolCode,
                      QStringLiteral("Tenant ID: ") + result_.tenantId,
                      QStringLiteral("School ID: ") + result_.schoolId,
                      QString(),
                      QStringLiteral("Admin Email: ") + result_.adminEmail};
    // A null password drops the line, while an empty but non-null one would still print its label.
    // The mask is non-null, so the hidden state keeps the line.
    if (!password.isNull()) lines << QStringLiteral("Temp Password: ") + password;
    lines << QStringLiteral("(Force password change on first login)");
    return lines.join(QLatin1Char('\n'));
}

QString ProvisionedSchoolDialog::shownText() const {
    return text_->text();
}

QString ProvisionedSchoolDialog::copyText() const {
    return summary(QString());
}

void ProvisionedSchoolDialog::showText() {
    text_->setText(summary(revealed_ ? result_.adminTempPassword : mask));
}

void ProvisionedSchoolDialog::showEvent(QShowEvent* event) {
    FormDialog::showEvent(event);
    centreOverParent(*this);
}

} // namespace morvik
