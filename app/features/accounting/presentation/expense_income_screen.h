#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;
class ToggleSwitch;

// Posts one expense or one income of the school in effect as a balanced two-line voucher against cash
// or, with the switch on, the bank.
class ExpenseIncomeScreen final : public QWidget {
    Q_OBJECT

public:
    ExpenseIncomeScreen(ProviderContainer& container, bool expenseMode, QWidget* parent = nullptr);

    bool expenseMode() const { return expenseMode_; }
    void submit();

private:
    ProviderContainer& container_;
    bool expenseMode_;
    bool busy_ = false;
    MorvikTextField* amount_;
    MorvikTextField* description_;
    ToggleSwitch* viaBank_;
    MorvikPrimaryButton* post_;
};

} // namespace morvik
