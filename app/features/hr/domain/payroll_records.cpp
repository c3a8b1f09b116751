/*
 * Adds up an employee's monthly pay and builds two ready-made salary structures. gross() and
 * totalDeductions() each add fixed fields to the total of a named list through sumOf, and net()
 * subtracts the second from the first, so a new pay component has no effect until it joins one of
 * those two sums. No total is stored, so a changed field shows in the next call.
 */
#include "app/features/hr/domain/payroll_records.h"

namespace morvik {

// Goes by amount alone: two entries of the same name both count, and an empty list gives a
// default-constructed Money.
Money sumOf(const NamedAmounts& amounts) {
    Money total;
    for (const auto& [name, amount] : amounts)
        total += amount;
    return total;
}

Money SalaryStructure::gross() const {
    return basic + hra + da + specialAllowance + sumOf(allowances);
}

Money SalaryStructure::totalDeductions() const {
    return pfEmployee + esi + professionalTax + incomeTax + loanEmi + sumOf(deductions);
}

Money SalaryStructure::net() const {
    return gross() - totalDeductions();
}

SalaryStructure SalaryStructure::defaultFor(const QString& employeeId) {
    SalaryStructure structure;
    structure.id = employeeId;
    structure.employeeId = employeeId;
    structure.basic = Money::fromRupees(30000);
    structure.hra = Money::fromRupees(10000);
    structure.da = Money::fromRupees(4000);
    structure.specialAllowance = Money::fromRupees(2000);
    structure.pfEmployee = Money::fromRupees(1500);
    structure.professionalTax = Money::fromRupees(200);
    structure.incomeTax = Money::fromRupees(1000);
    return structure;
}

SalaryStructure SalaryStructure::sampleFor(const QString& employeeId, const QDate& payrollMonth) {
    SalaryStructure structure;
    structure.id = employeeId;
    structure.employeeId = employeeId;
    structure.basic = Money::fromRupees(35000);
    structure.hra = Money::fromRupees(12000);
    structure.da = Money::fromRupees(5000);
    structure.specialAllowance = Money::fromRupees(3000);
    // Both entries reach gross() through sumOf: 35000 + 12000 + 5000 + 3000 + 3250 = 58250.
    structure.allowances = {{QStringLiteral("transport"), Money::fromRupees(2000)},
                            {QStringLiteral("medical"), Money::fromRupees(1250)}};
    structure.pfEmployee = Money::fromRupees(1800);
    // Does not enter the deductions, which are 1800 + 200 + 1500 = 3500.
    structure.pfEmployer = Money::fromRupees(1800);
    structure.professionalTax = Money::fromRupees(200);
    structure.incomeTax = Money::fromRupees(1500);
    // The day passed in is dropped: 17 March 2027 becomes 1 March 2027, 00:00 local time.
    structure.effectiveFrom =
        QDateTime(QDate(payrollMonth.year(), payrollMonth.month(), 1), QTime(0, 0), Qt::LocalTime);
    return structure;
}

const QStringList& payslipBreakdownKeys() {
    // Built on the first call and shared afterwards, so callers may keep the reference.
    static const QStringList keys{"basic",
                                  "hra",
                                  "da",
                                  "specialAllowance",
                                  "pf",
                                  "esi",
                                  "pt",
                                  "tds",
                                  "loanEmi",
                                  "lateDeduction",
                                  "absentDeduction",
                                  "halfDayDeduction",
                                  "leaveDeduction",
                                  "overtimePay"};
    return keys;
}

// Skipped employees play no part: one payslip written is enough, however many were passed over.
QString PayrollRunResult::statusFor(int processed) {
    return processed > 0 ? QStringLiteral("completed") : QStringLiteral("failed");
}

} // namespace morvik
