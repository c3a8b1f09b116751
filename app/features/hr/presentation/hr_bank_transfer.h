#pragma once

#include "app/features/hr/domain/payroll_records.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

class ProviderContainer;

// The bank transfer file of a month's payslips (the void ones left out, the employees' accounts from the
// school's employee list where a payslip has none): copied to the clipboard and offered to the save dialog
// as "Bank Transfer <yyyy>-<mm>.csv". What was done, with the rows' validation issues, as the text to show.
QString exportBankTransfer(ProviderContainer& container, const std::vector<Payslip>& payslips, PayrollPeriod period);

// The bank transfer file of the school's latest processed month, as above, for a holder of payrollManage;
// the refusal, or "No processed payroll month to export" (nothing copied or written), otherwise.
QString exportLatestBankTransfer(ProviderContainer& container);

} // namespace morvik
