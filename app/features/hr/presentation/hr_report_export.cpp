/*
 * Turns four HR lists into one CSV text by appending section after section to a single string.
 * Titles and column lines are fixed text; each record goes through hrReportLine, which leaves the
 * quoting to CsvText.
 */
#include "app/features/hr/presentation/hr_report_export.h"

#include "app/core/files/csv_text.h"
#include "app/core/utils/money_text.h"
#include "app/features/hr/domain/crm_lead.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/leave_records.h"
#include "app/features/hr/domain/payroll_records.h"

#include <QtCore/QStringList>

namespace morvik {

namespace {

// Fields must be passed raw: a department "Arts, Music" is quoted by CsvText::record, and quoting
// it beforehand would double the quotes.
void hrReportLine(QString& text, const QStringList& fields) {
    text += CsvText::record(fields) + QLatin1Char('\n');
}

} // namespace

QString hrReportCsv(const std::vector<HrEmployee>& employees, const std::vector<LeaveRequest>& leaves,
                    const std::vector<CrmLead>& leads, const std::vector<Payslip>& payslips) {
    // The fields of each record must follow the order of its section's column line, since nothing
    // checks the two against each other. An empty list still leaves its title and column line, so
    // the four sections are always present.
    QString text = QStringLiteral("=== HR HEADCOUNT ===\nCode,Name,Department,Designation,Status\n");
    for (const HrEmployee& e : employees)
        hrReportLine(text,
                     {e.employeeCode, e.fullName(), e.department, e.designation, EmployeeStatusX::label(e.status)});
    text += QStringLiteral("\n=== LEAVES ===\nEmployee,Type,Days,Status\n");
    for (const LeaveRequest& r : leaves)
        hrReportLine(text, {r.employeeName, LeaveTypeX::label(r.type), leaveDaysText(r.days),
                            LeaveRequestStatusX::label(r.status)});
    text += QStringLiteral("\n=== CRM ===\nParent,Source,Status\n");
    for (const CrmLead& lead : leads)
        hrReportLine(text, {lead.parentName, LeadSourceX::label(lead.source), LeadStatusX::label(lead.status)});
    text += QStringLiteral("\n=== PAYROLL ===\nEmployee,Net,Month,Year\n");
    for (const Payslip& slip : payslips)
        hrReportLine(text, {slip.employeeName, rupeesNumberText(slip.net), QString::number(slip.month),
                            QString::number(slip.year)});
    return text;
}

} // namespace morvik
