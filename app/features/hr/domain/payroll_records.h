#pragma once

#include "app/core/utils/money.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace morvik {

// Named amounts in their stored order (allowances, deductions, a payslip's breakdown).
using NamedAmounts = std::vector<std::pair<QString, Money>>;

Money sumOf(const NamedAmounts& amounts);

// The monthly pay of one employee (hr_salary_structures, under `id`, or the employee id without one).
struct SalaryStructure {
    QString id;
    QString employeeId;
    Money basic;
    Money hra;
    Money da;
    Money specialAllowance;
    NamedAmounts allowances;
    NamedAmounts deductions;
    Money pfEmployee;
    // Recorded only; never deducted.
    Money pfEmployer;
    Money esi;
    Money professionalTax;
    Money incomeTax;
    Money loanEmi;
    // Recorded only; the run does not look at it.
    std::optional<QDateTime> effectiveFrom;

    Money gross() const;
    Money totalDeductions() const;
    // May be negative.
    Money net() const;

    // The fixed structures the payroll screen offers: 46000 / 2700 / 43300 and, effective from the first
    // day of the month given (local time), 58250 / 3500 / 54750.
    static SalaryStructure defaultFor(const QString& employeeId);
    static SalaryStructure sampleFor(const QString& employeeId, const QDate& payrollMonth);

    // Whether a live list changed.
    bool operator==(const SalaryStructure&) const = default;
};

// The keys of a payslip's breakdown as the payroll run writes them, in order.
const QStringList& payslipBreakdownKeys();

// The pay of one employee for one month (hr_payslips).
struct Payslip {
    QString id;
    QString schoolId;
    QString employeeId;
    QString employeeName;
    int month = 1;
    int year = 0;
    Money gross;
    Money deductions;
    Money net;
    // "completed" when written by a run, "void" after voiding, "draft" otherwise.
    QString status = QStringLiteral("draft");
    QDateTime createdAt;
    int workingDays = 30;
    double presentDays = 30;
    double absentDays = 0;
    int lateDays = 0;
    double overtimeHours = 0;
    Money overtimePay;
    double leaveDays = 0;
    double halfDays = 0;
    QString department;
    QString runId;
    QString employeeCode;
    QString bankAccount;
    QString ifsc;
    NamedAmounts breakdown;

    // Whether a live list changed.
    bool operator==(const Payslip&) const = default;
};

// The attendance figures of one employee for one month, handed to the payslip calculation.
struct EmployeeAttendanceSummary {
    int workingDays = 0;
    double presentDays = 0;
    double absentDays = 0;
    int lateDays = 0;
    double leaveDays = 0;
    double halfDays = 0;
    double overtimeHours = 0;
};

// The outcome of one payroll run.
struct PayrollRunResult {
    QString runId;
    int processed = 0;
    int skipped = 0;
    // "completed" when at least one payslip was written, otherwise "failed".
    QString status;

    static QString statusFor(int processed);
};

// The run document of hr_payroll_runs (id = the run id), written once.
struct PayrollRun {
    QString runId;
    QString schoolId;
    int month = 1;
    int year = 0;
    int processed = 0;
    int skipped = 0;
    Money netTotal;
};

// One month of payroll: month 1 to 12 and the year.
struct PayrollPeriod {
    int month = 1;
    int year = 0;

    auto operator<=>(const PayrollPeriod&) const = default;
};

// Which payslips a list holds, beside the school in effect: each given field must match.
struct PayslipFilter {
    std::optional<int> month;
    std::optional<int> year;
    std::optional<QString> employeeId;
};

// The outcome of a bank export.
struct BankExportResult {
    QString csv;
    int validRows = 0;
    QStringList issues;

    bool isFullyValid() const { return issues.isEmpty(); }
};

} // namespace morvik
