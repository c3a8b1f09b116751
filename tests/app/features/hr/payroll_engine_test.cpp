/*
 * Tests the payroll arithmetic: from a salary structure and a month's attendance to the amounts of
 * a payslip, plus the working-day count, overtime notes and run ids that go with it. Small
 * builders make the employee, structure and attendance, and a table of cases runs through
 * calculatePayslip. Attendance changes the gross, and the structure's deductions are then taken
 * from that. Amounts are compared exactly, so a change in the order of rounding shows up.
 */
#include "app/features/hr/data/payroll_engine.h"

#include "app/features/hr/domain/payroll_records.h"

#include "support/money_testing.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// No IFSC is set, which lets the payslip test check that a missing one comes out as an empty text.
HrEmployee engineEmployee() {
    HrEmployee employee;
    employee.id = QStringLiteral("e1");
    employee.firstName = QStringLiteral("Asha");
    employee.lastName = QStringLiteral("Rao");
    employee.department = QStringLiteral("Science");
    employee.employeeCode = QStringLiteral("EMP-001");
    employee.bankAccount = QStringLiteral("123");
    return employee;
}

// Puts the whole pay in the basic component and all deductions in income tax, so gross and total
// deductions are simply the two arguments.
SalaryStructure structureOf(double basic, double deductions) {
    SalaryStructure structure;
    structure.employeeId = QStringLiteral("e1");
    structure.basic = rupees(basic);
    structure.incomeTax = rupees(deductions);
    return structure;
}

// Only absence lowers the present days. Late and half days are handed over as separate counts.
EmployeeAttendanceSummary summaryOf(int workingDays, double absent, int late, double half, double overtime) {
    EmployeeAttendanceSummary summary;
    summary.workingDays = workingDays;
    summary.presentDays = workingDays - absent;
    summary.absentDays = absent;
    summary.lateDays = late;
    summary.halfDays = half;
    summary.overtimeHours = overtime;
    return summary;
}

// A missing key is reported as a failure of its own. The zero returned after it would otherwise
// satisfy the many cases that expect no amount.
Money breakdownOf(const Payslip& payslip, const char* key) {
    for (const auto& [name, amount] : payslip.breakdown)
        if (name == QLatin1String(key)) return amount;
    ADD_FAILURE() << "no breakdown key " << key;
    return {};
}

struct PayslipCase {
    const char* name;
    SalaryStructure structure;
    EmployeeAttendanceSummary summary;
    Money late;
    Money absent;
    Money half;
    Money overtime;
    Money gross;
    Money net;
};

