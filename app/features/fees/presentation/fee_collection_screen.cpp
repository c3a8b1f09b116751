/*
 * Shows a short payment form and records what it holds against one ledger. The save checks the
 * amount twice with the same validator: first as money alone, then against the ledger just read
 * from the repository, which is held in ledger_ for that purpose. It then settles the receipt
 * number, writes the payment, and only after that tries the receipt record. The outcome is
 * gathered first and shown afterwards, once the form is known to exist still.
 */
#include "app/features/fees/presentation/fee_collection_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/money_input.h"
#include "app/core/utils/uuid.h"
#include "app/features/fees/domain/fee_collection_engine.h"
#include "app/features/fees/presentation/fee_collection_providers.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

FeeCollectionScreen::FeeCollectionScreen(ProviderContainer& container, QString ledgerId, QWidget* parent)
    : QWidget(parent), container_(container), ledgerId_(std::move(ledgerId)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    amount_ = new MorvikTextField({.label = QStringLiteral("Amount (\u20B9)"),
                                   .validator = [this](const QString& text) { return amountProblem(text); },
                                   .inputHints = Qt::ImhFormattedNumbersOnly});
    column->addWidget(amount_);
    std::vector<DropdownItem<QString>> modes;
    // The list has to hold "Cash", the value paymentMode_ starts with.
    for (const char* mode : {"Cash", "Cheque", "UPI"})
        modes.push_back({QString::fromLatin1(mode), QString::fromLatin1(mode)});
    mode_ = new AppDropdownField<QString>({.label = QStringLiteral("Payment Mode"),
                                           .value = paymentMode_,
                                           .items = std::move(modes),
                                           .onChanged = [this](const QString& mode) { paymentMode_ = mode; }});
    column->addWidget(mode_);
    receipt_ = new MorvikTextField({.label = QStringLiteral("Receipt Number")});
    column->addWidget(receipt_);
    notes_ = new MorvikTextField({.label = QStringLiteral("Notes")});
    column->addWidget(notes_);
    save_ = new MorvikPrimaryButton(QStringLiteral("Save Payment"), {.onPressed = [this] { save(); }});
    save_->setObjectName(QStringLiteral("feeSavePayment"));
    column->addWidget(save_);
    scaffold->column()->addWidget(form);
    scaffold->column()->addStretch();
}

void FeeCollectionScreen::setBusy(bool busy) {
    busy_ = busy;
    save_->setLoading(busy);
}

// The form of the text is checked first, because the second check parses it and dereferences the
// result. Without a ledger in ledger_ only the form counts, so the field can be validated before
// anything is read.
std::optional<QString> FeeCollectionScreen::amountProblem(const QString& text) const {
    if (std::optional<QString> problem = moneyInputProblem(text)) return problem;
    if (!ledger_) return std::nullopt;
    return FeeCollectionEngine(*container_.read(clockProvider)).checkAgainstPending(*ledger_, *parseMoneyInput(text));
}

// Searches the ledgers of the default year only, so a ledger of another year, or one the
// repository leaves out because it does not read, ends as "Fee ledger not found".
FailureOr<FeeLedger> FeeCollectionScreen::readLedger(FeeRepository& repository, const QString& school) const {
    auto ledgers = repository.getStudentLedgers(school, container_.read(feeDefaultAcademicYearProvider));
    if (!ledgers) return ledgers.failure();
    for (const FeeLedger& ledger : *ledgers)
        if (ledger.id == ledgerId_) return ledger;
    return NotFoundFailure(QStringLiteral("Fee ledger not found"));
}

void FeeCollectionScreen::save() {
    if (busy_) return;
    // Drops the ledger of an earlier attempt, so that the first check does not measure the amount
    // against an old pending figure.
    ledger_.reset();
    if (!amount_->validate()) return;
    // Parsed once, before the repository is asked; this value is the one recorded.
    const Money amount = *parseMoneyInput(amount_->text());
    setBusy(true);
    // The calls below may end with this form destroyed; the pointer then turns null.
    const QPointer<FeeCollectionScreen> self(this);
    bool refusedUnderField = false;
    FailureOr<void> receiptWritten;
    // Run on the spot, so that each early return lands in one value and the busy state is lifted
    // in a single place below.
    const auto outcome = [&]() -> FailureOr<void> {
        const std::optional<AppUser> user = container_.read(signedInUserProvider);
        if (!user) return GenericFailure(QStringLiteral("Exception: User not authenticated"));
        if (auto allowed = requirePermission(user, AppPermission::feesCollect); !allowed) return allowed.failure();
        const std::shared_ptr<FeeRepository> repository = container_.read(feeRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        const QString school = container_.read(effectiveSchoolIdProvider).value_or(user->schoolId.value_or(QString()));
        // Checked against the ledger as the ledger list reads it now, so nothing above its pending is recorded.
        FailureOr<FeeLedger> ledger = readLedger(*repository, school);
        if (!ledger) return ledger.failure();
        // From here on amountProblem also compares with the pending amount, which is what the
        // second validate call relies on.
        ledger_ = *ledger;
        if (!amount_->validate()) {
            // The empty result returned next counts as success, so this flag is what tells a
            // refused amount from a recorded payment.
            refusedUnderField = true;
            return {};
        }
        const std::shared_ptr<FeeCollectionService> collection = container_.read(feeCollectionServiceProvider);
        QString receiptNumber = receipt_->text().trimmed();
        // A typed number needs no collection service; only issuing the school's next number does.
        if (receiptNumber.isEmpty()) {
            if (!collection) return documentDatabaseUnavailable();
            FailureOr<QString> issued = collection->issueReceiptNumber(school);
            if (!issued) return issued.failure();
            receiptNumber = *issued;
        }
        const FeePayment payment{newUuidV4(),
                                 school,
                                 ledgerId_,
                                 QString(),
                                 amount,
                                 paymentMode_,
                                 PreciseDateTime(container_.read(clockProvider)->now()),
                                 receiptNumber,
                                 notes_->text().trimmed()};
        // A failure here returns before the receipt record, so no receipt is written for a payment
        // that was refused.
        if (auto recorded = repository->recordPayment(payment); !recorded) return recorded;
        // The payment stands; a receipt record that cannot be written leaves its reprint without the collector.
        if (collection) receiptWritten = collection->recordReceipt(*ledger, payment);
        return FailureOr<void>();
    }();
    if (!self) return;
    setBusy(false);
    // The field already shows its problem, so no message follows and the form stays open for a
    // correction.
    if (refusedUnderField) return;
    if (!outcome) {
        showSnackBar(*this, QStringLiteral("Error: ") + outcome.failure().message);
        return;
    }
    refreshFeeFigures(container_);
    // On the window, so the message outlasts this form.
    showSnackBar(*this, receiptWritten ? QStringLiteral("Payment recorded successfully")
                                       : QStringLiteral("Payment recorded; the receipt record could not be written: ") +
                                             receiptWritten.failure().message);
    // Goes back to the page below, or to the ledger list when there is none to go back to.
    AppRouter& router = *container_.read(appRouterProvider);
    if (!router.pop()) router.go(FeePaths::ledgers);
}

} // namespace morvik
