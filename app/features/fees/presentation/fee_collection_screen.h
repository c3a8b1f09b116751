#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/features/fees/domain/fee_records.h"

#include <QtWidgets/QWidget>

namespace morvik {

class FeeRepository;
class ProviderContainer;
class MorvikPrimaryButton;
class MorvikTextField;

// The plain form that records one payment against a ledger through the fee repository: an amount in whole
// paise and at most the ledger's pending amount as stored when saving (refused under the field otherwise),
// and the typed receipt number or, when none is typed, the school's next one; no receipt record, audit or
// notice. A recorded payment refreshes the fee data the screens show.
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
    std::optional<QString> amountProblem(const QString& text) const;
    // The ledger of this form among the school's ledgers of the default year.
    FailureOr<FeeLedger> readLedger(FeeRepository& repository, const QString& school) const;
    void setBusy(bool busy);

    ProviderContainer& container_;
    QString ledgerId_;
    // The ledger last read for a save, which the amount is checked against.
    std::optional<FeeLedger> ledger_;
    MorvikTextField* amount_;
    AppDropdownField<QString>* mode_;
    MorvikTextField* receipt_;
    MorvikTextField* notes_;
    MorvikPrimaryButton* save_;
    QString paymentMode_ = QStringLiteral("Cash");
    bool busy_ = false;
};

} // namespace morvik
