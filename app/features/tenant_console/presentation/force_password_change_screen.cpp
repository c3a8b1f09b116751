/*
 * Builds the page for replacing a temporary password and drives its save. The button and the
 * confirmation field's submit both lead to save(), which validates the two fields, marks the page
 * busy and hands the password to the controller. The answer comes back on this widget's thread and
 * ends either in a snack bar or in a route change. The busy flag keeps a second save from starting
 * while one is running.
 */
#include "app/features/tenant_console/presentation/force_password_change_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/features/tenant_console/presentation/force_password_change_controller.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ForcePasswordChangeScreen::ForcePasswordChangeScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), controller_(std::make_unique<ForcePasswordChangeController>(container)),
      titleBar_(new QWidget(this)), title_(new QLabel(QStringLiteral("Change temporary password"), titleBar_)),
      explanation_(new QLabel(QStringLiteral("Your account was provisioned with a temporary password. Set a new "
                                             "password to continue."))) {
    setObjectName(QStringLiteral("forcePasswordChangeScreen"));
    setAutoFillBackground(true);

    // A title and nothing to go back to: the change comes before every other page.
    titleBar_->setObjectName(QStringLiteral("forcePasswordChangeTitleBar"));
    // A child widget does not fill its background by default, so without this the Window colour
    // set in applyTheme would not show.
    titleBar_->setAutoFillBackground(true);
    titleBar_->setFixedHeight(titleBarHeight);
    auto* titleRow = new QHBoxLayout(titleBar_);
    titleRow->setContentsMargins(16, 0, 16, 0);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);

    auto* content = new QWidget(this);
    content->setMaximumWidth(maxContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // The label was created without a parent because the content widget did not exist yet in the
    // initialiser list.
    explanation_->setParent(content);
    explanation_->setAlignment(Qt::AlignCenter);
    explanation_->setWordWrap(true);
    column->addWidget(explanation_);
    column->addSpacing(16);

    newPassword_ = new MorvikTextField({.label = QStringLiteral("New password"),
                                        .validator = ForcePasswordChangeController::newPasswordError,
                                        .obscureText = true,
                                        .inputAction = TextInputAction::next,
                                        .autocorrect = false},
                                       content);
    newPassword_->setObjectName(QStringLiteral("newPasswordField"));
    column->addWidget(newPassword_);
    column->addSpacing(12);
    confirmPassword_ = new MorvikTextField({.label = QStringLiteral("Confirm password"),
                                            .validator =
                                                [this](const QString& confirmation) {
                                                    // Reads the first field when the check runs, so the
                                                    // comparison uses its current text and not the text
                                                    // at construction.
                                                    return ForcePasswordChangeController::confirmationError(
                                                        newPassword_->text(), confirmation);
                                                },
                                            .obscureText = true,
                                            .onSubmitted = [this](const QString&) { save(); },
                                            .autocorrect = false},
                                           content);
    confirmPassword_->setObjectName(QStringLiteral("confirmPasswordField"));
    column->addWidget(confirmPassword_);
    column->addSpacing(20);
    save_ = new MorvikPrimaryButton(QStringLiteral("Save and continue"),
                                    {.onPressed = [this] { save(); }, .fullWidth = true}, content);
    save_->setObjectName(QStringLiteral("saveAndContinueButton"));
    column->addWidget(save_);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The large stretch gives the column nearly all the width until it reaches its maximum; after
    // that the two sides share the rest. On a page 1020 wide the column takes 420 and each side
    // 300.
    row->addWidget(content, 100);
    row->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(titleBar_);
    page->addStretch(1);
    page->addLayout(row);
    page->addStretch(1);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &ForcePasswordChangeScreen::applyTheme);
    // The signal reports later changes only, so the theme in force now has to be applied once by
    // hand.
    applyTheme();
}

ForcePasswordChangeScreen::~ForcePasswordChangeScreen() = default;

void ForcePasswordChangeScreen::save() {
    // Submitting the confirmation field calls this too, so the guard is needed whatever the button
    // does while it is loading.
    if (busy_) return;
    // Both fields show their message; nothing is checked while typing.
    const bool passwordValid = newPassword_->validate();
    // Kept as a separate call instead of being joined to the one above with &&, which would skip
    // it whenever the password itself is invalid.
    const bool confirmationValid = confirmPassword_->validate();
    if (!passwordValid || !confirmationValid) return;

    setBusy(true);
    // The widget is the context of both continuations, so neither runs once the page is gone, and
    // the controller it owns is still there when they do run.
    controller_->save(newPassword_->text(), this).then(this, [this](const FailureOr<QString>& home) {
        if (!home) {
            SnackBar::showOn(*this, {.message = QStringLiteral("Password update failed: ") + home.failure().message});
            // The fields keep their text, so the user can press save again without retyping.
            setBusy(false);
            return;
        }
        // Changing the route may destroy this page before go() returns; the guarded pointer then
        // turns null and the busy state is left alone.
        const QPointer<ForcePasswordChangeScreen> page(this);
        container_.read(appRouterProvider)->go(*home);
        if (page) setBusy(false);
    });
}

void ForcePasswordChangeScreen::setBusy(bool busy) {
    busy_ = busy;
    save_->setLoading(busy);
}

// Each palette is copied, changed in one role and set back, so the other roles keep their values.
// Runs at construction and again on each theme change.
void ForcePasswordChangeScreen::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QPalette bar = titleBar_->palette();
    bar.setColor(QPalette::Window, theme.appBar.background);
    titleBar_->setPalette(bar);
    title_->setFont(interFont(theme.appBar.titleText));
    QPalette titleText = title_->palette();
    titleText.setColor(QPalette::WindowText, theme.appBar.title);
    title_->setPalette(titleText);
    explanation_->setFont(theme.font(TextRole::bodyMedium));
}

} // namespace morvik
