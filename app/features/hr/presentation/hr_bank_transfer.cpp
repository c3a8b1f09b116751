/*
 * Builds a bank transfer CSV from payslips, puts it on the clipboard, offers it for saving and
 * reports the outcome as one text. The export of the latest month fetches its payslips first and
 * then takes the same path, so both give the same kind of message.
 */
#include "app/features/hr/presentation/hr_bank_transfer.h"

#include "app/core/files/csv_text.h"
#include "app/core/errors/failure.h"
#include "app/core/files/stored_files.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <map>

namespace morvik {

QString exportBankTransfer(ProviderContainer& container, const std::vector<Payslip>& payslips, PayrollPeriod period) {
    std::map<QString, HrEmployee> employees;
    // Without a loaded employee list the map stays empty and the export still runs on the payslips
    // alone.
    for (const HrEmployee& employee : container.read(hrEmployeesProvider).valueOr({}))
        employees[employee.id] = employee;
    const BankExportResult result = HrRepository::bankExportCsv(payslips, employees);
    // Copied before the save dialog, so a cancelled or failed save still leaves the CSV on the
    // clipboard.
    QGuiApplication::clipboard()->setText(result.csv);
    const QString name =
        QStringLiteral("Bank Transfer %1-%2.csv").arg(period.year).arg(period.month, 2, 10, QLatin1Char('0'));
    const auto saved = saveToPickedFile(container, name, {QStringLiteral("csv")}, CsvText::fileBytes(result.csv));
    // Three outcomes: a failure, a chosen path, or success without a path, which adds nothing to
    // the message.
    const QString where = !saved   ? QStringLiteral("; not saved: ") + saved.failure().message
                          : *saved ? QStringLiteral("; saved to ") + **saved
                                   : QString();
    if (result.isFullyValid()) return QStringLiteral("Bank CSV copied (%1 valid rows)").arg(result.validRows) + where;
    // The count covers all issues but the text lists at most three: five issues give "5" and the
    // first three.
    return QStringLiteral("Bank CSV copied with %1 validation issue(s)").arg(result.issues.size()) + where + u'\n' +
           result.issues.mid(0, 3).join(QStringLiteral("; "));
}

QString exportLatestBankTransfer(ProviderContainer& container) {
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(container);
    if (!repository) return documentDatabaseUnavailable().message;
    const FailureOr<std::vector<Payslip>> payslips = repository->latestProcessedPayslips();
    if (!payslips) return payslips.failure().message;
    if (payslips->empty()) return QStringLiteral("No processed payroll month to export");
    // The first payslip names the period for the whole list; the check above makes front() valid.
    const Payslip& first = payslips->front();
    return exportBankTransfer(container, *payslips, {first.month, first.year});
}

} // namespace morvik
