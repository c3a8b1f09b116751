/*
 * Runs payroll by month: two combo boxes choose a month and year, and that pair decides which
 * payslips are watched, listed, exported and voided. Provider watches call the render functions,
 * which rebuild the whole content of a slot from the provider's present value. A run or a void
 * sets the busy flag, starts a future in the repository and, on success, invalidates the payslips
 * of the period it was started for; success or failure, it ends by clearing the flag with a
 * message. The register and single payslips reach the printer through print().
 */
#include "app/features/hr/presentation/hr_payroll_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/files/stored_files.h"
#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/tenancy/tenancy_providers.h"
#include "app/core/utils/money_text.h"
#include "app/core/utils/number_text.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/data/payroll_exports.h"
#include "app/features/hr/presentation/hr_bank_transfer.h"
#include "app/features/hr/presentation/hr_providers.h"
#include "app/features/hr/presentation/hr_screen_parts.h"

#include "morvik/platform/clock.h"
#include "morvik/platform/printing_plugin.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The status that marks a rolled-back payslip; exportRegister() leaves such slips out, while the
// list on the screen still shows them.
const QString payrollScreenVoid = QStringLiteral("void");
constexpr int payslipDialogWidth = 420;

// Not zero-padded, so March 2025 reads 3/2025. It is for titles and questions only: the slash
// makes it unfit for a file name, and exportRegister() builds its own.
QString payrollPeriodLabel(const PayrollPeriod& period) {
    return QStringLiteral("%1/%2").arg(period.month).arg(period.year);
}

// The label comes back without a parent, so the caller must place it in a layout or slot. The name
// becomes its object name.
QLabel* payrollSmallText(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

// All six amounts go into one arg() call, which fills the places in a single pass, so text put in
// for one place is not searched for the next.
QString structureLine(const SalaryStructure& s) {
    return QStringLiteral("Basic %1 · Gross %2 · Net %3 · PF %4 · PT %5 · TDS %6")
        .arg(moneyText(s.basic), moneyText(s.gross()), moneyText(s.net()), moneyText(s.pfEmployee),
             moneyText(s.professionalTax), moneyText(s.incomeTax));
}

QString payslipSubtitle(const Payslip& p) {
    // Nine values fill the nine places in one pass, so their order here must follow the numbers in
    // the text. The "h" after %9 is a literal hour mark.
    QString text = QStringLiteral("Gross %1 − Ded %2 · P %3/%4 · A %5 · L %6 · H %7 · Lv %8 · OT %9h")
                       .arg(moneyText(p.gross), moneyText(p.deductions), numberText(p.presentDays),
                            QString::number(p.workingDays), numberText(p.absentDays), QString::number(p.lateDays),
                            numberText(p.halfDays), numberText(p.leaveDays), numberText(p.overtimeHours));
    text += QStringLiteral("\nStatus: ") + p.status;
    // A slip without a run id ends after its status, with no dangling separator.
    if (!p.runId.isEmpty()) text += QStringLiteral(" · ") + p.runId;
    return text;
}

QString payslipDetails(const Payslip& p) {
    // The empty last entry becomes a blank line between the fixed facts and the breakdown once the
    // lines are joined.
    QStringList lines{QStringLiteral("Period: %1/%2").arg(p.month).arg(p.year),
                      QStringLiteral("Net: ") + moneyText(p.net),
                      QStringLiteral("Bank: %1 / %2").arg(p.bankAccount, p.ifsc), QString()};
    // One line per breakdown entry, in the container's own order and under its raw key. An empty
    // breakdown leaves just the facts above.
    for (const auto& [key, amount] : p.breakdown)
        lines << key + QStringLiteral(": ") + moneyText(amount);
    return lines.join(u'\n');
}

// The fixed years plus the current one when it is not among them, in ascending order: 2025 gives
// 2024, 2025, 2026, while 2027 gives 2024, 2025, 2026, 2027. The constructor relies on the current
// year being in the result to find it in the year box.
std::vector<int> payrollYears(int currentYear) {
    std::vector<int> years{2024, 2025, 2026};
    if (std::find(years.begin(), years.end(), currentYear) == years.end()) years.push_back(currentYear);
    std::sort(years.begin(), years.end());
    return years;
}

} // namespace