TEST(PayrollCalculation, PaysTheStructureLessAbsenceToThePaisa) {
    // In the worked example 46000 over 23 days is 2000 a day: 2 absences cost 4000, a half day
    // 1000 and a late day a quarter, 500. Overtime pays 1.5 times an eighth of a day, 375 an hour,
    // so 1500 for 4 hours. Gross is 46000 - 5500 + 1500 = 42000, and 2700 of deductions leave
    // 39300. Where deductions exceed the gross, net stops at zero.
    const std::vector<PayslipCase> cases{
        {"the worked example", SalaryStructure::defaultFor("e1"), summaryOf(23, 2, 1, 1, 4), rupees(500), rupees(4000),
         rupees(1000), rupees(1500), rupees(42000), rupees(39300)},
        {"deductions beyond the earned gross", structureOf(1000, 5000), summaryOf(20, 0, 0, 0, 0), Money(), Money(),
         Money(), Money(), rupees(1000), Money()},
        {"overtime alone", structureOf(16000, 0), summaryOf(20, 0, 0, 0, 2.5), Money(), Money(), Money(), rupees(375),
         rupees(16375), rupees(16375)},
        // 50000 / 22 = 2272.7272...: each component is rounded once, the totals are their sums.
        {"a rate that does not divide evenly", structureOf(50000, 1000), summaryOf(22, 1, 1, 1, 1), rupees(568.18),
         rupees(2272.73), rupees(1136.36), rupees(426.14), rupees(46448.87), rupees(45448.87)},
        {"no working days counts as one", structureOf(3000, 0), summaryOf(0, 0, 0, 0, 0), Money(), Money(), Money(),
         Money(), rupees(3000), rupees(3000)},
    };
    for (const PayslipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PayslipRunContext run{"school-a", "PAY-202503-1", 3, 2025, QDateTime(QDate(2025, 3, 31), QTime(9, 0))};
        const Payslip payslip = calculatePayslip(engineEmployee(), c.structure, run, c.summary);
        EXPECT_EQ(breakdownOf(payslip, "lateDeduction"), c.late);
        EXPECT_EQ(breakdownOf(payslip, "absentDeduction"), c.absent);
        EXPECT_EQ(breakdownOf(payslip, "halfDayDeduction"), c.half);
        // Paid at zero throughout, but the key must be there: a missing one would be reported by
        // breakdownOf.
        EXPECT_EQ(breakdownOf(payslip, "leaveDeduction"), Money());
        EXPECT_EQ(breakdownOf(payslip, "overtimePay"), c.overtime);
        EXPECT_EQ(payslip.overtimePay, c.overtime);
        EXPECT_EQ(payslip.gross, c.gross);
        // Holds to the paisa because the gross is built from the rounded parts. Rounding the total
        // separately could differ by a paisa.
        EXPECT_EQ(payslip.gross, c.structure.gross() - c.late - c.absent - c.half + c.overtime);
        // The deductions are reported in full even where they exceed the gross and net has stopped
        // at zero.
        EXPECT_EQ(payslip.deductions, c.structure.totalDeductions());
        EXPECT_EQ(payslip.net, c.net);
        // At least 1, since the daily rate divides by it.
        EXPECT_EQ(payslip.workingDays, std::max(c.summary.workingDays, 1));
        EXPECT_EQ(payslip.status, "completed");
        EXPECT_EQ(payslip.runId, "PAY-202503-1");
        EXPECT_EQ(payslip.employeeName, "Asha Rao");
        EXPECT_EQ(payslip.bankAccount, "123");
        EXPECT_EQ(payslip.ifsc, "");
        // Together with the lookups by key, the size check catches a component that was dropped or
        // added without updating the list of keys.
        ASSERT_EQ(payslip.breakdown.size(), static_cast<size_t>(payslipBreakdownKeys().size()));
        EXPECT_EQ(breakdownOf(payslip, "basic"), c.structure.basic);
        EXPECT_EQ(breakdownOf(payslip, "tds"), c.structure.incomeTax);
    }
}

TEST(PayrollCalculation, CountsWeekdaysThatAreNoHoliday) {
    // March 2025 starts on a Saturday and has 21 weekdays. The 14th is a Friday and takes one off,
    // the 15th a Saturday and takes none.
    EXPECT_EQ(workingDaysIn(3, 2025, {}), 21);
    EXPECT_EQ(workingDaysIn(3, 2025, {"2025-03-14", "2025-03-15"}), 20) << "a Saturday holiday costs nothing";
    // Makes all 20 weekdays of February 2025 holidays. The count would be 0, but the result is 1,
    // which keeps it usable as a divisor.
    QSet<QString> everyWeekday;
    for (QDate day(2025, 2, 1); day.month() == 2; day = day.addDays(1))
        if (day.dayOfWeek() < Qt::Saturday) everyWeekday.insert(day.toString("yyyy-MM-dd"));
    EXPECT_EQ(workingDaysIn(2, 2025, everyWeekday), 1);
}

TEST(PayrollCalculation, ReadsTheFirstOvertimeNote) {
    // The marker is found in any letter case and anywhere in the notes, and the first one wins:
    // 1.5, not 1.5 + 3. A malformed number such as 1.2.3 gives 0 instead of its leading part, and
    // "overtime" lacks the marker's colon.
    const std::vector<std::pair<const char*, double>> cases{{"OT:2.5", 2.5}, {"stayed late, ot:1.5 and ot:3", 1.5},
                                                            {"ot:1.2.3", 0}, {"overtime", 0},
                                                            {"", 0},         {"Ot:4 for exams", 4.0}};
    for (const auto& [notes, hours] : cases)
        EXPECT_DOUBLE_EQ(overtimeHoursInNotes(QString::fromUtf8(notes)), hours) << notes;
}

TEST(PayrollCalculation, MakesRunIdsOfYearAndTwoDigitMonth) {
    // The last part goes in unchanged. This one is too large for 32 bits, so a narrower type would
    // alter the id.
    EXPECT_EQ(payrollRunId(3, 2025, 1741000000123), "PAY-202503-1741000000123");
    EXPECT_EQ(payrollRunId(12, 2100, 7), "PAY-210012-7");
}

} // namespace
} // namespace morvik
