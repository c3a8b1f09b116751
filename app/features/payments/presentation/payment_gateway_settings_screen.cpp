/*
 * Builds the gateway settings form, fills it from the stored configuration and writes it back on
 * Save. The constructor shows default values at once, then watches the document that
 * paymentSettingsTarget picks; the first successful delivery replaces the defaults and sets
 * filled_, after which deliveries are ignored. save() reads the user, the school and the service
 * again, refuses anyone who is not an administrator with a target, and stores a configuration
 * built from the fields. Both paths depend on the same target rule, so a change to it affects what
 * is shown and what is written.
 */
#include "app/features/payments/presentation/payment_gateway_settings_screen.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/payments/presentation/payment_providers.h"
#include "app/core/session/session_providers.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The label takes all the stretch, which pushes the switch to the right edge. Label and switch
// have no parent here; Qt gives them one when the row joins a layout that belongs to a widget.
QHBoxLayout* paymentSwitchRow(const QString& label, ToggleSwitch* toggle) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label), 1);
    row->addWidget(toggle);
    return row;
}

// The settings document a user works on: the platform's for a super administrator, otherwise the school
// in effect's; none for anyone else without a school.
std::optional<std::optional<QString>> paymentSettingsTarget(const std::optional<AppUser>& user,
                                                            const std::optional<QString>& school) {
    // The outer optional says whether there is a target at all, the inner one which: an empty
    // inner value means the platform's document. Returning std::nullopt here would instead mean
    // "no target". The role is tested first, so a super administrator gets the platform's document
    // even with a school in effect.
    if (user && user->role == UserRole::superAdmin) return std::optional<QString>();
    // Trimming serves only the blank test: an id of two spaces counts as no school, while a usable
    // id is passed on as it is.
    if (school && !school->trimmed().isEmpty()) return std::optional<QString>(*school);
    return std::nullopt;
}

} // namespace

PaymentGatewaySettingsScreen::PaymentGatewaySettingsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), razorpay_(new ToggleSwitch(false)),
      razorpayKey_(new MorvikTextField({.label = QStringLiteral("Razorpay Key ID (placeholder)")})),
      stripe_(new ToggleSwitch(false)),
      stripeKey_(new MorvikTextField({.label = QStringLiteral("Stripe Publishable Key (placeholder)")})),
      upi_(new ToggleSwitch(false)), upiVpa_(new MorvikTextField({.label = QStringLiteral("UPI VPA (placeholder)")})),
      save_(new FilledIconButton(QStringLiteral("save"), QStringLiteral("Save"), [this] { save(); })) {
    setObjectName(QStringLiteral("paymentGatewaySettingsScreen"));
    // These values stay in the form until stored settings arrive, and for good when there is no
    // target or no service.
    const PaymentGatewayConfig defaults;
    razorpayKey_->setText(defaults.razorpayKeyIdPlaceholder);
    stripeKey_->setText(defaults.stripePublishableKeyPlaceholder);
    upiVpa_->setText(defaults.upiVpaPlaceholder);

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    column->addLayout(paymentSwitchRow(QStringLiteral("Enable Razorpay"), razorpay_));
    column->addWidget(razorpayKey_);
    column->addLayout(paymentSwitchRow(QStringLiteral("Enable Stripe"), stripe_));
    column->addWidget(stripeKey_);
    column->addLayout(paymentSwitchRow(QStringLiteral("Enable UPI"), upi_));
    column->addWidget(upiVpa_);
    auto* note = new QLabel(QStringLiteral("Secret keys are referenced as secrets/razorpay_key_secret and "
                                           "secrets/stripe_secret_key \u2014 never committed to the client app."));
    note->setObjectName(QStringLiteral("paymentSettingsNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
    save_->setObjectName(QStringLiteral("paymentSettingsSave"));
    scaffold->addFloatingButton(save_);

    // The target is read once, so the watch stays on this document for as long as the screen
    // lives.
    const std::optional<std::optional<QString>> target =
        paymentSettingsTarget(container.read(signedInUserProvider), container.read(effectiveSchoolIdProvider));
    const std::shared_ptr<PaymentService> service = container.read(paymentServiceProvider);
    if (!target || !service) return;
    // Becomes null when the screen is destroyed, so a delivery that comes later finds no widget to
    // touch.
    QPointer<PaymentGatewaySettingsScreen> self(this);
    live_ = service->watchConfig(*target, [self](const FailureOr<PaymentGatewayConfig>& config) {
        // The first stored settings fill the form; later ones leave the user's edits alone.
        if (!self || self->filled_ || !config) return;
        // Set only after a successful delivery. A failure returns before this line, so a later
        // good delivery can still fill the form.
        self->filled_ = true;
        self->razorpay_->setChecked(config->razorpayEnabled);
        self->stripe_->setChecked(config->stripeEnabled);
        self->upi_->setChecked(config->upiEnabled);
        self->razorpayKey_->setText(config->razorpayKeyIdPlaceholder);
        self->stripeKey_->setText(config->stripePublishableKeyPlaceholder);
        self->upiVpa_->setText(config->upiVpaPlaceholder);
    });
}

// Runs its checks from the quietest to the most telling: a save under way or a missing user ends
// it without a word, while a missing right, target or service is told in a snack bar.
void PaymentGatewaySettingsScreen::save() {
    if (saving_) return;
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    if (!user) return;
    const std::optional<std::optional<QString>> target =
        paymentSettingsTarget(user, container_.read(effectiveSchoolIdProvider));
    // Role and target are separate conditions. A school administrator without a school in effect
    // passes the role test but has no target; another role with a school has a target but fails
    // the role test. Both get the same message.
    const bool admin = user->role == UserRole::superAdmin || user->role == UserRole::schoolAdmin;
    if (!admin || !target) {
        showSnackBar(*this, QStringLiteral("Admin access required"));
        return;
    }
    const std::shared_ptr<PaymentService> service = container_.read(paymentServiceProvider);
    if (!service) {
        showSnackBar(*this, documentDatabaseUnavailable().message);
        return;
    }
    // Starts from a fresh configuration, so a field not set below is saved with its default, not
    // with the value stored before. Currency and webhook reference have no input in the form and
    // are written with the same values at each save.
    PaymentGatewayConfig config;
    config.razorpayEnabled = razorpay_->isChecked();
    config.stripeEnabled = stripe_->isChecked();
    config.upiEnabled = upi_->isChecked();
    config.razorpayKeyIdPlaceholder = razorpayKey_->text().trimmed();
    config.stripePublishableKeyPlaceholder = stripeKey_->text().trimmed();
    config.upiVpaPlaceholder = upiVpa_->text().trimmed();
    config.currency = QStringLiteral("INR");
    config.webhookSecretRef = QStringLiteral("secrets/payment_webhook");

    // The disabled button stops clicks, but save() is public and can also be called directly; the
    // flag stops a second call that arrives while saveConfig is still running.
    saving_ = true;
    save_->setText(QStringLiteral("Saving\u2026"));
    save_->setEnabled(false);
    const FailureOr<void> saved = service->saveConfig(config, *target, user->uid);
    // Flag and button are restored before the outcome is looked at, so the user can try again
    // after a failure.
    saving_ = false;
    save_->setText(QStringLiteral("Save"));
    save_->setEnabled(true);
    showSnackBar(*this, saved ? QStringLiteral("Payment gateway settings saved") : saved.failure().message);
}

} // namespace morvik
