/*
 * Gives salary records their text form and their hash, both built from all twelve fields.
 */
#include "app/features/salary/domain/salary_record.h"

#include "app/core/utils/money_text.h"
#include "app/core/utils/date_time_text.h"

#include <QtCore/QHashFunctions>

namespace morvik {

QString SalaryRecord::toString() const {
    // The first arg call fills %1 to %9 and the second the lowest markers left, %10 to %12, so the
    // arguments must stay in the order of the text.
    return QStringLiteral("SalaryRecord(id: %1, schoolId: %2, employeeId: %3, role: %4, month: %5, year: %6, "
                          "basicPay: %7, allowances: %8, deductions: %9, netPay: %10, paymentDate: %11, status: %12)")
        .arg(id, schoolId, employeeId, role, QString::number(month), QString::number(year), rupeesNumberText(basicPay),
             rupeesNumberText(allowances), rupeesNumberText(deductions))
        .arg(rupeesNumberText(netPay), isoDateTimeText(paymentDate), status);
}

// Covers the fields that equality compares, with amounts as whole paise.
std::size_t salaryRecordHash(const SalaryRecord& r) {
    return qHashMulti(0, r.id, r.schoolId, r.employeeId, r.role, r.month, r.year, r.basicPay.paise(),
                      r.allowances.paise(), r.deductions.paise(), r.netPay.paise(), r.paymentDate, r.status);
}

} // namespace morvik
