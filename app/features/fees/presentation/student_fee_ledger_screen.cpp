/*
 * Shows one student's fee ledger with its payments below, using two nested subscriptions. A change
 * of the ledger rebuilds the whole view through ledgerView, which makes a new payments slot and
 * calls watchPayments to follow the payments of that ledger. A change of the payments refills the
 * inner slot only. Buttons lead on to the receipt of a payment and, for users with the permission,
 * to the form that records one.
 */
#include "app/features/fees/presentation/fee_collection_providers.h"
#include "app/core/utils/money_text.h"
#include "app/features/fees/presentation/student_fee_ledger_screen.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/session/session_providers.h"
#include "app/features/fees/presentation/fee_list_page.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_receipt_map.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The name serves to find the label later, and bold is for the figures that should stand out, here
// the status and the pending amount.
QLabel* ledgerFigure(const QString& text, const QString& name, bool bold = false) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Builds one row per payment in the order received, each with a button that opens its receipt.
QWidget* ledgerPaymentsList(ProviderContainer& container, const FeeLedger& ledger,
                            const std::vector<FeePayment>& payments) {
    if (payments.empty()) return new QLabel(QStringLiteral("No payments recorded."));
    std::vector<QWidget*> rows;
    for (const FeePayment& payment : payments) {
        QToolButton* pdf = iconToolButton(QStringLiteral("picture_as_pdf"), QStringLiteral("Receipt"),
                                          QStringLiteral("feePaymentPdf"));
        // The receipt names the ledger's student and the collector its receipt record names.
        QObject::connect(pdf, &QToolButton::clicked, pdf, [&container, payment, student = ledger.studentId] {
            // The captured payment is constant inside the lambda, so the ledger's student is put
            // on a copy.
            FeePayment shown = payment;
            shown.studentId = student;
            // Looked up at the click, not when the row is built. Without a service the collector
            // stays empty and the receipt opens all the same.
            const std::shared_ptr<FeeCollectionService> collection = container.read(feeCollectionServiceProvider);
            const QString collector =
                collection ? collection->receiptCollector(payment.schoolId, payment.receiptNumber) : QString();
            feePush(container, FeePaths::receipt,
                    feeReceiptMap(shown, feeReceiptStudent(container, student), QStringLiteral("N/A"), collector));
        });
        // The payment moment is turned to local time before its date is written, so one at 20:00
        // UTC on 4 March reads as 5 March in a zone of UTC+5:30.
        rows.push_back(new ListTile({.leading = iconLabel(QStringLiteral("receipt"), 24),
                                     .title = moneyText(payment.amount) + QStringLiteral(" via ") + payment.paymentMode,
                                     .subtitle = QStringLiteral("Date: ") +
                                                 calendarDateText(payment.paymentDate.dateTime.toLocalTime()) +
                                                 QStringLiteral(" | Receipt: ") + payment.receiptNumber,
                                     .trailing = pdf,
                                     .dense = true}));
    }
    return feeRowColumn(rows, 0);
}

} // namespace

