/*
 * Turns finished payslips into a bank payment CSV, a printed payslip and a month's salary
 * register. Pay is not worked out again here: amounts and day counts are taken from the payslips
 * as they stand, and only the register adds them up. The dataset builders hold content without
 * layout, and the PDF and workbook methods pass their result to the report engines with titles and
 * options. Void payslips are left out of the CSV and the register, while a single void payslip can
 * still be printed, under a watermark.
 */
#include "app/features/hr/data/payroll_exports.h"

#include "app/features/hr/data/hr_repository.h"

#include "app/core/files/csv_text.h"
#include "app/core/utils/money_text.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>

#include <algorithm>

namespace morvik {

namespace {

const QString payrollExportVoid = QStringLiteral("void");

// Falls back to the employee id, so that a payslip stored without a code can still be told apart
// in print.
QString payslipCode(const Payslip& payslip) {
    return payslip.employeeCode.isEmpty() ? payslip.employeeId : payslip.employeeCode;
}

// The rows point into the given vector, so it must outlive them and stay unchanged while they are
// used. The sort is stable: two employees of the same name keep the order in which their payslips
// came.
std::vector<const Payslip*> payrollRegisterRows(const std::vector<Payslip>& payslips) {
    std::vector<const Payslip*> rows;
    for (const Payslip& payslip : payslips)
        if (payslip.status != payrollExportVoid) rows.push_back(&payslip);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Payslip* a, const Payslip* b) { return a->employeeName < b->employeeName; });
    return rows;
}

// A key without a label is returned as it is, so a new breakdown component still prints, under its
// raw key, until it is given a row here.
QString payslipBreakdownLabel(const QString& key) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("basic"), QStringLiteral("Basic")},
        {QStringLiteral("hra"), QStringLiteral("HRA")},
        {QStringLiteral("da"), QStringLiteral("Dearness Allowance")},
        {QStringLiteral("specialAllowance"), QStringLiteral("Special Allowance")},
        {QStringLiteral("overtimePay"), QStringLiteral("Overtime Pay")},
        {QStringLiteral("pf"), QStringLiteral("Provident Fund")},
        {QStringLiteral("esi"), QStringLiteral("ESI")},
        {QStringLiteral("pt"), QStringLiteral("Professional Tax")},
        {QStringLiteral("tds"), QStringLiteral("TDS")},
        {QStringLiteral("loanEmi"), QStringLiteral("Loan EMI")},
        {QStringLiteral("lateDeduction"), QStringLiteral("Late Deduction")},
        {QStringLiteral("absentDeduction"), QStringLiteral("Absence Deduction")},
        {QStringLiteral("halfDayDeduction"), QStringLiteral("Half-day Deduction")},
        {QStringLiteral("leaveDeduction"), QStringLiteral("Leave Deduction")}};
    return labels.value(key, key);
}

// Decides on which side of the gross line a component prints. Whatever is not listed here counts
// as a deduction, so a new earning must be added to this list as well as to the labels above.
bool payslipIsEarning(const QString& key) {
    static const QStringList earnings{QStringLiteral("basic"), QStringLiteral("hra"), QStringLiteral("da"),
                                      QStringLiteral("specialAllowance"), QStringLiteral("overtimePay")};
    return earnings.contains(key);
}

QString payslipMonthText(int month, int year) {
    return QLocale(QLocale::English).standaloneMonthName(month) + u' ' + QString::number(year);
}

// Up to six significant digits without trailing zeros, so whole days stay short and half days keep
// their fraction: 22.0 gives "22" and 21.5 gives "21.5".
QString payslipCountText(double count) {
    return QString::number(count, 'g', 6);
}

} // namespace

