/*
 * Runs a desk on which the office loads a year's ledgers, picks one, and collects a payment,
 * charges a late fee, grants a concession or sends a reminder through the collection service. The
 * actions work on selected_, a copy of one entry of ledgers_, and showLedgers keeps the two in
 * step after a read. Calls to the repository or service run between setBusy(true) and
 * setBusy(false), with a QPointer that tells whether the screen outlived them. Actions that change
 * a ledger read the list again. A collected payment opens its receipt and leaves a draft from
 * which a newly built desk resumes.
 */
#include "app/features/fees/presentation/fee_collection_workflow_screen.h"

#include "app/core/utils/money_text.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/forms/page_drafts.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/result_banner.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/money_input.h"
#include "app/core/utils/number_text.h"
#include "app/features/fees/presentation/fee_collection_providers.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_receipt_map.h"
#include "app/features/students/presentation/student_labels.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace morvik {

namespace {

// The field's text as a decimal number, surrounding blanks allowed; none for text that is no finite number.
std::optional<double> workflowNumberOf(const MorvikTextField& field) {
    // Stays false for an empty field, so blank text gives no number rather than zero.
    bool ok = false;
    // Parsed by the C locale whatever the system's is: " 12.5 " gives 12.5, while "12,5" gives
    // none.
    const double value = field.text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A ledger as the picker offers it: its student by name and admission number (studentLabelOf: a neutral text
// while the students are not read, or when they cannot be), what is pending and the ledger's state.
QString workflowLedgerLabel(const FeeLedger& ledger, const AsyncValue<RecordLabels>& students) {
    // Only the student's name can be late or missing; the amount and the state come from the
    // ledger itself, so two entries can still be told apart while names are being read.
    return studentLabelOf(students, ledger.studentId) + QStringLiteral(" \u00B7 pending ") +
           moneyText(ledger.pendingAmount) + QStringLiteral(" \u00B7 ") + ledger.status;
}

// What the desk keeps while a receipt is shown over it.
struct FeeWorkflowDraft {
    QString year;
    QString school;
    // Only the id is kept, as the ledger's figures are read anew on resuming; empty when nothing
    // was selected.
    QString selectedLedgerId;
    std::optional<QString> message;
};

// The button is made without a parent; the layout it is added to places it in the widget tree,
// which then owns it.
QPushButton* workflowButton(const QString& label, const QString& name, bool primary = false) {
    auto* button = new QPushButton(label);
    button->setObjectName(name);
    if (primary) button->setProperty("buttonStyle", QStringLiteral("filled"));
    return button;
}

} // namespace

FeeCollectionWorkflowScreen::FeeCollectionWorkflowScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setObjectName(QStringLiteral("feeCollectionWorkflowScreen"));
    QVBoxLayout* column =
        workflowDeskColumn(*this, QStringLiteral("Fee Collection Workflow"), QStringLiteral("feeWorkflowTitle"));
    banner_ = new ResultBanner(QStringLiteral("feeWorkflow"));
    column->addWidget(banner_);

    year_ = new MorvikTextField({.label = QStringLiteral("Academic year (e.g. 2025-26)")});
    column->addWidget(year_);
    load_ = workflowButton(QStringLiteral("Load ledgers"), QStringLiteral("feeWorkflowLoad"));
    connect(load_, &QPushButton::clicked, this, [this] { loadLedgers(); });
    column->addWidget(load_, 0, Qt::AlignLeft);

    // Starts without items or a value; showLedgers fills it after a read. A choice is reported by
    // ledger id, which chooseLedger turns back into a ledger.
    ledgerChoice_ = new AppDropdownField<QString>(
        {.label = QStringLiteral("Student ledger"), .onChanged = [this](const QString& id) { chooseLedger(id); }});
    column->addWidget(ledgerChoice_);
    studentNamesError_ = new QLabel;
    studentNamesError_->setObjectName(QStringLiteral("feeWorkflowStudentNamesError"));
    studentNamesError_->setWordWrap(true);
    studentNamesError_->hide();
    column->addWidget(studentNamesError_);
    // Checked as an amount when collecting; a concession reads it as a percent.
    amount_ = new MorvikTextField({.label = QStringLiteral("Amount / concession %"),
                                   .validator = moneyInputProblem,
                                   .inputHints = Qt::ImhFormattedNumbersOnly});
    column->addWidget(amount_);
    std::vector<DropdownItem<QString>> modes;
    // The mode is both the shown text and the stored value, so what is picked goes to the service
    // unchanged.
    for (const QString& mode : paymentModes)
        modes.push_back({mode, mode});
    mode_ = new AppDropdownField<QString>({.label = QStringLiteral("Payment mode"),
                                           .value = paymentMode_,
                                           .items = std::move(modes),
                                           .onChanged = [this](const QString& mode) { paymentMode_ = mode; }});
    column->addWidget(mode_);
    notes_ = new MorvikTextField({.label = QStringLiteral("Notes")});
    column->addWidget(notes_);
    reason_ = new MorvikTextField({.label = QStringLiteral("Concession / refund reason")});
    column->addWidget(reason_);
    // A late fee is charged once per ledger and due date; the office starts from 30 days ago.
    dueDate_ = new DateRow(QStringLiteral("Due date"), container_.read(clockProvider)->now().addDays(-30));
    dueDate_->setObjectName(QStringLiteral("feeWorkflowDueDate"));
    column->addWidget(dueDate_);

    auto* actions = new QWidget;
    auto* flow = new FlowLayout(8, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    collect_ = workflowButton(QStringLiteral("Collect + receipt"), QStringLiteral("feeWorkflowCollect"), true);
    lateFee_ = workflowButton(QStringLiteral("Apply late fee"), QStringLiteral("feeWorkflowLateFee"));
    concession_ = workflowButton(QStringLiteral("Apply concession %"), QStringLiteral("feeWorkflowConcession"));
    reminder_ = workflowButton(QStringLiteral("Due reminder"), QStringLiteral("feeWorkflowReminder"));
    connect(collect_, &QPushButton::clicked, this, [this] { collectPayment(); });
    connect(lateFee_, &QPushButton::clicked, this, [this] { applyLateFee(); });
    connect(concession_, &QPushButton::clicked, this, [this] { applyConcession(); });
    connect(reminder_, &QPushButton::clicked, this, [this] { sendDueReminder(); });
    for (QPushButton* button : {collect_, lateFee_, concession_, reminder_})
        flow->addWidget(button);
    column->addWidget(actions);

    auto* note = new QLabel(QStringLiteral(
        "Reuses FeeRepository, AccountingPostingService (via recordPayment), CommunicationPlatformService, "
        "PaymentGatewayProvider abstraction (existing). No live Razorpay/Stripe."));
    note->setObjectName(QStringLiteral("feeWorkflowNote"));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    column->addWidget(note);
    column->addStretch();

    // The picker names the students once they are read.
    scope_.watch(studentLabelsProvider, [this](const auto&) { showLedgers(std::vector<FeeLedger>(ledgers_)); });

    // With this screen as the receiver, Qt drops the connection when the screen is destroyed, so
    // the longer-lived theme object never calls a dead one.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &FeeCollectionWorkflowScreen::applyTheme);
    applyTheme();
    setMessage(std::nullopt);
    // Comes last because it fills the year field and the picker built above, and because it tells
    // a failed read by the banner text, which was cleared just before.
    resumeKeptDesk();
}

// Takes up a desk kept while a receipt was shown: the year, school and selection return first,
// then the ledgers are read again, so the figures include the payment just made. Without a kept
// draft the desk stays empty.
void FeeCollectionWorkflowScreen::resumeKeptDesk() {
    std::optional<FeeWorkflowDraft> kept =
        container_.read(pageDraftsProvider)->take<FeeWorkflowDraft>(*container_.read(appRouterProvider));
    if (!kept) return;
    year_->setText(kept->year);
    // Set before the read, since reloadLedgers asks for this school and year and not for the text
    // in the field.
    loadedSchool_ = kept->school;
    loadedYear_ = kept->year;
    // A stand-by ledger with nothing but its id, enough for showLedgers to find the real one and
    // put it in its place. It must not outlive this method, because its amounts are not those of
    // the stored ledger.
    selected_ = FeeLedger{.id = kept->selectedLedgerId};
    reloadLedgers();
    // A read that failed leaves no ledger to act on: the selection is only ever a ledger as read.
    if (ledgers_.empty()) selected_.reset();
    // A text in the banner at this point is the failure of the reload and matters more than the
    // kept message, so it is left standing.
    if (banner_->message() == std::nullopt) setMessage(kept->message);
}

void FeeCollectionWorkflowScreen::applyTheme() {
    banner_->applyTheme();
}

void FeeCollectionWorkflowScreen::setMessage(std::optional<QString> message) {
    banner_->setMessage(std::move(message));
}

// The flag stops the actions that test it, and the buttons show the same state. The fields and the
// picker stay usable, so an action takes its values before its call and does not read them
// afterwards.
void FeeCollectionWorkflowScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {load_, collect_, lateFee_, concession_, reminder_})
        button->setEnabled(!busy);
}