StudentFeeLedgerScreen::StudentFeeLedgerScreen(ProviderContainer& container, QString studentId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), paymentsScope_(container),
      studentId_(std::move(studentId)), slot_(feeSlotPage(*this)) {
    // Built from the member, because the studentId parameter has been moved from by now.
    const StudentFeeLedgerKey key{studentId_, QString()};
    const auto render = [this](const AsyncValue<std::optional<FeeLedger>>& ledger) {
        showAsyncContent(
            *slot_, ledger,
            [this](const std::optional<FeeLedger>& found) -> QWidget* {
                // A ledger that loaded as absent is a normal outcome with its own message, apart
                // from a failure to load.
                if (!found) return centredMessage(QStringLiteral("No fee ledger assigned."));
                return ledgerView(*found);
            },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(studentFeeLedgerProvider(key), render);
    render(container.read(studentFeeLedgerProvider(key)));
}

// Makes a complete new page for the ledger: the figures, the payment button where allowed, and the
// payment history. It also replaces payments_ and restarts the payments subscription, so it does
// more than build widgets.
QWidget* StudentFeeLedgerScreen::ledgerView(const FeeLedger& ledger) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* figures = new QWidget;
    auto* figureColumn = new QVBoxLayout(figures);
    figureColumn->setContentsMargins(16, 16, 16, 16);
    figureColumn->setSpacing(8);
    QLabel* status = ledgerFigure(QStringLiteral("Status: ") + ledger.status, QStringLiteral("feeLedgerStatus"), true);
    // Only the text colour changes. A status equal to feeStatusPaid takes the success colour and
    // every other one the error colour, so a ledger paid in part is tinted like an unpaid one.
    QPalette tinted = status->palette();
    tinted.setColor(
        QPalette::WindowText,
        ErpStatusBadge::colorsFor(ledger.status == feeStatusPaid ? ErpBadgeStatus::success : ErpBadgeStatus::error)
            .text);
    status->setPalette(tinted);
    figureColumn->addWidget(status);
    figureColumn->addWidget(ledgerFigure(QStringLiteral("Total Amount: ") + moneyText(ledger.totalAmount),
                                         QStringLiteral("feeLedgerTotal")));
    figureColumn->addWidget(
        ledgerFigure(QStringLiteral("Paid Amount: ") + moneyText(ledger.paidAmount), QStringLiteral("feeLedgerPaid")));
    figureColumn->addWidget(ledgerFigure(QStringLiteral("Pending Amount: ") + moneyText(ledger.pendingAmount),
                                         QStringLiteral("feeLedgerPending"), true));
    column->addWidget(new MorvikCard(figures));

    // Recording a payment is the collectors' (a parent or student sees the ledger only).
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    // Decided when the view is built; with nobody signed in the button is left out as well. The id
    // is copied into the action because the ledger reference may be gone by the time of a click.
    if (user && user->hasPermission(AppPermission::feesCollect)) {
        auto* record =
            new IconPushButton(ButtonKind::filled, QStringLiteral("payment"), QStringLiteral("Record Payment"),
                               [this, id = ledger.id] { feePush(container_, FeePaths::collection(id)); });
        record->setObjectName(QStringLiteral("feeLedgerRecordPayment"));
        column->addWidget(record, 0, Qt::AlignLeft);
    }

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(sectionHeading(QStringLiteral("Payment History")));
    // The slot has to exist before watchPayments is called below, since that call renders into it
    // at once.
    payments_ = new ContentSlot;
    payments_->setObjectName(QStringLiteral("feeLedgerPayments"));
    column->addWidget(payments_);
    column->addStretch();
    watchPayments(ledger);
    return page;
}

// Moves the payments subscription to the given ledger and shows its current payments.
void StudentFeeLedgerScreen::watchPayments(const FeeLedger& ledger) {
    // Drops the watch of the previously shown ledger, so its payments cannot land in the new slot.
    // The separate scope leaves the watch on the ledger itself untouched.
    paymentsScope_.clear();
    // The ledger is captured by value because this function outlives the call that passed it; the
    // inner lambda then refers to that copy.
    const auto render = [this, ledger](const AsyncValue<std::vector<FeePayment>>& payments) {
        // payments_ is a QPointer and turns null when its slot is deleted, for instance with a
        // replaced view, so a late change ends here instead of reaching a dead widget.
        if (!payments_) return;
        showAsyncContent(
            *payments_, payments,
            [this, &ledger](const std::vector<FeePayment>& list) {
                return ledgerPaymentsList(container_, ledger, list);
            },
            FailureDisplay::kindAndMessage);
    };
    paymentsScope_.watch(feePaymentsProvider(ledger.id), render);
    render(container_.read(feePaymentsProvider(ledger.id)));
}

} // namespace morvik