HrPayrollScreen::HrPayrollScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), exports_(std::make_unique<HrPayrollExports>(*container.read(clockProvider))) {
    // Today comes from the clock provider and not from the system directly, so the first period
    // shown follows whatever clock the container holds.
    const QDate today = container.read(clockProvider)->now().date();
    period_ = PayrollPeriod{today.month(), today.year()};

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* controls = new QHBoxLayout;
    month_ = new QComboBox;
    month_->setObjectName(QStringLiteral("hrPayrollMonth"));
    // The year 2000 and day 1 only make a valid date from which the locale can name the month. The
    // month number travels as item data, which is what the handler below reads back.
    for (int m = 1; m <= 12; ++m)
        month_->addItem(QLocale().toString(QDate(2000, m, 1), QStringLiteral("MMMM")), m);
    // Items start at index 0 and months at 1, so March (3) is index 2. setPeriod() uses the same
    // shift.
    month_->setCurrentIndex(period_.month - 1);
    year_ = new QComboBox;
    year_->setObjectName(QStringLiteral("hrPayrollYear"));
    for (int y : payrollYears(period_.year))
        year_->addItem(QString::number(y), y);
    year_->setCurrentIndex(year_->findData(period_.year));
    // activated is sent for a user's choice and not for setCurrentIndex(), so setPeriod() can move
    // both boxes without being called again by them. Each box changes its own half of the period
    // and keeps the other.
    connect(month_, &QComboBox::activated, this, [this](int index) {
        setPeriod({month_->itemData(index).toInt(), period_.year});
    });
    connect(year_, &QComboBox::activated, this, [this](int index) {
        setPeriod({period_.month, year_->itemData(index).toInt()});
    });
    auto* voidButton = new QPushButton(QStringLiteral("Void period"));
    voidButton->setObjectName(QStringLiteral("hrPayrollVoid"));
    voidButton->setProperty("buttonStyle", QStringLiteral("text"));
    connect(voidButton, &QPushButton::clicked, this, [this] { voidPeriod(); });
    processButton_ = new MorvikPrimaryButton(QStringLiteral("Process payroll"));
    processButton_->setObjectName(QStringLiteral("hrPayrollProcess"));
    processButton_->setOnPressed([this] { process(); });
    controls->addWidget(month_);
    controls->addWidget(year_);
    controls->addStretch(1);
    controls->addWidget(voidButton);
    controls->addWidget(processButton_);
    column->addLayout(controls);
    // setBusy() disables what is in this list. The process button stays out of it because it shows
    // its own loading state there.
    idleOnly_ = {month_, year_, voidButton};
    lastRun_ = payrollSmallText(QString(), "hrPayrollLastRun");
    lastRun_->hide();
    column->addWidget(lastRun_);
    column->addWidget(payrollSmallText(
        QStringLiteral("Attendance → payroll: present/absent/late/half-day/leave from attendance + approved leave; "
                       "OT via notes ot:N; holidays excluded from working days."),
        "hrPayrollHelp"));
    auto* registers = new QHBoxLayout;
    auto* registerPdf = new IconPushButton(ButtonKind::outlined, QStringLiteral("picture_as_pdf"),
                                           QStringLiteral("Register PDF"), [this] { exportRegister(false); });
    registerPdf->setObjectName(QStringLiteral("hrPayrollRegisterPdf"));
    auto* registerExcel = new IconPushButton(ButtonKind::outlined, QStringLiteral("table_chart"),
                                             QStringLiteral("Register Excel+PDF"), [this] { exportRegister(true); });
    registerExcel->setObjectName(QStringLiteral("hrPayrollRegisterExcel"));
    registers->addWidget(registerPdf);
    registers->addWidget(registerExcel);
    idleOnly_.insert(idleOnly_.end(), {registerPdf, registerExcel});
    // The run, its void and the sample structure write the payroll: shown to those who may.
    const bool managesPayroll = hrSignedInMayWrite(container, HrArea::payrollRuns);
    // Asked once, while the screen is built: a permission that changes later does not show or hide
    // these buttons on a screen already open.
    voidButton->setVisible(managesPayroll);
    processButton_->setVisible(managesPayroll);
    registers->addStretch(1);
    column->addLayout(registers);
    column->addWidget(sectionHeading(QStringLiteral("Salary structures")));
    structures_ = new ContentSlot;
    column->addWidget(structures_);
    column->addWidget(sectionHeading(QStringLiteral("Payslips")));
    payslips_ = new ContentSlot;
    column->addWidget(payslips_);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("hrPayrollScroll"));
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The outer layout puts the scrolling page and the two lower buttons one under the other, so
    // the buttons stay in view however far the page is scrolled.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll, 1);
    auto* floating = new QVBoxLayout;
    floating->setContentsMargins(0, 0, 16, 16);
    auto* sample =
        new FilledIconButton(QStringLiteral("add"), QStringLiteral("Sample structure"), [this] { seedStructure(); });
    sample->setObjectName(QStringLiteral("hrPayrollSample"));
    sample->setVisible(hrSignedInMayWrite(container, HrArea::salaryStructures));
    auto* bank = new FilledIconButton(QStringLiteral("account_balance"), QStringLiteral("Bank export"),
                                      [this] { exportBank(); });
    bank->setObjectName(QStringLiteral("hrPayrollBank"));
    // The bank export waits with the other exports. The sample button is not in the list and stays
    // enabled during a run.
    idleOnly_.push_back(bank);
    floating->addWidget(sample, 0, Qt::AlignRight);
    floating->addWidget(bank, 0, Qt::AlignRight);
    outer->addLayout(floating);

    // A structure tile takes its figures from one provider and its title from the other, so a
    // change in either redraws the whole list.
    scope_.watch(hrSalaryStructuresProvider, [this](const auto&) { renderStructures(); });
    scope_.watch(hrEmployeeLabelsProvider, [this](const auto&) { renderStructures(); });
    // Nothing on the screen is drawn from the employees, hence the empty callback. runPayroll(),
    // seedStructure() and printPayslip() read the value when they need it.
    scope_.watch(hrEmployeesProvider, [](const auto&) {});
    // Must come after the slots are created, since it draws the payslips at once. The structures
    // need their own first draw on the next line.
    watchPeriod();
    renderStructures();
}