// Copies the ledger out of the list, so the selection does not point into a vector that the next
// read replaces. An id that is not in the list leaves the selection as it was.
void FeeCollectionWorkflowScreen::chooseLedger(const QString& id) {
    for (const FeeLedger& ledger : ledgers_) {
        if (ledger.id == id) {
            selected_ = ledger;
            return;
        }
    }
}

// The reloaded ledgers replace the old ones, and the selection follows its ledger: an action must not
// write a ledger computed from a value older than the last read.
void FeeCollectionWorkflowScreen::showLedgers(std::vector<FeeLedger> ledgers) {
    ledgers_ = std::move(ledgers);
    // Built apart from selected_, because the loop still compares with the old id. If the ledger
    // is gone from the new list this stays empty and the selection is cleared: with "l2" selected
    // and only "l1" and "l3" read, nothing is selected.
    std::optional<FeeLedger> reselected;
    if (selected_) {
        for (const FeeLedger& ledger : ledgers_)
            if (ledger.id == selected_->id) reselected = ledger;
    }
    selected_ = std::move(reselected);
    const AsyncValue<RecordLabels> students = container_.read(studentLabelsProvider);
    // An error beside names read earlier does not count, as those names still label the picker.
    // Only a failure with no names at all is shown.
    const bool namesFailed = students.hasError() && !students.hasValue();
    studentNamesError_->setText(namesFailed ? studentNamesFailureText(students.failure()) : QString());
    studentNamesError_->setVisible(namesFailed);
    std::vector<DropdownItem<QString>> items;
    for (const FeeLedger& ledger : ledgers_)
        items.push_back({ledger.id, workflowLedgerLabel(ledger, students)});
    // The picker is given the same id as selected_, or none, so what it shows is the ledger the
    // actions will use.
    ledgerChoice_->setItems(std::move(items), selected_ ? std::optional(selected_->id) : std::nullopt);
}

