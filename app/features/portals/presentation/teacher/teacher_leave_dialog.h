#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/features/portals/presentation/teacher/teacher_leave_application.h"

#include <QtCore/QDateTime>

namespace morvik {

class DateRow;
class MorvikTextField;
class ToggleSwitch;
template <class T> class AppDropdownField;

// "Apply Leave": the employee's name, the leave type, half day, From and To (picked from 7 days back to
// 365 days ahead, To never before From: a later From moves To to it) and the reason. "Submit" closes it
// accepted, "Cancel" and any other close rejected.
class TeacherLeaveDialog final : public FormDialog {
    Q_OBJECT

public:
    static constexpr int maxWidth = 420;
    static constexpr int daysBack = 7;
    static constexpr int daysAhead = 365;

    TeacherLeaveDialog(const QString& employeeName, const QDateTime& now, QWidget* parent = nullptr);

    TeacherLeaveChoice choice() const;
    DateRow* fromRow() const { return from_; }
    DateRow* toRow() const { return to_; }

private:
    void keepToOnOrAfterFrom();

    QDate last_;
    AppDropdownField<int>* type_;
    ToggleSwitch* halfDay_;
    DateRow* from_;
    DateRow* to_;
    MorvikTextField* reason_;
};

} // namespace morvik