// Defined here because the header only declares HrPayrollExports, and the unique_ptr needs the
// complete type to delete it.
HrPayrollScreen::~HrPayrollScreen() = default;

void HrPayrollScreen::setPeriod(PayrollPeriod period) {
    // The equality test spares a new watch and a redraw when the user picks the month or year
    // already shown.
    if (busy_ || period == period_) return;
    period_ = period;
    // Needed when the period comes from code and not from the boxes. The year should be one of
    // those listed: for another, findData() gives -1 and the year box shows no choice.
    month_->setCurrentIndex(period.month - 1);
    year_->setCurrentIndex(year_->findData(period.year));
    watchPeriod();
    // The last-run line belongs to one period, so it has to be judged again whenever the period
    // changes.
    renderLastRun();
}

// The payslips provider is keyed by period, so each period needs its own watch; the assignment
// replaces the subscription held for the former one. The direct render then shows the new period
// without waiting for a change to be reported.
void HrPayrollScreen::watchPeriod() {
    payslipsWatch_ =
        scope_.container().watch(hrPeriodPayslipsProvider(period_), [this](const auto&) { renderPayslips(); });
    renderPayslips();
}

// Payslips that are still loading or could not be read come back as an empty list, the same as a
// month without any. renderPayslips() reads the provider itself because it has to tell these cases
// apart.
std::vector<Payslip> HrPayrollScreen::currentPayslips() const {
    return scope_.container().read(hrPeriodPayslipsProvider(period_)).valueOr({});
}

// Failure is tested first, then waiting, then emptiness, so the "no structures" text appears only
// for a list that was really read.
void HrPayrollScreen::renderStructures() {
    const AsyncValue<std::vector<SalaryStructure>> structures = scope_.container().read(hrSalaryStructuresProvider);
    if (structures.hasError())
        return structures_->setContent(payrollSmallText(failureText(structures.failure()), "hrPayrollStructuresError"));
    if (!structures.hasValue()) return structures_->setContent(thinProgressBar());
    if (structures.value().empty())
        return structures_->setContent(payrollSmallText(
            QStringLiteral("No structures yet — process will skip employees without one"), "hrPayrollNoStructures"));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    // The employee by name and code once the employees are read (by id until then, or when they cannot be).
    const AsyncValue<RecordLabels> labels = scope_.container().read(hrEmployeeLabelsProvider);
    // The title depends on the labels alone, so failed or late labels never keep the salary
    // figures from being shown.
    for (const SalaryStructure& structure : structures.value()) {
        auto* tile = new ListTile({.title = labels.hasValue() ? recordLabelOf(labels.value(), structure.employeeId,
                                                                              QStringLiteral("Employee"))
                                                              : QStringLiteral("Employee ") + structure.employeeId,
                                   .subtitle = structureLine(structure),
                                   .dense = true});
        tile->setObjectName(QStringLiteral("hrPayrollStructure"));
        rows->addWidget(tile);
    }
    structures_->setContent(list);
}

