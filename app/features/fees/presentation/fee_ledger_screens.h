#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/fees/domain/fee_records.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class MorvikPrimaryButton;
class MorvikTextField;

// The student ledgers of the default year, each with its totals; a ledger with something pending leads
// to the record-payment form, every ledger to its student's ledger view. The route hands the list its
// filter, "All", which shows every ledger.
class StudentFeesListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentFeesListScreen(ProviderContainer& container, QString filter = QStringLiteral("All"),
                                   QWidget* parent = nullptr);

    const QString& filter() const { return filter_; }

private:
    ConsumerScope scope_;
    QString filter_;
    ContentSlot* slot_;
};

// One student's ledger of the default year with its payments, newest first; each payment opens its receipt.
class StudentFeeLedgerScreen final : public QWidget {
    Q_OBJECT

public:
    StudentFeeLedgerScreen(ProviderContainer& container, QString studentId, QWidget* parent = nullptr);

    const QString& studentId() const { return studentId_; }

private:
    QWidget* ledgerView(const FeeLedger& ledger);
    void watchPayments(const FeeLedger& ledger);

    ProviderContainer& container_;
    ConsumerScope scope_;
    ConsumerScope paymentsScope_;
    QString studentId_;
    ContentSlot* slot_;
    QPointer<ContentSlot> payments_;
};

// The plain form that records one payment against a ledger through the fee repository: no receipt number
// of its own, no receipt record, audit or notice.
class FeeCollectionScreen final : public QWidget {
    Q_OBJECT

public:
    FeeCollectionScreen(ProviderContainer& container, QString ledgerId, QWidget* parent = nullptr);

    const QString& ledgerId() const { return ledgerId_; }
    MorvikTextField* amountField() const { return amount_; }
    MorvikTextField* receiptField() const { return receipt_; }
    MorvikTextField* notesField() const { return notes_; }
    AppDropdownField<QString>* modeField() const { return mode_; }
    MorvikPrimaryButton* saveButton() const { return save_; }
    bool isBusy() const { return busy_; }

private:
    void save();
    void setBusy(bool busy);

    ProviderContainer& container_;
    QString ledgerId_;
    MorvikTextField* amount_;
    AppDropdownField<QString>* mode_;
    MorvikTextField* receipt_;
    MorvikTextField* notes_;
    MorvikPrimaryButton* save_;
    QString paymentMode_ = QStringLiteral("Cash");
    bool busy_ = false;
};

} // namespace morvik
