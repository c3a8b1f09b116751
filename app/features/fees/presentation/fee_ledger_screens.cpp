/*
 * Shows student fee ledgers and records plain payments against them, in three screens. The list
 * and the single-ledger view each subscribe to a provider and rebuild their slot's content from
 * its state; the ledger view keeps a second subscription for the payments of the ledger on show.
 * Both lead to the payment form by pushing a route that carries the ledger's id. The form checks
 * its input, the user and the permission, writes through the fee repository and then returns to
 * the page beneath it.
 */
#include "app/features/fees/presentation/fee_ledger_screens.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/require_permission.h"
#include "app/core/state/clock_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "app/features/fees/presentation/fee_paths.h"
#include "app/features/fees/presentation/fee_providers.h"
#include "app/features/fees/presentation/fee_receipt_map.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace morvik {

namespace {

const QString ledgerRupee = QStringLiteral("\u20B9");

// Pushes instead of replacing the page, so the payment form's pop() can return to the list or
// ledger it was opened from. The extra travels beside the path; the receipt page gets its map that
// way.
void ledgerPush(ProviderContainer& container, const QString& location, std::any extra = {}) {
    container.read(appRouterProvider)->push(location, std::move(extra));
}

ContentSlot* ledgerSlotPage(QWidget& screen) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    auto* slot = new ContentSlot;
    scaffold->column()->addWidget(slot, 1);
    return slot;
}

QWidget* ledgerColumn(const std::vector<QWidget*>& rows, int spacing = 8) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* row : rows)
        column->addWidget(row);
    column->addStretch();
    return list;
}

// Each row offers one button chosen by what is owed. A ledger of 5000 with 3000 paid has 2000
// pending and gets "Collect"; one with nothing pending gets the button that opens the ledger.
// Tapping the row itself opens the ledger in both cases.
QWidget* ledgerCards(ProviderContainer& container, const std::vector<FeeLedger>& ledgers) {
    if (ledgers.empty()) return centredMessage(QStringLiteral("No records found."));
    std::vector<QWidget*> rows;
    for (const FeeLedger& ledger : ledgers) {
        QWidget* trailing = nullptr;
        if (ledger.pendingAmount > 0) {
            auto* collect = new QPushButton(QStringLiteral("Collect"));
            collect->setObjectName(QStringLiteral("feeLedgerCollect"));
            // The button is also the connection's context, so the handler goes when the button
            // does. The id is copied because the ledger reference is not valid by the time of a
            // click. This route takes the ledger's id, while the ledger view below takes the
            // student's.
            QObject::connect(collect, &QPushButton::clicked, collect,
                             [&container, id = ledger.id] { ledgerPush(container, FeePaths::collection(id)); });
            trailing = collect;
        } else {
            QToolButton* open =
                iconToolButton(QStringLiteral("receipt"), QStringLiteral("Ledger"), QStringLiteral("feeLedgerOpen"));
            QObject::connect(open, &QToolButton::clicked, open, [&container, student = ledger.studentId] {
                ledgerPush(container, FeePaths::ledger(student));
            });
            trailing = open;
        }
        // The rupee sign fills %1 in three places and the amounts fill %2 to %4. All four go into
        // one arg() call, which substitutes in a single pass and does not scan the inserted text
        // for further place markers.
        rows.push_back(new ListTile(
            {.leading = iconLabel(QStringLiteral("person"), 24),
             .title = QStringLiteral("Student ID: ") + ledger.studentId,
             .subtitle = QStringLiteral("Total: %1%2 | Paid: %1%3 | Pending: %1%4")
                             .arg(ledgerRupee, numberText(ledger.totalAmount), numberText(ledger.paidAmount),
                                  numberText(ledger.pendingAmount)),
             .trailing = trailing,
             .onTap = [&container, student = ledger.studentId] { ledgerPush(container, FeePaths::ledger(student)); }}));
    }
    return ledgerColumn(rows);
}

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

