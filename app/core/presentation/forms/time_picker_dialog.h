#pragma once

#include <QtCore/QTime>
#include <QtWidgets/QDialog>

class QTimeEdit;

namespace morvik {

// The clock a time is picked on: hours and minutes in 24-hour form, starting at `initial`.
// "OK" closes it accepted with the chosen time; "Cancel", Escape or the window's close change nothing.
class TimePickerDialog final : public QDialog {
    Q_OBJECT

public:
    explicit TimePickerDialog(const QTime& initial, QWidget* parent = nullptr);

    QTimeEdit* timeEdit() const { return timeEdit_; }
    // The chosen hour and minute (seconds zero).
    QTime selectedTime() const;

private:
    QTimeEdit* timeEdit_;
};

} // namespace morvik
