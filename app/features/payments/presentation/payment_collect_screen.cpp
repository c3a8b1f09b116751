/*
 * Builds the payment form and carries its submission either to a gateway checkout or to an offline
 * record. A submission is checked first for amount, student, school and service, in that order,
 * and each failed check ends it with nothing sent. The offline path gets its outcome at once,
 * while the online path gets it later through a future. Both clear the button's loading state
 * before showing a failure or calling finish, which reports the result and leaves the screen. That
 * loading state also keeps a second submission out.
 */
#include "app/features/payments/presentation/payment_collect_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/utils/money_input.h"
#include "app/features/payments/presentation/payment_providers.h"
#include "app/features/payments/presentation/payment_texts.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The choices follow the rows of the name table, so a method added there appears here without a
// change, in the table's order.
std::vector<DropdownItem<PaymentProviderType>> paymentProviderItems() {
    std::vector<DropdownItem<PaymentProviderType>> items;
    for (const auto& row : paymentProviderTypeNames.rows())
        items.push_back({row.value, paymentProviderLabel(row.value)});
    return items;
}

// Turns " L-7 " into "L-7" and a field of spaces into no value, so a blank ledger field is not
// passed on as a ledger with an empty id.
std::optional<QString> paymentBlankToNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

} // namespace

// The fields are made without a parent and become children of the form when they are added to its
// layout, so Qt deletes them and the class only keeps plain pointers. The mode is fixed here: it
// sets the first method offered and the button's text, and submit reads it again.
PaymentCollectScreen::PaymentCollectScreen(ProviderContainer& container, bool offlineMode, QWidget* parent)
    : QWidget(parent), container_(container), offlineMode_(offlineMode),
      student_(new MorvikTextField({.label = QStringLiteral("Student ID")})),
      ledger_(new MorvikTextField({.label = QStringLiteral("Ledger ID (optional)")})),
      amount_(new MorvikTextField({.label = QStringLiteral("Amount"),
                                   .validator = moneyInputProblem,
                                   .inputHints = Qt::ImhFormattedNumbersOnly})),
      provider_(new AppDropdownField<PaymentProviderType>(
          {.label = QStringLiteral("Provider / Mode"),
           .value = offlineMode ? PaymentProviderType::cash : PaymentProviderType::razorpay,
           .items = paymentProviderItems()})),
      partial_(new ToggleSwitch(false)), notes_(new MorvikTextField({.label = QStringLiteral("Notes"), .maxLines = 2})),
      submit_(
          new MorvikPrimaryButton(offlineMode ? QStringLiteral("Record Offline") : QStringLiteral("Initiate Payment"),
                                  {.onPressed = [this] { submit(); }, .fullWidth = true})) {
    setObjectName(QStringLiteral("paymentCollectScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("paymentCollectForm"));
    // Limits the form's width on wide windows; the centred row below places it.
    form->setMaximumWidth(maxFormWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(student_);
    column->addWidget(ledger_);
    column->addWidget(amount_);
    column->addWidget(provider_);
    auto* partialRow = new QHBoxLayout;
    partialRow->addWidget(new QLabel(QStringLiteral("Partial payment")), 1);
    partialRow->addWidget(partial_);
    column->addLayout(partialRow);
    column->addWidget(notes_);
    column->addSpacing(8);
    column->addWidget(submit_);
    auto* note = new QLabel(QStringLiteral("Production keys are never stored in the app. Mock providers simulate "
                                           "checkout until secrets are configured in Cloud Functions."));
    note->setObjectName(QStringLiteral("paymentCollectNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    scaffold->column()->addLayout(makeCentredRow(form));
    scaffold->column()->addStretch();
}

void PaymentCollectScreen::submit() {
    // submit is public and can be called without the button, so the check stands here. Without it,
    // a second call during a pending checkout would start another one.
    if (submit_->isLoading()) return;
    // Must come before the parse below, which dereferences its result unchecked: the validator has
    // to refuse each text that parseMoneyInput cannot read.
    if (!amount_->validate()) return;
    const Money amount = *parseMoneyInput(amount_->text());
    const QString studentId = student_->text().trimmed();
    if (studentId.isEmpty()) {
        showSnackBar(*this, QStringLiteral("Student ID and valid amount required"));
        return;
    }
    // Nothing is recorded without a school: no payment is written under a made-up one.
    const std::optional<QString> school = container_.read(effectiveSchoolIdProvider);
    if (!school || school->trimmed().isEmpty()) {
        showSnackBar(*this, QStringLiteral("No school assigned to your account"));
        return;
    }
    // The local shared pointer keeps the service alive for the rest of this call.
    const std::shared_ptr<PaymentService> service = container_.read(paymentServiceProvider);
    if (!service) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return;
    }
    const PaymentProviderType provider = provider_->value().value_or(PaymentProviderType::other);
    const std::optional<QString> ledgerId = paymentBlankToNone(ledger_->text());
    const QString notes = notes_->text().trimmed();
    // Set only after the last check that can return early; otherwise a refused form would leave
    // the button loading and block later attempts.
    submit_->setLoading(true);

    // Offline mode outweighs the chosen method: Razorpay picked there is still recorded offline,
    // with Razorpay as its provider. Outside it, only cash and cheque are recorded offline.
    const bool online =
        !offlineMode_ && provider != PaymentProviderType::cash && provider != PaymentProviderType::cheque;
    if (!online) {
        // The values are matched by position. School and student are both strings, so swapping
        // them would compile and record the payment under the wrong ids.
        const FailureOr<PaymentTransaction> recorded = service->recordOfflinePayment(
            {amount, partial_->isChecked(), ledgerId, notes, provider, *school, studentId});
        // Cleared before the result is looked at, so after a failure the filled form can be
        // submitted again.
        submit_->setLoading(false);
        if (!recorded) {
            showSnackBar(*this, recorded.failure().message);
            return;
        }
        finish(QStringLiteral("Offline payment recorded \u00B7 ") + recorded->receiptNumber.value_or(QString()));
        return;
    }
    PaymentInitRequest request;
    request.schoolId = *school;
    request.studentId = studentId;
    request.ledgerId = ledgerId;
    request.amount = amount;
    request.provider = provider;
    request.isPartial = partial_->isChecked();
    request.currency = QStringLiteral("INR");
    // Notes serve as the description of an online payment; blank ones give "Fee payment".
    request.description = notes.isEmpty() ? QStringLiteral("Fee payment") : notes;
    whenFinished<FailureOr<PaymentInitResult>>(
        service->initiateOnlinePayment(request), this, [this](const QFuture<FailureOr<PaymentInitResult>>& done) {
            submit_->setLoading(false);
            // There are two layers of failure: the outer one is the future's own, the inner one
            // the service's answer. They are folded into one value so that a single branch below
            // reports either.
            const FailureOr<FailureOr<PaymentInitResult>> outcome = futureOutcome(done);
            const FailureOr<PaymentInitResult> started =
                outcome ? *outcome : FailureOr<PaymentInitResult>(outcome.failure());
            if (!started) {
                showSnackBar(*this, started.failure().message);
                return;
            }
            const QString reference = started->reference.value_or(QString());
            finish(started->simulated ? QStringLiteral("Mock checkout created (order ") + reference +
                                            QStringLiteral("). No live charge.")
                                      : QStringLiteral("Payment initiated \u00B7 ") + reference);
        });
}

// The message comes first, while this screen is still in place, because leaving may remove it.
// When there is no page to go back to, pop returns false and the dashboard opens instead.
void PaymentCollectScreen::finish(const QString& message) {
    showSnackBar(*this, message);
    AppRouter& router = *container_.read(appRouterProvider);
    if (!router.pop()) router.go(PaymentPaths::dashboard);
}

} // namespace morvik