// Builds one dense row per payment in the order the list arrives; nothing is sorted here.
QWidget* ledgerPaymentsList(ProviderContainer& container, const FeeLedger& ledger,
                            const std::vector<FeePayment>& payments) {
    if (payments.empty()) return new QLabel(QStringLiteral("No payments recorded."));
    std::vector<QWidget*> rows;
    for (const FeePayment& payment : payments) {
        QToolButton* pdf = iconToolButton(QStringLiteral("picture_as_pdf"), QStringLiteral("Receipt"),
                                          QStringLiteral("feePaymentPdf"));
        // The receipt names the ledger's student; this view does not know who collected the payment.
        QObject::connect(pdf, &QToolButton::clicked, pdf, [&container, payment, student = ledger.studentId] {
            // The handler's captured payment is const, so a copy is made to carry the student's
            // id. The student's details are looked up at the click, not when the list is drawn.
            FeePayment shown = payment;
            shown.studentId = student;
            ledgerPush(container, FeePaths::receipt,
                       feeReceiptMap(shown, feeReceiptStudent(container, student), QStringLiteral("N/A"), QString()));
        });
        // The stored moment is turned into local time before its date is taken. A payment stamped
        // 20:00 UTC on 31 March reads as 1 April where local time is five and a half hours ahead.
        rows.push_back(new ListTile(
            {.leading = iconLabel(QStringLiteral("receipt"), 24),
             .title = ledgerRupee + numberText(payment.amount) + QStringLiteral(" via ") + payment.paymentMode,
             .subtitle = QStringLiteral("Date: ") + calendarDateText(payment.paymentDate.dateTime.toLocalTime()) +
                         QStringLiteral(" | Receipt: ") + payment.receiptNumber,
             .trailing = pdf,
             .dense = true}));
    }
    return ledgerColumn(rows, 0);
}

} // namespace

