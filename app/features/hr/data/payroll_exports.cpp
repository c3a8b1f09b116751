#include "app/features/hr/data/payroll_exports.h"

#include "app/features/hr/data/hr_repository.h"

#include "app/core/files/csv_text.h"

#include <algorithm>

namespace morvik {

namespace {

const QString payrollExportVoid = QStringLiteral("void");

QString payrollPeriodText(int month, int year) {
    return QStringLiteral("%1/%2").arg(month).arg(year);
}

QString payslipCode(const Payslip& payslip) {
    return payslip.employeeCode.isEmpty() ? payslip.employeeId : payslip.employeeCode;
}

std::vector<Json> payslipFieldRow(const char* label, Json value) {
    return {Json(label), std::move(value)};
}

std::vector<const Payslip*> payrollRegisterRows(const std::vector<Payslip>& payslips) {
    std::vector<const Payslip*> rows;
    for (const Payslip& payslip : payslips)
        if (payslip.status != payrollExportVoid) rows.push_back(&payslip);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Payslip* a, const Payslip* b) { return a->employeeName < b->employeeName; });
    return rows;
}

} // namespace

BankExportResult HrRepository::bankExportCsv(const std::vector<Payslip>& payslips,
                                             const std::map<QString, HrEmployee>& employees) {
    const auto quoted = [](const QString& text) { return CsvText::quotedField(text); };
    BankExportResult result;
    result.csv = QStringLiteral("Employee,Account,IFSC,Amount,Reference,Month,Year\n");
    for (const Payslip& payslip : payslips) {
        if (payslip.status == payrollExportVoid) continue;
        const auto found = employees.find(payslip.employeeId);
        const HrEmployee* employee = found != employees.end() ? &found->second : nullptr;
        const auto chosen = [employee](const QString& own, const std::optional<QString> HrEmployee::*field) {
            if (!own.isEmpty()) return own.trimmed();
            return employee ? (employee->*field).value_or(QString()).trimmed() : QString();
        };
        const QString account = chosen(payslip.bankAccount, &HrEmployee::bankAccount);
        const QString ifsc = chosen(payslip.ifsc, &HrEmployee::ifsc);
        const QString code = !payslip.employeeCode.isEmpty() ? payslip.employeeCode
                             : employee                      ? employee->employeeCode
                                                             : payslip.employeeId;
        const QString reference =
            QStringLiteral("PAY-%1%2-%3").arg(payslip.year).arg(payslip.month, 2, 10, QLatin1Char('0')).arg(code);
        QStringList missing;
        if (account.isEmpty()) missing << QStringLiteral("account");
        if (ifsc.isEmpty()) missing << QStringLiteral("IFSC");
        if (missing.isEmpty())
            ++result.validRows;
        else
            result.issues << payslip.employeeName + QStringLiteral(": missing ") + missing.join(QStringLiteral(" & "));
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

ReportDataSet HrPayrollExports::payslipDataset(const Payslip& p, const std::optional<HrEmployee>& employee) {
    ReportDataSet data;
    data.headers = {QStringLiteral("Field"), QStringLiteral("Value")};
    data.rows = {payslipFieldRow("Employee", toStd(p.employeeName)),
                 payslipFieldRow("Code", toStd(payslipCode(p))),
                 payslipFieldRow("Department", toStd(p.department)),
                 payslipFieldRow("Period", toStd(payrollPeriodText(p.month, p.year))),
                 payslipFieldRow("Run", toStd(p.runId)),
                 payslipFieldRow("Status", toStd(p.status)),
                 payslipFieldRow("Working days", p.workingDays),
                 payslipFieldRow("Present", p.presentDays),
                 payslipFieldRow("Absent", p.absentDays),
                 payslipFieldRow("Late", p.lateDays),
                 payslipFieldRow("Half day", p.halfDays),
                 payslipFieldRow("Leave", p.leaveDays),
                 payslipFieldRow("Overtime (h)", p.overtimeHours),
                 payslipFieldRow("Overtime pay", p.overtimePay.rupees()),
                 payslipFieldRow("Gross", p.gross.rupees()),
                 payslipFieldRow("Deductions", p.deductions.rupees()),
                 payslipFieldRow("Net pay", p.net.rupees())};
    for (const auto& [key, amount] : p.breakdown)
        data.rows.push_back({Json(toStd(key)), amount.rupees()});
    const QString account = employee && employee->bankAccount ? *employee->bankAccount : p.bankAccount;
    const QString ifsc = employee && employee->ifsc ? *employee->ifsc : p.ifsc;
    data.rows.push_back(payslipFieldRow("Bank account", toStd(account)));
    data.rows.push_back(payslipFieldRow("IFSC", toStd(ifsc)));
    data.totals = Json{{"_label", "NET"}, {"Value", p.net.rupees()}};
    data.meta = Json{{"type", "payslip"}, {"id", toStd(p.id)}};
    return data;
}

FailureOr<QByteArray> HrPayrollExports::payslipPdf(const Payslip& payslip,
                                                   const std::optional<HrEmployee>& employee) const {
    PdfReportOptions options;
    options.watermark = payslip.status == payrollExportVoid ? QStringLiteral("VOID") : QString();
    options.signatureLabel = QStringLiteral("Authorized Signatory");
    options.qrPayload = QStringLiteral("payslip:%1:%2").arg(payslip.id, payslip.runId);
    return pdf_.generate(payslipDataset(payslip, employee), QStringLiteral("Morvik School ERP · Confidential payroll"),
                         payslip.employeeName + QStringLiteral(" · ") + payrollPeriodText(payslip.month, payslip.year),
                         QStringLiteral("Payslip"), options);
}

ReportDataSet HrPayrollExports::salaryRegisterDataset(const std::vector<Payslip>& payslips) {
    ReportDataSet data;
    data.headers = {QStringLiteral("Code"),    QStringLiteral("Employee"), QStringLiteral("Department"),
                    QStringLiteral("Present"), QStringLiteral("Absent"),   QStringLiteral("Late"),
                    QStringLiteral("Leave"),   QStringLiteral("Gross"),    QStringLiteral("Deductions"),
                    QStringLiteral("Net"),     QStringLiteral("Status")};
    Money gross;
    Money net;
    for (const Payslip* p : payrollRegisterRows(payslips)) {
        data.rows.push_back({toStd(payslipCode(*p)), toStd(p->employeeName), toStd(p->department), p->presentDays,
                             p->absentDays, p->lateDays, p->leaveDays, p->gross.rupees(), p->deductions.rupees(),
                             p->net.rupees(), toStd(p->status)});
        gross += p->gross;
        net += p->net;
    }
    data.totals =
        Json{{"_label", "TOTAL"}, {"gross", gross.rupees()}, {"net", net.rupees()}, {"count", data.rows.size()}};
    data.meta = Json{{"type", "salary_register"}, {"departmentFilter", nullptr}, {"rowCount", data.rows.size()}};
    return data;
}

FailureOr<QByteArray> HrPayrollExports::salaryRegisterPdf(const std::vector<Payslip>& payslips, int month,
                                                          int year) const {
    PdfReportOptions options;
    options.orientation = ReportOrientation::landscape;
    return pdf_.generate(salaryRegisterDataset(payslips), QStringLiteral("Morvik School ERP · Salary Register"),
                         payrollPeriodText(month, year), QStringLiteral("Salary Register"), options);
}

FailureOr<QByteArray> HrPayrollExports::salaryRegisterExcel(const std::vector<Payslip>& payslips) const {
    const ReportDataSet data = salaryRegisterDataset(payslips);
    const Json meta{{"rows", data.rows.size()}, {"totalNet", data.totals["net"]}, {"totalGross", data.totals["gross"]}};
    return excel_.toXlsx(data, QStringLiteral("Salary Register"), meta);
}

} // namespace morvik
