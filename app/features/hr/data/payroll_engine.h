#pragma once

#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/payroll_records.h"

#include "morvik/platform/document_value.h"

#include <QtCore/QSet>

#include <map>

namespace morvik {

// The payroll's rules with no database in them: the days a month pays, what one attendance record or
// leave request counts, and the payslip of one employee.

// The run a payslip belongs to.
struct PayslipRunContext {
    QString schoolId;
    QString runId;
    int month = 1;
    int year = 0;
    QDateTime createdAt;
};

// The month's window in local time: its first day at 00:00:00 to its last at 23:59:59, both included.
struct PayrollWindow {
    QDateTime start;
    QDateTime end;

    static PayrollWindow of(int month, int year);
    bool contains(const QDateTime& time) const { return time >= start && time <= end; }
};

// The weekdays of the month that are no holiday (date keys "yyyy-MM-dd"); at least 1.
int workingDaysIn(int month, int year, const QSet<QString>& holidayKeys);

// The hours of the first "ot:<hours>" in the notes, in any case; 0 without one or when it is no number.
double overtimeHoursInNotes(const QString& notes);

// The figures of the employees of one run as their attendance records and approved leave are added.
class AttendanceTally {
public:
    AttendanceTally(const std::vector<HrEmployee>& employees, PayrollWindow window);

    // One attendance document: a staff record of the window whose `targetId` names an employee by its
    // id, staff, teacher or user id; statuses in any case, the overtime note whatever the status.
    void addAttendance(const DocumentMap& record);
    // One approved leave request of one of the employees (by employee id only), clamped to the window;
    // its stored `days` whole when present.
    void addLeave(const DocumentMap& request);
    // One summary per employee; one with nothing counted is paid as fully present.
    std::map<QString, EmployeeAttendanceSummary> summaries(int workingDays) const;

private:
    struct Counted {
        EmployeeAttendanceSummary figures;
        bool any = false;
    };

    PayrollWindow window_;
    std::vector<QString> employeeIds_;
    QHash<QString, QString> personToEmployee_;
    QHash<QString, Counted> counted_;
};

// The summary of an employee with nothing counted: every working day present.
EmployeeAttendanceSummary fullyPresent(int workingDays);

// The payslip of one employee: the structure's gross less a day's pay per absent day, half a day's per
// half day and a quarter of a day's per late day, plus overtime at one and a half times the hourly rate;
// then the structure's deductions, never below 0. Each component is rounded once to the paisa and the
// totals are their exact sums.
Payslip calculatePayslip(const HrEmployee& employee, const SalaryStructure& structure, const PayslipRunContext& run,
                         const EmployeeAttendanceSummary& summary);

// "PAY-<yyyyMM>-<milliseconds>".
QString payrollRunId(int month, int year, qint64 millisecondsSinceEpoch);

} // namespace morvik
