#pragma once

#include "morvik/platform/subscription.h"

#include <QtWidgets/QWidget>

class QPushButton;

namespace morvik {

class MorvikTextField;
class ProviderContainer;
class ToggleSwitch;

// The gateway settings: the three switches and placeholder keys, filled once from the stored settings
// and saved by a super administrator (the platform's) or a school administrator (their school's).
class PaymentGatewaySettingsScreen final : public QWidget {
    Q_OBJECT
public:
    explicit PaymentGatewaySettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ToggleSwitch* razorpaySwitch() const { return razorpay_; }
    ToggleSwitch* stripeSwitch() const { return stripe_; }
    ToggleSwitch* upiSwitch() const { return upi_; }
    MorvikTextField* razorpayKeyField() const { return razorpayKey_; }
    MorvikTextField* stripeKeyField() const { return stripeKey_; }
    MorvikTextField* upiVpaField() const { return upiVpa_; }
    QPushButton* saveButton() const { return save_; }

    void save();

private:
    ProviderContainer& container_;
    ToggleSwitch* razorpay_;
    MorvikTextField* razorpayKey_;
    ToggleSwitch* stripe_;
    MorvikTextField* stripeKey_;
    ToggleSwitch* upi_;
    MorvikTextField* upiVpa_;
    QPushButton* save_;
    bool filled_ = false;
    bool saving_ = false;
    Subscription live_;
};

} // namespace morvik
