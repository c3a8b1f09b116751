#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/report_definition.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/payroll_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The printed forms of payroll: one employee's payslip and the month's salary register, as PDF through
// the report writers, and the register as an XLSX workbook.
class HrPayrollExports {
public:
    explicit HrPayrollExports(const Clock& clock = Clock::system()) : pdf_(clock) {}

    // Item and amount rows of the payslip: the employee, code, designation, department and month, the days,
    // the earnings, gross pay, the deductions, their total and net pay under their own labels ("Basic",
    // "HRA", "Provident Fund"), amounts in rupees with two decimals, then the bank details (the employee's
    // first).
    static ReportDataSet payslipDataset(const Payslip& payslip, const std::optional<HrEmployee>& employee);
    // The payslip on A4 under the school's name, watermarked "VOID" when voided, signed and with its QR code.
    FailureOr<QByteArray> payslipPdf(const Payslip& payslip, const std::optional<HrEmployee>& employee,
                                     const QString& schoolName) const;
    // The payslips that are not void, by employee name in code-unit order, with their gross and net totals.
    static ReportDataSet salaryRegisterDataset(const std::vector<Payslip>& payslips);
    // The register on landscape A4 under the school's name.
    FailureOr<QByteArray> salaryRegisterPdf(const std::vector<Payslip>& payslips, int month, int year,
                                            const QString& schoolName) const;
    // The register as a workbook with its totals row and a summary sheet.
    FailureOr<QByteArray> salaryRegisterExcel(const std::vector<Payslip>& payslips) const;

private:
    PdfReportEngine pdf_;
    ExcelReportEngine excel_;
};

} // namespace morvik