// Goes through the same order of cases as renderStructures(). Slips of any status are listed, with
// the status in the subtitle, so a voided month shows its void slips and not the empty state.
void HrPayrollScreen::renderPayslips() {
    const AsyncValue<std::vector<Payslip>> payslips = scope_.container().read(hrPeriodPayslipsProvider(period_));
    if (payslips.hasError())
        return payslips_->setContent(payrollSmallText(failureText(payslips.failure()), "hrPayrollPayslipsError"));
    if (!payslips.hasValue()) return payslips_->setContent(thinProgressBar());
    if (payslips.value().empty())
        return payslips_->setContent(
            new ErpEmptyState({.icon = QStringLiteral("receipt"),
                               .title = QStringLiteral("No payslips this period"),
                               .message = QStringLiteral("Run payroll processing to generate slips.")}));
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const Payslip& payslip : payslips.value()) {
        QToolButton* pdf = iconToolButton(QStringLiteral("picture_as_pdf"), QStringLiteral("Payslip PDF"),
                                          QStringLiteral("hrPayrollPayslipPdf"));
        // The handlers hold a copy of the payslip: the loop variable refers into a local value
        // that is gone by the time the user clicks.
        connect(pdf, &QToolButton::clicked, this, [this, payslip] { printPayslip(payslip); });
        auto* tile = new ListTile({.title = payslip.employeeName + QStringLiteral(" · ") + moneyText(payslip.net),
                                   .subtitle = payslipSubtitle(payslip),
                                   .trailing = pdf,
                                   .onTap = [this, payslip] { openPayslip(payslip); }});
        tile->setObjectName(QStringLiteral("hrPayrollPayslip"));
        rows->addWidget(tile);
    }
    payslips_->setContent(list);
}

// The flag guards calls made from code, and the disabled controls guard the user's clicks; both
// change here so that they cannot disagree.
void HrPayrollScreen::setBusy(bool busy) {
    busy_ = busy;
    processButton_->setLoading(busy);
    for (QWidget* control : idleOnly_)
        control->setEnabled(!busy);
}

// Once setBusy(true) has been called, each way out must pass through here, failures included. A
// path that returned without it would leave the period, the void, the exports and the run blocked.
void HrPayrollScreen::finishOperation(const QString& message) {
    setBusy(false);
    showSnackBar(*this, message);
}

// Shown only when a run has succeeded on this screen and its period is the one selected. After a
// run for 3/2025, choosing 4/2025 hides the line and going back to 3/2025 brings it out again. The
// text is set even while the line is hidden.
void HrPayrollScreen::renderLastRun() {
    lastRun_->setText(QStringLiteral("Last run: ") + lastRunId_);
    lastRun_->setVisible(!lastRunId_.isEmpty() && lastRunPeriod_ == period_);
}

// The busy flag is set before runPayroll(), which counts on it: even its early refusals end in
// finishOperation().
void HrPayrollScreen::process() {
    if (busy_) return;
    setBusy(true);
    runPayroll();
}