// Writes a row for every payslip that is not void, even when its bank details are incomplete; such
// a row is reported in `issues` instead of being counted in `validRows`. The two counts together
// therefore equal the number of data rows below the header.
BankExportResult HrRepository::bankExportCsv(const std::vector<Payslip>& payslips,
                                             const std::map<QString, HrEmployee>& employees) {
    const auto quoted = [](const QString& text) { return CsvText::quotedField(text); };
    BankExportResult result;
    result.csv = QStringLiteral("Employee,Account,IFSC,Amount,Reference,Month,Year\n");
    for (const Payslip& payslip : payslips) {
        if (payslip.status == payrollExportVoid) continue;
        const auto found = employees.find(payslip.employeeId);
        // Null when the map has no such employee; the payslip's own values then have to do.
        const HrEmployee* employee = found != employees.end() ? &found->second : nullptr;
        // The value kept on the payslip wins over the employee's current one. The result is
        // trimmed before the check for missing details, so an employee's account made of spaces
        // alone is reported as missing.
        const auto chosen = [employee](const QString& own, const std::optional<QString> HrEmployee::*field) {
            if (!own.isEmpty()) return own.trimmed();
            return employee ? (employee->*field).value_or(QString()).trimmed() : QString();
        };
        const QString account = chosen(payslip.bankAccount, &HrEmployee::bankAccount);
        const QString ifsc = chosen(payslip.ifsc, &HrEmployee::ifsc);
        const QString code = !payslip.employeeCode.isEmpty() ? payslip.employeeCode
                             : employee                      ? employee->employeeCode
                                                             : payslip.employeeId;
        // The month is padded to two digits: March 2025 with code E07 gives "PAY-202503-E07". The
        // code is filled in last, so a percent sign in it cannot be taken for a placeholder of a
        // later argument.
        const QString reference =
            QStringLiteral("PAY-%1%2-%3").arg(payslip.year).arg(payslip.month, 2, 10, QLatin1Char('0')).arg(code);
        QStringList missing;
        if (account.isEmpty()) missing << QStringLiteral("account");
        if (ifsc.isEmpty()) missing << QStringLiteral("IFSC");
        // One issue per payslip, however much is missing: without both details it ends in "missing
        // account & IFSC".
        if (missing.isEmpty())
            ++result.validRows;
        else
            result.issues << payslip.employeeName + QStringLiteral(": missing ") + missing.join(QStringLiteral(" & "));
        // The cells must keep the order of the header line above. Free text is quoted because a
        // comma in a name would shift the columns; the amount needs no quotes, since
        // QString::number ignores the locale and writes 45000.5 as "45000.50".
        result.csv += QStringList{quoted(payslip.employeeName),
                                  quoted(account),
                                  quoted(ifsc),
                                  QString::number(payslip.net.rupees(), 'f', 2),
                                  quoted(reference),
                                  QString::number(payslip.month),
                                  QString::number(payslip.year)}
                          .join(u',') +
                      u'\n';
    }
    return result;
}

// The order of the calls to `line` is the order of the printed rows. Designation and department
// are dropped when empty, whereas the bank rows are always present, even with an empty value.
ReportDataSet HrPayrollExports::payslipDataset(const Payslip& p, const std::optional<HrEmployee>& employee) {
    ReportDataSet data;
    data.headers = {QStringLiteral("Item"), QStringLiteral("Amount")};
    data.keys = {QStringLiteral("item"), QStringLiteral("amount")};
    const auto line = [&data](const QString& label, const QString& value) {
        data.rows.push_back({Json(toStd(label)), Json(toStd(value))});
    };
    const QString designation = employee ? employee->designation : QString();
    line(QStringLiteral("Employee"), p.employeeName);
    line(QStringLiteral("Employee code"), payslipCode(p));
    if (!designation.isEmpty()) line(QStringLiteral("Designation"), designation);
    if (!p.department.isEmpty()) line(QStringLiteral("Department"), p.department);
    line(QStringLiteral("Month"), payslipMonthText(p.month, p.year));
    line(QStringLiteral("Working days"), QString::number(p.workingDays));
    line(QStringLiteral("Days present"), payslipCountText(p.presentDays));
    line(QStringLiteral("Days absent"), payslipCountText(p.absentDays));
    line(QStringLiteral("Days on leave"), payslipCountText(p.leaveDays));
    // The breakdown is walked twice so that the earnings stand above the gross and the rest below
    // it, each group in the breakdown's own order. The totals are the payslip's stored ones, not
    // sums of these lines.
    for (const auto& [key, amount] : p.breakdown)
        if (payslipIsEarning(key)) line(payslipBreakdownLabel(key), moneyText(amount));
    line(QStringLiteral("Gross pay"), moneyText(p.gross));
    for (const auto& [key, amount] : p.breakdown)
        if (!payslipIsEarning(key)) line(payslipBreakdownLabel(key), moneyText(amount));
    line(QStringLiteral("Total deductions"), moneyText(p.deductions));
    line(QStringLiteral("Net pay"), moneyText(p.net));
    // Here the employee's current details come first and the payslip's are the fallback, the
    // reverse of the order in the bank CSV.
    const QString account = employee && employee->bankAccount ? *employee->bankAccount : p.bankAccount;
    const QString ifsc = employee && employee->ifsc ? *employee->ifsc : p.ifsc;
    line(QStringLiteral("Bank account"), account);
    line(QStringLiteral("IFSC"), ifsc);
    data.meta = Json{{"type", "payslip"}, {"id", toStd(p.id)}};
    return data;
}

