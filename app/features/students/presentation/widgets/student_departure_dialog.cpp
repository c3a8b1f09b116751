/*
 * Collects a student's departure in a dialog and hands it to the caller once it is complete. ask()
 * opens the dialog and returns at once; the confirming button runs confirm(), which reads the
 * fields through departure() and accepts only when nothing is missing, and acceptance then runs
 * the callback. The constructor settles whether there is a destination field, and that decides
 * both what departure() returns and what confirm() demands.
 */
#include "app/features/students/presentation/widgets/student_departure_dialog.h"

#include "app/core/presentation/morvik_text_field.h"

#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int studentDepartureWidth = 460;
} // namespace

StudentDepartureDialog::StudentDepartureDialog(const Student& student, const QString& kindLabel, const QString& type,
                                               const QDate& today, QWidget* parent)
    : FormDialog(kindLabel, studentDepartureWidth, parent), message_(new QLabel), leavingDate_(new QDateEdit(today)),
      reason_(new MorvikTextField({.label = QStringLiteral("Reason")})), missing_(new QLabel) {
    setObjectName(QStringLiteral("studentDepartureDialog"));
    // Any type other than exactly "withdrawal" gets the destination field, so a new kind asks for
    // a school unless it is excluded here.
    const bool leavesForASchool = type != QStringLiteral("withdrawal");
    message_->setObjectName(QStringLiteral("departureMessage"));
    message_->setWordWrap(true);
    // One arg() call fills all three places in a single pass, so a "%1" inside a name stays plain
    // text; chained calls would replace it.
    message_->setText(QStringLiteral("%1 %2 (Adm: %3)? The student leaves the school's rolls, is archived and is "
                                     "given a transfer certificate number.")
                          .arg(kindLabel, student.fullName(), student.admissionNumber));
    content()->addWidget(message_);
    content()->addWidget(new QLabel(QStringLiteral("Leaving date")));
    leavingDate_->setObjectName(QStringLiteral("departureDate"));
    leavingDate_->setCalendarPopup(true);
    leavingDate_->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    content()->addWidget(leavingDate_);
    reason_->setObjectName(QStringLiteral("departureReason"));
    content()->addWidget(reason_);
    if (leavesForASchool) {
        destination_ = new MorvikTextField({.label = QStringLiteral("Destination school")});
        destination_->setObjectName(QStringLiteral("departureDestination"));
        content()->addWidget(destination_);
    }
    missing_->setObjectName(QStringLiteral("departureMissing"));
    missing_->hide();
    content()->addWidget(missing_);
    addClosingButton(QStringLiteral("Cancel"), Rejected);
    QPushButton* confirmButton = addButton(kindLabel, [this] { confirm(); });
    confirmButton->setProperty("buttonStyle", QStringLiteral("filled"));
}

StudentDepartureDialog* StudentDepartureDialog::ask(QWidget& parent, const Student& student, const QString& kindLabel,
                                                    const QString& type, const QDate& today,
                                                    std::function<void(const StudentDeparture&)> then) {
    auto* dialog = new StudentDepartureDialog(student, kindLabel, type, today, &parent);
    // The dialog is deleted once closed, so a caller must not use the returned pointer after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The deletion on close is deferred, so the fields can still be read here. With the parent as
    // context, the callback does not run once the parent is gone.
    connect(dialog, &QDialog::finished, &parent, [dialog, then = std::move(then)](int code) {
        if (code == QDialog::Accepted) then(dialog->departure());
    });
    dialog->open();
    return dialog;
}

QString StudentDepartureDialog::message() const {
    return message_->text();
}

StudentDeparture StudentDepartureDialog::departure() const {
    std::optional<QString> destination;
    // No field leaves nullopt, while a blank field gives an empty text; confirm() lets the first
    // pass and reports the second as missing.
    if (destination_) destination = destination_->text().trimmed();
    return {.leavingDate = leavingDate_->date(), .reason = reason_->text().trimmed(), .destinationSchool = destination};
}

void StudentDepartureDialog::confirm() {
    const StudentDeparture asked = departure();
    QString missing;
    if (asked.reason.isEmpty())
        missing = QStringLiteral("Enter the reason");
    else if (asked.destinationSchool && asked.destinationSchool->isEmpty())
        missing = QStringLiteral("Enter the destination school");
    missing_->setText(missing);
    missing_->setVisible(!missing.isEmpty());
    if (missing.isEmpty()) accept();
}

} // namespace morvik