void HrPayrollScreen::runPayroll() {
    ProviderContainer& container = scope_.container();
    std::shared_ptr<HrRepository> repository = hrRepositoryOf(container);
    // This and the refusals below start nothing in the repository, so the period's payslips stay
    // as they are.
    if (!repository) return finishOperation(documentDatabaseUnavailable().message);
    // A list that failed or has not loaded is not an empty one: a run on it would void the month and pay
    // nobody.
    const AsyncValue<std::vector<HrEmployee>> employees = container.read(hrEmployeesProvider);
    if (employees.hasError()) return finishOperation(failureText(employees.failure()));
    const AsyncValue<std::vector<SalaryStructure>> structures = container.read(hrSalaryStructuresProvider);
    if (structures.hasError()) return finishOperation(failureText(structures.failure()));
    // Tested after both failures, so a list that failed is reported with its reason and not as one
    // still loading.
    if (!employees.hasValue() || !structures.hasValue())
        return finishOperation(QStringLiteral("Employees and structures are still loading"));
    // Keyed by employee id. If two structures name the same employee, the later one in the list
    // replaces the earlier, so the run gets at most one for each.
    std::map<QString, SalaryStructure> byEmployee;
    for (const SalaryStructure& structure : structures.value())
        byEmployee[structure.employeeId] = structure;
    // Fixed once for the whole run: the request, the last-run line and the invalidation in the
    // answer must all name the same period.
    const PayrollPeriod period = period_;
    // The run goes to its end even when this screen goes first; its answer is then dropped.
    whenFinished<FailureOr<PayrollRunResult>>(
        HrRepository::processPayroll(std::move(repository), employees.value(), period.month, period.year, byEmployee),
        this, [this, period](const QFuture<FailureOr<PayrollRunResult>>& done) {
            const FailureOr<PayrollRunResult> run = futureAnswer(done);
            // A failed run leaves the id and period of the last successful one untouched.
            if (!run) return finishOperation(run.failure().message);
            lastRunId_ = run->runId;
            lastRunPeriod_ = period;
            renderLastRun();
            // Makes the watched payslips be read again, so the list shows what the run has
            // written. It uses the run's own period and not the one selected.
            scope_.container().invalidate(hrPeriodPayslipsProvider(period));
            QString message = QStringLiteral("Payroll %1: %2 payslips").arg(run->status).arg(run->processed);
            // With 12 slips made and 2 employees skipped the message counts "12 payslips, skipped
            // 2"; with none skipped that part is left out.
            if (run->skipped > 0) message += QStringLiteral(", skipped %1").arg(run->skipped);
            finishOperation(message + QStringLiteral("\nRun ") + run->runId);
        });
}

