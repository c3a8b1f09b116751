#pragma once

#include <QtCore/QString>

#include <vector>

namespace morvik {

struct CrmLead;
struct HrEmployee;
struct LeaveRequest;
struct Payslip;

// The HR lists as one comma-separated text: the headcount, leave, enquiry and payroll sections, each a
// title and a column line, then a line per record in the list's order, an empty line between sections
// and every line ended by a line feed. A field holding a comma, a quote or a line break is quoted as
// RFC 4180 has it.
QString hrReportCsv(const std::vector<HrEmployee>& employees, const std::vector<LeaveRequest>& leaves,
                    const std::vector<CrmLead>& leads, const std::vector<Payslip>& payslips);

} // namespace morvik
