/*
 * Turns a month of attendance and leave into payslips. The window fixes the month's bounds, the
 * tally adds up records per employee, and its summaries, completed with the working days, go into
 * the payslip calculation. Records may arrive in any order, but summaries have to be taken after
 * the last one. Employees without a counted record are paid as fully present, so missing
 * attendance does not lower pay.
 */
#include "app/features/hr/data/payroll_engine.h"

#include "app/core/utils/field_reader.h"
#include "app/features/hr/domain/leave_records.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

namespace morvik {

// Local time from the first midnight to the last millisecond, with leap years covered by the
// calendar: February 2024 runs from the 1st at 00:00 to the 29th at 23:59:59.999.
PayrollWindow PayrollWindow::of(int month, int year) {
    const QDate first(year, month, 1);
    return {QDateTime(first, QTime(0, 0), Qt::LocalTime),
            QDateTime(QDate(year, month, first.daysInMonth()), QTime(23, 59, 59, 999), Qt::LocalTime)};
}

// Needs a month from 1 to 12. February 2024 has 29 days, 8 of them at weekends, which leaves 21; a
// holiday key "2024-02-05", a Monday, makes it 20, while a holiday on a Sunday changes nothing.
int workingDaysIn(int month, int year, const QSet<QString>& holidayKeys) {
    const QDate first(year, month, 1);
    int days = 0;
    for (QDate day = first; day.month() == month; day = day.addDays(1)) {
        // Qt numbers Saturday 6 and Sunday 7, so one comparison skips both.
        if (day.dayOfWeek() >= Qt::Saturday) continue;
        if (holidayKeys.contains(day.toString(QStringLiteral("yyyy-MM-dd")))) continue;
        ++days;
    }
    // At least one day, as the daily rate is a division by this count.
    return std::max(days, 1);
}

// Reads the first mark only: "OT:2.5 gate" gives 2.5. The pattern also accepts "ot:1.2.3", which
// is no number and therefore counts as 0.
double overtimeHoursInNotes(const QString& notes) {
    static const QRegularExpression overtime(QStringLiteral("ot:([\\d.]+)"));
    const QRegularExpressionMatch match = overtime.match(notes.toLower());
    if (!match.hasMatch()) return 0;
    bool ok = false;
    const double hours = match.captured(1).toDouble(&ok);
    return ok ? hours : 0;
}

EmployeeAttendanceSummary fullyPresent(int workingDays) {
    EmployeeAttendanceSummary summary;
    summary.workingDays = workingDays;
    summary.presentDays = workingDays;
    return summary;
}

AttendanceTally::AttendanceTally(const std::vector<HrEmployee>& employees, PayrollWindow window)
    : window_(std::move(window)) {
    for (const HrEmployee& employee : employees) {
        employeeIds_.push_back(employee.id);
        // Attendance may name a person by any of these ids, so each leads to the employee's id. An
        // id that occurs twice belongs to the employee inserted last.
        personToEmployee_.insert(employee.id, employee.id);
        for (const std::optional<QString>& other : {employee.staffId, employee.teacherId, employee.userId})
            if (other && !other->isEmpty()) personToEmployee_.insert(*other, employee.id);
    }
}

void AttendanceTally::addAttendance(const DocumentMap& record) {
    DocumentFieldReader reader(record);
    if (reader.text("targetType").toLower() == QLatin1String("student")) return;
    const std::optional<QDateTime> date = reader.optionalTimeOrText("date");
    // The bounds are checked again because the date may be stored as text, and the tally does not
    // depend on how its records were selected.
    if (!date || !window_.contains(*date)) return;
    const auto employee = personToEmployee_.constFind(reader.text("targetId"));
    if (employee == personToEmployee_.constEnd()) return;
    Counted& counted = counted_[*employee];
    EmployeeAttendanceSummary& figures = counted.figures;
    // Added before the status is looked at. With an unknown status the hours stay in the figures,
    // but summaries() uses them only if another record of that employee is counted.
    figures.overtimeHours += overtimeHoursInNotes(reader.text("notes"));
    const QString status = reader.text("status").toLower();
    if (status == QLatin1String("present")) {
        figures.presentDays += 1;
    } else if (status == QLatin1String("absent")) {
        figures.absentDays += 1;
    } else if (status == QLatin1String("late")) {
        // A late day is also a present day; calculatePayslip takes a quarter of a day's pay for
        // it.
        figures.lateDays += 1;
        figures.presentDays += 1;
    } else if (status == QLatin1String("halfday") || status == QLatin1String("half_day") ||
               status == QLatin1String("half day")) {
        figures.halfDays += 1;
        figures.presentDays += 0.5;
    } else if (status == QLatin1String("leave")) {
        figures.leaveDays += 1;
    } else {
        return;
    }
    // Marks that real data exists, which keeps summaries() from replacing the figures with full
    // presence.
    counted.any = true;
}

void AttendanceTally::addLeave(const DocumentMap& request) {
    DocumentFieldReader reader(request);
    if (reader.text("status") != QLatin1String("approved")) return;
    const QString employeeId = reader.text("employeeId");
    // Leave has to name the employee's own id; the staff, teacher and user ids that attendance
    // accepts are not looked up here.
    if (std::find(employeeIds_.begin(), employeeIds_.end(), employeeId) == employeeIds_.end()) return;
    const std::optional<QDateTime> from = reader.optionalTimeOrText("fromDate");
    const std::optional<QDateTime> to = reader.optionalTimeOrText("toDate");
    if (!from || !to) return;
    // Clips the leave to the month. For a July run, leave from 28 June to 3 July starts on 1 July,
    // and without a stored `days` it counts 2 + 1 = 3 days, both ends included.
    const QDateTime start = std::max(*from, window_.start);
    const QDateTime end = std::min(*to, window_.end);
    if (end < start) return;
    const std::optional<double> stored = reader.optionalNumber("days");
    const double days = stored ? *stored : double(start.date().daysTo(end.date()) + 1);
    Counted& counted = counted_[employeeId];
    counted.figures.leaveDays += days;
    counted.any = true;
}

// Every employee of the run gets an entry, so the caller need not handle a missing one.
std::map<QString, EmployeeAttendanceSummary> AttendanceTally::summaries(int workingDays) const {
    std::map<QString, EmployeeAttendanceSummary> result;
    for (const QString& id : employeeIds_) {
        const auto counted = counted_.constFind(id);
        if (counted == counted_.constEnd() || !counted->any) {
            result[id] = fullyPresent(workingDays);
            continue;
        }
        EmployeeAttendanceSummary summary = counted->figures;
        summary.workingDays = workingDays;
        result[id] = summary;
    }
    return result;
}

// With a gross of 30000 and 20 working days, a day is worth 1500. One late day costs 375, one
// absence 1500 and one half day 750, while 2 overtime hours add 1500 / 8 * 2 * 1.5 = 562.50. That
// earns 27937.50, and deductions of 2000 leave 25937.50 net. Leave days are shown on the payslip
// but do not change the pay.
Payslip calculatePayslip(const HrEmployee& employee, const SalaryStructure& structure, const PayslipRunContext& run,
                         const EmployeeAttendanceSummary& summary) {
    const int workingDays = std::max(summary.workingDays, 1);
    const Money gross = structure.gross();
    const double perDay = gross.rupees() / workingDays;
    const Money lateDeduction = Money::fromRupees(summary.lateDays * 0.25 * perDay);
    const Money absentDeduction = Money::fromRupees(summary.absentDays * perDay);
    const Money halfDayDeduction = Money::fromRupees(0.5 * perDay * summary.halfDays);
    const Money overtimePay = Money::fromRupees(perDay / 8 * summary.overtimeHours * 1.5);
    const Money earnedGross = gross - lateDeduction - absentDeduction - halfDayDeduction + overtimePay;
    const Money deductions = structure.totalDeductions();
    // Never below zero: earnings of 1000 against deductions of 1500 pay 0, with both figures still
    // shown in full.
    const Money net = std::max(earnedGross - deductions, Money());

    Payslip payslip;
    payslip.schoolId = run.schoolId;
    payslip.employeeId = employee.id;
    payslip.employeeName = employee.fullName();
    payslip.month = run.month;
    payslip.year = run.year;
    // The gross after attendance and overtime, not the gross of the salary structure.
    payslip.gross = earnedGross;
    payslip.deductions = deductions;
    payslip.net = net;
    payslip.status = QStringLiteral("completed");
    payslip.createdAt = run.createdAt;
    payslip.workingDays = workingDays;
    payslip.presentDays = summary.presentDays;
    payslip.absentDays = summary.absentDays;
    payslip.lateDays = summary.lateDays;
    payslip.halfDays = summary.halfDays;
    payslip.leaveDays = summary.leaveDays;
    payslip.overtimeHours = summary.overtimeHours;
    payslip.overtimePay = overtimePay;
    payslip.department = employee.department;
    payslip.employeeCode = employee.employeeCode;
    payslip.runId = run.runId;
    payslip.bankAccount = employee.bankAccount.value_or(QString());
    payslip.ifsc = employee.ifsc.value_or(QString());
    const QStringList& keys = payslipBreakdownKeys();
    // Paired with payslipBreakdownKeys() by position alone. A key added or moved there needs the
    // same change here, since the loop runs over the keys and would read past the end of a shorter
    // array.
    const Money amounts[] = {structure.basic,
                             structure.hra,
                             structure.da,
                             structure.specialAllowance,
                             structure.pfEmployee,
                             structure.esi,
                             structure.professionalTax,
                             structure.incomeTax,
                             structure.loanEmi,
                             lateDeduction,
                             absentDeduction,
                             halfDayDeduction,
                             Money(),
                             overtimePay};
    for (qsizetype i = 0; i < keys.size(); ++i)
        payslip.breakdown.emplace_back(keys[i], amounts[i]);
    return payslip;
}

// Year 2024, month 3 and 1710000000000 give "PAY-202403-1710000000000". The padding keeps the
// period six digits wide, and the milliseconds tell apart runs of the same month.
QString payrollRunId(int month, int year, qint64 millisecondsSinceEpoch) {
    return QStringLiteral("PAY-%1%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(millisecondsSinceEpoch);
}

} // namespace morvik