// Only asks; the voiding starts when the dialog is accepted. The dialog deletes itself on closing,
// so a caller must not use the returned pointer after that.
ConfirmDialog* HrPayrollScreen::voidPeriod() {
    if (busy_) return nullptr;
    auto* dialog = new ConfirmDialog(
        {.title = QStringLiteral("Void payroll period?"),
         .message = QStringLiteral("Mark all payslips for %1 as void (rollback). You can re-process after.")
                        .arg(payrollPeriodLabel(period_)),
         .confirmLabel = QStringLiteral("Void")},
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The period is copied as the dialog opens, so what gets voided is the month named in the
    // question.
    connect(dialog, &QDialog::accepted, this, [this, period = period_] { voidPeriodNow(period); });
    dialog->open();
    return dialog;
}

void HrPayrollScreen::voidPeriodNow(PayrollPeriod period) {
    // Tested again because open() returns at once, and a run may have been started from code while
    // the question was standing.
    if (busy_) return;
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    // The screen is not yet busy at this point, so a plain message is enough and finishOperation()
    // is not needed.
    if (!repository) return showSnackBar(*this, documentDatabaseUnavailable().message);
    setBusy(true);
    whenFinished<FailureOr<int>>(repository->voidPayrollPeriod(period.month, period.year), this,
                                 [this, period](const QFuture<FailureOr<int>>& done) {
                                     const FailureOr<int> voided = futureAnswer(done);
                                     if (!voided) return finishOperation(voided.failure().message);
                                     scope_.container().invalidate(hrPeriodPayslipsProvider(period));
                                     finishOperation(QStringLiteral("Voided %1 payslip(s)").arg(*voided));
                                 });
}

// With withSpreadsheet set, the workbook is built and saved first and the PDF printed after it;
// otherwise only the PDF is made. Both are drawn from the same filtered list.
void HrPayrollScreen::exportRegister(bool withSpreadsheet) {
    if (busy_) return;
    std::vector<Payslip> payslips = currentPayslips();
    // Void slips must go before the emptiness test: a month whose slips are all void is then
    // answered like a month with none, and no empty register is made.
    std::erase_if(payslips, [](const Payslip& p) { return p.status == payrollScreenVoid; });
    if (payslips.empty()) return showSnackBar(*this, QStringLiteral("No payslips for selected period"));
    if (withSpreadsheet) {
        const FailureOr<QByteArray> workbook = exports_->salaryRegisterExcel(payslips);
        if (!workbook) return showSnackBar(*this, workbook.failure().message);
        // Year first and the month padded to two digits, so March 2025 gives "Salary Register
        // 2025-03.xlsx" and files sorted by name fall in order of time.
        const QString name =
            QStringLiteral("Salary Register %1-%2.xlsx").arg(period_.year).arg(period_.month, 2, 10, QLatin1Char('0'));
        const auto saved = saveToPickedFile(scope_.container(), name, {QStringLiteral("xlsx")}, *workbook);
        // A failed save ends the export here, before the PDF. An answer without a path is no
        // failure: it gives no message and the PDF still follows.
        if (!saved) return showSnackBar(*this, QStringLiteral("Register not saved: ") + saved.failure().message);
        if (*saved) showSnackBar(*this, QStringLiteral("Register saved to ") + **saved);
    }
    print(QStringLiteral("Salary Register ") + payrollPeriodLabel(period_),
          exports_->salaryRegisterPdf(payslips, period_.month, period_.year, schoolName()));
}

void HrPayrollScreen::exportBank() {
    if (busy_) return;
    // exportBankTransfer() returns the text to show, so there is no separate branch for failure
    // here.
    showSnackBar(*this, exportBankTransfer(scope_.container(), currentPayslips(), period_));
}

// Saves a sample structure for the first employee in the list, dated the first of the selected
// month: with 3/2025 chosen, 1 March 2025. The save answers directly and not through a future, so
// the busy state is not used.
void HrPayrollScreen::seedStructure() {
    const AsyncValue<std::vector<HrEmployee>> employees = scope_.container().read(hrEmployeesProvider);
    if (employees.hasError()) return showSnackBar(*this, failureText(employees.failure()));
    // A list still loading counts as empty here. Past this line the value is present and has an
    // entry, which the value().front() below needs.
    if (employees.valueOr({}).empty()) return showSnackBar(*this, QStringLiteral("Add employees first"));
    const HrEmployee& first = employees.value().front();
    const std::shared_ptr<HrRepository> repository = hrRepositoryOf(scope_.container());
    if (!repository) return showSnackBar(*this, documentDatabaseUnavailable().message);
    const FailureOr<QString> saved =
        repository->saveSalaryStructure(SalaryStructure::sampleFor(first.id, QDate(period_.year, period_.month, 1)));
    if (!saved) return showSnackBar(*this, saved.failure().message);
    showSnackBar(*this, QStringLiteral("Salary structure saved for ") + first.fullName());
}

// The employee's record is looked up by id to go with the slip. When the employees are not loaded
// or none matches, the PDF is still made, with no record passed.
void HrPayrollScreen::printPayslip(const Payslip& payslip) {
    std::optional<HrEmployee> employee;
    for (const HrEmployee& candidate : scope_.container().read(hrEmployeesProvider).valueOr({}))
        if (candidate.id == payslip.employeeId) employee = candidate;
    print(QStringLiteral("Payslip ") + payslip.employeeName, exports_->payslipPdf(payslip, employee, schoolName()));
}

// Both buttons close the dialog and differ in the result: "PDF" accepts, which triggers the print,
// while "Close" rejects and prints nothing. The slip is copied into the handler because the
// caller's reference may be gone by then.
FormDialog* HrPayrollScreen::openPayslip(const Payslip& payslip) {
    auto* dialog = new FormDialog(QStringLiteral("Payslip — ") + payslip.employeeName, payslipDialogWidth, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* details = new QLabel(payslipDetails(payslip));
    details->setObjectName(QStringLiteral("hrPayrollPayslipDetails"));
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->content()->addWidget(details);
    dialog->addClosingButton(QStringLiteral("Close"), QDialog::Rejected);
    QPushButton* pdf = dialog->addClosingButton(QStringLiteral("PDF"), QDialog::Accepted);
    pdf->setProperty("buttonStyle", QStringLiteral("filled"));
    connect(dialog, &QDialog::accepted, this, [this, payslip] { printPayslip(payslip); });
    dialog->open();
    return dialog;
}

// Two things can be absent, the provider's value and the branding inside it, and both are tested
// before the name is read.
QString HrPayrollScreen::schoolName() {
    const auto branding = scope_.container().read(tenantBrandingContextProvider);
    return branding.hasValue() && branding.value() ? branding.value()->displayName : QString();
}

// Takes the export's result as it is, so callers need not test it: a PDF that could not be made is
// reported here. Success is silent, and the outcome the plugin returns is not looked at.
void HrPayrollScreen::print(const QString& jobName, const FailureOr<QByteArray>& pdf) {
    if (!pdf) return showSnackBar(*this, pdf.failure().message);
    const std::shared_ptr<PrintingPlugin> printing = scope_.container().read(printingPluginProvider);
    if (!printing) return showSnackBar(*this, QStringLiteral("Printing is not available on this computer"));
    const PlatformResult<PrintOutcome> printed = printing->printPdf(jobName, *pdf);
    if (!printed) showSnackBar(*this, printed.error().message());
}

} // namespace morvik
