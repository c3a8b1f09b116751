/*
 * Builds a small modal dialog around a time editor and reads the choice back to the minute. The
 * caller reads selectedTime once the dialog has been accepted.
 */
#include "app/core/presentation/forms/time_picker_dialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

TimePickerDialog::TimePickerDialog(const QTime& initial, QWidget* parent)
    : QDialog(parent), timeEdit_(new QTimeEdit(this)) {
    setWindowTitle(QStringLiteral("Select time"));
    setModal(true);
    timeEdit_->setDisplayFormat(QStringLiteral("HH:mm"));
    // An invalid `initial`, such as a default QTime, falls back to the current time.
    const QTime start = initial.isValid() ? initial : QTime::currentTime();
    // The editor shows no seconds, so they are dropped here: 14:05:37 starts as 14:05:00 rather
    // than carrying a hidden 37 seconds.
    timeEdit_->setTime(QTime(start.hour(), start.minute()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(timeEdit_);
    column->addWidget(buttons);
}

QTime TimePickerDialog::selectedTime() const {
    const QTime chosen = timeEdit_->time();
    return QTime(chosen.hour(), chosen.minute());
}

} // namespace morvik
