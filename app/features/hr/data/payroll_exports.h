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

    // Field and value rows of the payslip, its breakdown, and the bank details (the employee's first).
    static ReportDataSet payslipDataset(const Payslip& payslip, const std::optional<HrEmployee>& employee);
    // The payslip on A4, watermarked "VOID" when voided, signed and with its QR code.
    FailureOr<QByteArray> payslipPdf(const Payslip& payslip, const std::optional<HrEmployee>& employee) const;
    // The payslips that are not void, by employee name in code-unit order, with their gross and net totals.
    static ReportDataSet salaryRegisterDataset(const std::vector<Payslip>& payslips);
    // The register on landscape A4.
    FailureOr<QByteArray> salaryRegisterPdf(const std::vector<Payslip>& payslips, int month, int year) const;
    // The register as a workbook with its totals row and a summary sheet.
    FailureOr<QByteArray> salaryRegisterExcel(const std::vector<Payslip>& payslips) const;

private:
    PdfReportEngine pdf_;
    ExcelReportEngine excel_;
};

} // namespace morvik