// Reads the ledgers of the typed year for the school in effect. On failure the ledgers, the
// selection and the loaded school and year stay as they were, and only the message changes.
void FeeCollectionWorkflowScreen::loadLedgers() {
    if (busy_) return;
    const QString year = year_->text().trimmed();
    const QString school = container_.read(effectiveSchoolIdProvider).value_or(QString());
    if (year.isEmpty() || school.isEmpty()) {
        setMessage(QStringLiteral("Enter academic year and ensure school is set"));
        return;
    }
    const std::shared_ptr<FeeRepository> repository = container_.read(feeRepositoryProvider);
    setBusy(true);
    const QPointer<FeeCollectionWorkflowScreen> self(this);
    FailureOr<std::vector<FeeLedger>> loaded = repository
                                                   ? repository->getStudentLedgers(school, year)
                                                   : FailureOr<std::vector<FeeLedger>>(documentDatabaseUnavailable());
    // The screen may be destroyed during the read; no member may be touched then, not even to lift
    // the busy state.
    if (!self) return;
    setBusy(false);
    if (!loaded) {
        setMessage(loaded.failure().message);
        return;
    }
    // Recorded only after a successful read, so a later reload fetches the list on display even if
    // the year field has been edited since: with "2025-26" loaded and "2024-25" typed, it reads
    // "2025-26".
    loadedSchool_ = school;
    loadedYear_ = year;
    // Counted before the list is moved away, since the moved-from vector no longer tells its size.
    const qsizetype count = static_cast<qsizetype>(loaded->size());
    showLedgers(std::move(*loaded));
    setMessage(QString::number(count) + QStringLiteral(" ledgers loaded"));
}