// The empty key asks the provider for the default academic year. The subscription reports later
// changes, and the read after it draws the state there is now.
StudentFeesListScreen::StudentFeesListScreen(ProviderContainer& container, QString filter, QWidget* parent)
    : QWidget(parent), scope_(container), filter_(std::move(filter)), slot_(ledgerSlotPage(*this)) {
    const auto render = [this, &container](const AsyncValue<std::vector<FeeLedger>>& ledgers) {
        showAsyncContent(
            *slot_, ledgers, [&container](const std::vector<FeeLedger>& list) { return ledgerCards(container, list); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(studentLedgersProvider(QString()), render);
    render(container.read(studentLedgersProvider(QString())));
}

StudentFeeLedgerScreen::StudentFeeLedgerScreen(ProviderContainer& container, QString studentId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), paymentsScope_(container),
      studentId_(std::move(studentId)), slot_(ledgerSlotPage(*this)) {
    // The empty year stands for the default one, as in the list. An absent ledger is a successful
    // answer with its own message, distinct from a failed read, and in that case no payments are
    // requested.
    const StudentFeeLedgerKey key{studentId_, QString()};
    const auto render = [this](const AsyncValue<std::optional<FeeLedger>>& ledger) {
        showAsyncContent(
            *slot_, ledger,
            [this](const std::optional<FeeLedger>& found) -> QWidget* {
                if (!found) return centredMessage(QStringLiteral("No fee ledger assigned."));
                return ledgerView(*found);
            },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(studentFeeLedgerProvider(key), render);
    render(container.read(studentFeeLedgerProvider(key)));
}

// Runs each time the ledger's data is drawn, and every run makes a new page with a new payments
// slot. The steps end with watchPayments, which draws into payments_ and so needs that slot to
// exist already.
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
    // Only the paid status takes the success colour; any other status, whatever its text, takes
    // the error colour.
    QPalette tinted = status->palette();
    tinted.setColor(
        QPalette::WindowText,
        ErpStatusBadge::colorsFor(ledger.status == feeStatusPaid ? ErpBadgeStatus::success : ErpBadgeStatus::error)
            .text);
    status->setPalette(tinted);
    figureColumn->addWidget(status);
    figureColumn->addWidget(
        ledgerFigure(QStringLiteral("Total Amount: ") + ledgerRupee + numberText(ledger.totalAmount),
                     QStringLiteral("feeLedgerTotal")));
    figureColumn->addWidget(ledgerFigure(QStringLiteral("Paid Amount: ") + ledgerRupee + numberText(ledger.paidAmount),
                                         QStringLiteral("feeLedgerPaid")));
    figureColumn->addWidget(
        ledgerFigure(QStringLiteral("Pending Amount: ") + ledgerRupee + numberText(ledger.pendingAmount),
                     QStringLiteral("feeLedgerPending"), true));
    column->addWidget(new MorvikCard(figures));

    // Offered whatever the pending amount is, unlike the list's "Collect" button.
    auto* record = new IconPushButton(ButtonKind::filled, QStringLiteral("payment"), QStringLiteral("Record Payment"),
                                      [this, id = ledger.id] { ledgerPush(container_, FeePaths::collection(id)); });
    record->setObjectName(QStringLiteral("feeLedgerRecordPayment"));
    column->addWidget(record, 0, Qt::AlignLeft);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    column->addWidget(sectionHeading(QStringLiteral("Payment History")));
    // Replaces the pointer to the slot of the previous page. The member is a QPointer, so it turns
    // null by itself if the page holding the slot is deleted.
    payments_ = new ContentSlot;
    payments_->setObjectName(QStringLiteral("feeLedgerPayments"));
    column->addWidget(payments_);
    column->addStretch();
    watchPayments(ledger);
    return page;
}

// Moves the payments subscription to the ledger now on show. Clearing first keeps subscriptions
// from piling up as ledgerView runs again. The payments have a scope of their own because clearing
// scope_ would also end the watch on the ledger itself.
void StudentFeeLedgerScreen::watchPayments(const FeeLedger& ledger) {
    paymentsScope_.clear();
    // Takes the ledger by value, since this function outlives the call and the caller's reference
    // may be gone when the next change arrives.
    const auto render = [this, ledger](const AsyncValue<std::vector<FeePayment>>& payments) {
        // The page may have given way to a loading or failure view while this subscription is
        // still alive; there is then no slot to draw into.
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

FeeCollectionScreen::FeeCollectionScreen(ProviderContainer& container, QString ledgerId, QWidget* parent)
    : QWidget(parent), container_(container), ledgerId_(std::move(ledgerId)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The hint only guides input methods such as on-screen keyboards and does not validate, so
    // save() checks the text itself.
    amount_ =
        new MorvikTextField({.label = QStringLiteral("Amount (\u20B9)"), .inputHints = Qt::ImhFormattedNumbersOnly});
    column->addWidget(amount_);
    // The same text serves as value and label and is stored in the payment as it stands. "Cash",
    // the starting value of paymentMode_, has to stay among the items.
    std::vector<DropdownItem<QString>> modes;
    for (const char* mode : {"Cash", "Cheque", "UPI"})
        modes.push_back({QString::fromLatin1(mode), QString::fromLatin1(mode)});
    // save() reads paymentMode_, not the dropdown, so this callback is what carries the user's
    // choice into the payment.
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

// Changes the flag and the button together: the flag stops save() from running twice, and the
// button shows the user that work is under way.
void FeeCollectionScreen::setBusy(bool busy) {
    busy_ = busy;
    save_->setLoading(busy);
}

// Validates the amount, records the payment and leaves the form. A rejected amount or a failed
// write leaves the form open with its fields untouched, so the user can correct it and press
// again.
void FeeCollectionScreen::save() {
    if (busy_) return;
    bool ok = false;
    // Parsing follows the C locale, so "1500.50" is accepted while "1,500" is refused because of
    // the comma. The text "inf" or "nan" does parse as a number, which is why the result must also
    // be finite; zero and negative amounts fail the last test.
    const double amount = amount_->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(amount) || !(amount > 0)) {
        showSnackBar(*this, QStringLiteral("Please enter a valid amount"));
        return;
    }
    setBusy(true);
    // Turns null if the screen is deleted while the payment is being written. The test after the
    // call then returns before any member is touched.
    const QPointer<FeeCollectionScreen> self(this);
    // Gathers every early exit into one outcome, so the busy state is cleared in a single place
    // whichever step fails. The user and the permission are checked before the repository is
    // fetched, so a refused user causes no write.
    const auto outcome = [&]() -> FailureOr<void> {
        const std::optional<AppUser> user = container_.read(signedInUserProvider);
        if (!user) return GenericFailure(QStringLiteral("Exception: User not authenticated"));
        if (auto allowed = requirePermission(user, AppPermission::feesCollect); !allowed) return allowed.failure();
        const std::shared_ptr<FeeRepository> repository = container_.read(feeRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        // The effective school comes first, then the user's own, then an empty string; fee reads
        // choose their school in the same order.
        const QString school = container_.read(effectiveSchoolIdProvider).value_or(user->schoolId.value_or(QString()));
        // The values are matched to fields by position, so their order must follow FeePayment's
        // declaration. Neighbouring strings swapped by mistake would still compile.
        const FeePayment payment{newUuidV4(),
                                 school,
                                 ledgerId_,
                                 QString(),
                                 amount,
                                 paymentMode_,
                                 PreciseDateTime(container_.read(clockProvider)->now()),
                                 receipt_->text().trimmed(),
                                 notes_->text().trimmed()};
        return repository->recordPayment(payment);
    }();
    if (!self) return;
    setBusy(false);
    if (!outcome) {
        showSnackBar(*this, QStringLiteral("Error: ") + outcome.failure().message);
        return;
    }
    // On the window, so the message outlasts this form.
    showSnackBar(*this, QStringLiteral("Payment recorded successfully"));
    // pop() gives false when there is no page to return to, for example when the form was opened
    // directly by its path; the ledger list is the fallback. Leaving can end this form's life, so
    // nothing that uses its members should follow.
    AppRouter& router = *container_.read(appRouterProvider);
    if (!router.pop()) router.go(FeePaths::ledgers);
}

} // namespace morvik