FailureOr<QByteArray> HrPayrollExports::payslipPdf(const Payslip& payslip, const std::optional<HrEmployee>& employee,
                                                   const QString& schoolName) const {
    PdfReportOptions options;
    options.watermark = payslip.status == payrollExportVoid ? QStringLiteral("VOID") : QString();
    options.signatureLabel = QStringLiteral("Authorized Signatory");
    // Both ids are filled in by a single call, so text in the first that looks like a placeholder
    // is not replaced by the second.
    options.qrPayload = QStringLiteral("payslip:%1:%2").arg(payslip.id, payslip.runId);
    options.schoolName = schoolName;
    return pdf_.generate(payslipDataset(payslip, employee), QStringLiteral("Morvik School ERP · Confidential payroll"),
                         payslip.employeeName + QStringLiteral(" · ") + payslipMonthText(payslip.month, payslip.year),
                         QStringLiteral("Payslip"), options);
}

ReportDataSet HrPayrollExports::salaryRegisterDataset(const std::vector<Payslip>& payslips) {
    ReportDataSet data;
    data.keys = {QStringLiteral("code"),    QStringLiteral("employee"), QStringLiteral("department"),
                 QStringLiteral("present"), QStringLiteral("absent"),   QStringLiteral("late"),
                 QStringLiteral("leave"),   QStringLiteral("gross"),    QStringLiteral("deductions"),
                 QStringLiteral("net"),     QStringLiteral("status")};
    data.headers = {QStringLiteral("Code"),    QStringLiteral("Employee"), QStringLiteral("Department"),
                    QStringLiteral("Present"), QStringLiteral("Absent"),   QStringLiteral("Late"),
                    QStringLiteral("Leave"),   QStringLiteral("Gross"),    QStringLiteral("Deductions"),
                    QStringLiteral("Net"),     QStringLiteral("Status")};
    // Summed as Money and turned into rupees only once at the end, so the totals do not gather
    // floating-point error from row to row.
    Money gross;
    Money net;
    for (const Payslip* p : payrollRegisterRows(payslips)) {
        // The cells match `keys` and `headers` by position, so a new column has to be added in all
        // three places. Days and amounts stay numbers instead of text, which leaves their
        // formatting to the report engines.
        data.rows.push_back({toStd(payslipCode(*p)), toStd(p->employeeName), toStd(p->department), p->presentDays,
                             p->absentDays, p->lateDays, p->leaveDays, p->gross.rupees(), p->deductions.rupees(),
                             p->net.rupees(), toStd(p->status)});
        gross += p->gross;
        net += p->net;
    }
    // The count and both sums cover the listed rows only, so void payslips do not enter them. An
    // empty register still gets its totals, with zeros.
    data.totals =
        Json{{"_label", "TOTAL"}, {"gross", gross.rupees()}, {"net", net.rupees()}, {"count", data.rows.size()}};
    data.meta = Json{{"type", "salary_register"}, {"departmentFilter", nullptr}, {"rowCount", data.rows.size()}};
    return data;
}

FailureOr<QByteArray> HrPayrollExports::salaryRegisterPdf(const std::vector<Payslip>& payslips, int month, int year,
                                                          const QString& schoolName) const {
    PdfReportOptions options;
    options.orientation = ReportOrientation::landscape;
    options.schoolName = schoolName;
    return pdf_.generate(salaryRegisterDataset(payslips), QStringLiteral("Morvik School ERP · Salary Register"),
                         payslipMonthText(month, year), QStringLiteral("Salary Register"), options);
}

FailureOr<QByteArray> HrPayrollExports::salaryRegisterExcel(const std::vector<Payslip>& payslips) const {
    const ReportDataSet data = salaryRegisterDataset(payslips);
    // Reads the sums back from the dataset, so the summary cannot differ from the totals row. The
    // keys "net" and "gross" must therefore stay in the totals.
    const Json meta{{"rows", data.rows.size()}, {"totalNet", data.totals["net"]}, {"totalGross", data.totals["gross"]}};
    return excel_.toXlsx(data, QStringLiteral("Salary Register"), meta);
}

} // namespace morvik
