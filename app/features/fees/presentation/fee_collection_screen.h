#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class MorvikPrimaryButton;
class MorvikTextField;

// The plain form that records one payment against a ledger through the fee repository: an amount in whole
// paise (refused under the field otherwise), and the typed receipt number or, when none is typed, the
// school's next one; no receipt record, audit or notice.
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
