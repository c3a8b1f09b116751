#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;
class ToggleSwitch;
template <class T> class AppDropdownField;
enum class PaymentProviderType;

// The collection form: a checkout through a gateway, or a payment taken offline (in offline mode, or with
// cash or cheque chosen), for the school in effect.
class PaymentCollectScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxFormWidth = 520;

    PaymentCollectScreen(ProviderContainer& container, bool offlineMode, QWidget* parent = nullptr);

    bool offlineMode() const { return offlineMode_; }
    MorvikTextField* studentField() const { return student_; }
    MorvikTextField* ledgerField() const { return ledger_; }
    MorvikTextField* amountField() const { return amount_; }
    MorvikTextField* notesField() const { return notes_; }
    AppDropdownField<PaymentProviderType>* providerField() const { return provider_; }
    ToggleSwitch* partialSwitch() const { return partial_; }
    MorvikPrimaryButton* submitButton() const { return submit_; }

    void submit();

private:
    void finish(const QString& message);

    ProviderContainer& container_;
    bool offlineMode_;
    MorvikTextField* student_;
    MorvikTextField* ledger_;
    MorvikTextField* amount_;
    AppDropdownField<PaymentProviderType>* provider_;
    ToggleSwitch* partial_;
    MorvikTextField* notes_;
    MorvikPrimaryButton* submit_;
};

} // namespace morvik