// Reads the last loaded school and year again, after an action or on resuming. It writes to the
// banner only on failure, so the caller's own message survives a good read. The old ledgers stay
// on display when the read fails. Callers must check that the screen still exists before they go
// on.
void FeeCollectionWorkflowScreen::reloadLedgers() {
    const std::shared_ptr<FeeRepository> repository = container_.read(feeRepositoryProvider);
    if (!repository) return;
    const QPointer<FeeCollectionWorkflowScreen> self(this);
    setBusy(true);
    FailureOr<std::vector<FeeLedger>> loaded = repository->getStudentLedgers(loadedSchool_, loadedYear_);
    if (!self) return;
    setBusy(false);
    if (!loaded) {
        setMessage(loaded.failure().message);
        return;
    }
    showLedgers(std::move(*loaded));
}

// Takes the payment through the service, then shows its result, refreshes the fee figures, rereads
// the ledgers and opens the receipt. The amount is kept on a failure, so it can be tried again,
// and cleared on success, so a second press does not collect it twice.
void FeeCollectionWorkflowScreen::collectPayment() {
    if (busy_) return;
    if (!selected_) {
        setMessage(QStringLiteral("Select ledger and amount"));
        return;
    }
    if (!amount_->validate()) return;
    // The dereference relies on the validation above, which ends the method for text that is not
    // an amount.
    const Money amount = *parseMoneyInput(amount_->text());
    const std::shared_ptr<FeeCollectionService> service = container_.read(feeCollectionServiceProvider);
    if (!service) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    setBusy(true);
    const QPointer<FeeCollectionWorkflowScreen> self(this);
    // Copies, not the screen's members: a screen closed while the payment is written is gone after it.
    const FeeLedger ledger = *selected_;
    const QString mode = paymentMode_;
    const FailureOr<FeeCollected> collected = service->collectPayment(ledger, amount, mode, notes_->text().trimmed());
    if (!self) return;
    setBusy(false);
    if (!collected) {
        setMessage(collected.failure().message);
        return;
    }
    refreshFeeFigures(container_);
    const FeePayment& payment = collected->payment;
    // A payment can succeed while its receipt has a problem; that text then replaces the whole
    // success message, and the steps below still run because the money was collected.
    setMessage(collected->receiptProblem.value_or(QStringLiteral("Collected ") + moneyText(payment.amount) +
                                                  QStringLiteral(" \u00B7 Receipt ") + payment.receiptNumber +
                                                  QStringLiteral(" (GL + notice)")));
    amount_->setText(QString());
    const std::optional<AppUser> collector = container_.read(signedInUserProvider);
    // Built from the payment the service returned and not from the form, so the receipt shows what
    // was recorded.
    const QVariantMap receipt =
        feeReceiptMap(payment, feeReceiptStudent(container_, payment.studentId), QStringLiteral("Workflow"),
                      collector ? collector->fullName() : QString());
    // Read before the draft is kept, so the draft holds a selection that has been matched with the
    // fresh list.
    reloadLedgers();
    if (!self) return;
    AppRouter& router = *container_.read(appRouterProvider);
    // Kept before the receipt opens, with the school and year as loaded rather than as typed. A
    // ledger missing from the reloaded list leaves an empty id, which selects nothing on resuming
    // unless a ledger has an empty id itself.
    container_.read(pageDraftsProvider)
        ->keep(router,
               FeeWorkflowDraft{loadedYear_, loadedSchool_, selected_ ? selected_->id : QString(), banner_->message()});
    router.push(FeePaths::receipt, receipt);
}

