#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QDate>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;

namespace morvik {

class MorvikTextField;

// What a departure needs besides the student: the leaving date, the reason and, for a transfer or a
// migration, the school the student goes to.
struct StudentDeparture {
    QDate leavingDate;
    QString reason;
    std::optional<QString> destinationSchool;

    bool operator==(const StudentDeparture&) const = default;
};

// Asks for a student's departure ("Transfer", "Withdraw", "Migration") and confirms it naming the
// student: the leaving date (today at first), the reason and the destination school where the kind has
// one. The confirming button, named after the kind, asks again for what is missing; "Cancel" or closing
// it changes nothing.
class StudentDepartureDialog final : public FormDialog {
    Q_OBJECT

public:
    StudentDepartureDialog(const Student& student, const QString& kindLabel, const QString& type, const QDate& today,
                           QWidget* parent = nullptr);

    // Opens the dialog over `parent` (window-modal) and hands `then` the departure once confirmed.
    static StudentDepartureDialog* ask(QWidget& parent, const Student& student, const QString& kindLabel,
                                       const QString& type, const QDate& today,
                                       std::function<void(const StudentDeparture&)> then);

    QString message() const;
    StudentDeparture departure() const;

private:
    void confirm();

    QLabel* message_;
    QDateEdit* leavingDate_;
    MorvikTextField* reason_;
    MorvikTextField* destination_ = nullptr;
    QLabel* missing_;
};

} // namespace morvik
