#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QLabel;

namespace morvik {

class ForcePasswordChangeController;
class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;

// "/force-password-change": the page a user with a temporary password sees before anything else. It sets
// the new password, records the change and goes to the home of the user's role. Outside the frame.
class ForcePasswordChangeScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxContentWidth = 420;
    static constexpr int titleBarHeight = 56;

    explicit ForcePasswordChangeScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~ForcePasswordChangeScreen() override;

    MorvikTextField* newPasswordField() const { return newPassword_; }
    MorvikTextField* confirmPasswordField() const { return confirmPassword_; }
    MorvikPrimaryButton* saveButton() const { return save_; }
    bool isBusy() const { return busy_; }

private:
    void save();
    void setBusy(bool busy);
    void applyTheme();

    ProviderContainer& container_;
    std::unique_ptr<ForcePasswordChangeController> controller_;
    QWidget* titleBar_;
    QLabel* title_;
    QLabel* explanation_;
    MorvikTextField* newPassword_;
    MorvikTextField* confirmPassword_;
    MorvikPrimaryButton* save_;
    bool busy_ = false;
};

} // namespace morvik