// Charges the fee for the date in the due date row; the amount comes back from the service and is
// not taken from the amount field. Without a selected ledger nothing happens.
void FeeCollectionWorkflowScreen::applyLateFee() {
    if (busy_ || !selected_) return;
    const std::shared_ptr<FeeCollectionService> service = container_.read(feeCollectionServiceProvider);
    if (!service) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    setBusy(true);
    const QPointer<FeeCollectionWorkflowScreen> self(this);
    // The copy lives until the call has returned, so the service's ledger does not depend on a
    // screen that may close meanwhile.
    const FailureOr<Money> fee = service->applyLateFee(FeeLedger(*selected_), dueDate_->value());
    if (!self) return;
    setBusy(false);
    if (!fee) {
        setMessage(fee.failure().message);
        return;
    }
    // Set before the reload, so that a failed read can replace it with its own text.
    setMessage(QStringLiteral("Late fee applied: ") + moneyText(*fee));
    reloadLedgers();
}

// Reads the amount field as a percent: "10" is passed on as 10.0, not as 0.1. Text that is no
// finite number ends the action without a message, before the service is asked.
void FeeCollectionWorkflowScreen::applyConcession() {
    if (busy_ || !selected_) return;
    const std::optional<double> percent = workflowNumberOf(*amount_);
    if (!percent) return;
    const std::shared_ptr<FeeCollectionService> service = container_.read(feeCollectionServiceProvider);
    if (!service) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    const QString typed = reason_->text();
    // Blanks alone count as no reason and give "Concession"; any other text goes on as typed, with
    // its surrounding blanks.
    const QString reason = typed.trimmed().isEmpty() ? QStringLiteral("Concession") : typed;
    setBusy(true);
    const QPointer<FeeCollectionWorkflowScreen> self(this);
    const FailureOr<FeeConcessionRecord> granted = service->requestConcession(FeeLedger(*selected_), *percent, reason);
    if (!self) return;
    setBusy(false);
    if (!granted) {
        setMessage(granted.failure().message);
        return;
    }
    // Shows the money the service took off, not the percent that was typed.
    setMessage(QStringLiteral("Concession ") + moneyText(granted->amountApplied) + QStringLiteral(" applied"));
    reloadLedgers();
}

// Sends the reminder for the selected ledger and the date in the due date row. Unlike the late fee
// and the concession it does not read the ledgers again, and it leaves the selection and the
// fields as they are.
void FeeCollectionWorkflowScreen::sendDueReminder() {
    if (busy_ || !selected_) return;
    const std::shared_ptr<FeeCollectionService> service = container_.read(feeCollectionServiceProvider);
    if (!service) {
        setMessage(documentDatabaseUnavailable().message);
        return;
    }
    setBusy(true);
    const QPointer<FeeCollectionWorkflowScreen> self(this);
    const FailureOr<void> sent = service->sendDueReminder(FeeLedger(*selected_), dueDate_->value());
    if (!self) return;
    setBusy(false);
    setMessage(sent ? QStringLiteral("Due reminder published") : sent.failure().message);
}

QPushButton* FeeCollectionWorkflowScreen::dismissButton() const {
    return banner_->dismissButton();
}

const std::optional<QString>& FeeCollectionWorkflowScreen::message() const {
    return banner_->message();
}

} // namespace morvik
