/*
 * Shows one LoginForm inside either of two pages, chosen by width, and connects it to the form
 * state and the sign-in state. The form's callbacks land in the handlers here; these change the
 * state through LoginFormNotifier, and the watch set up in the constructor renders each new state
 * back into the form. Both kinds of sign-in go through runRequest(), which allows one request at a
 * time and shows an answered text as an error. The provider container is held by reference and
 * must outlive the screen.
 */
#include "app/features/auth/presentation/login_screen.h"

#include "app/core/presentation/centred_row.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/presentation/snack_bar.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/presentation/login_branding_panel.h"
#include "app/features/auth/presentation/login_form.h"
#include "app/features/auth/presentation/login_form_notifier.h"
#include "app/features/auth/presentation/login_mobile_header.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int desktopShare = 5; // of nine: the branding panel; the form side takes the other four
constexpr int formShare = 4;
constexpr int mobileHeaderGap = 40;
} // namespace

LoginScreen::LoginScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), layouts_(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("loginScreen"));
    setAutoFillBackground(true);
    // Made before the two pages with the screen as its parent, so it sits in neither slot until
    // the first useLayoutFor() places it.
    form_ = new LoginForm({.onSignIn = [this] { handleSignIn(); },
                           .onGoogleSignIn = [this] { handleGoogleSignIn(); },
                           .onForgotPassword = [this] { handleForgotPassword(); },
                           .onToggleRememberMe = [this] { formNotifier().toggleRememberMe(); },
                           .onTogglePasswordVisibility = [this] { formNotifier().togglePasswordVisibility(); }},
                          this);
    desktop_ = buildDesktopLayout();
    mobile_ = buildMobileLayout();
    layouts_->addWidget(desktop_);
    layouts_->addWidget(mobile_);

    // Watching keeps the form's state alive while the screen lives; it starts from the initial values.
    scope_.watch(loginFormProvider, [this](const LoginFormState& state) { form_->render(state); });
    // Shows the present state at once instead of waiting for the first change to reach the
    // watcher.
    form_->render(container_.read(loginFormProvider));
    useLayoutFor(width());

    // A user the sign-in state sent away (a suspended school) learns why here.
    if (const std::optional<QString>& reason = container_.notifier(authProvider).signedOutReason())
        showMessage(*reason, errorColor);
}

QWidget* LoginScreen::buildDesktopLayout() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* branding = new LoginBrandingPanel(page);

    auto* content = new QWidget;
    auto* slot = new QWidget(content);
    // Stops the form growing past 420 pixels, while the stretches and the centred row share out
    // what is left around it. With the margins of 32 on both sides, the content needs 484 pixels
    // before the form reaches that width.
    slot->setMaximumWidth(formMaxWidth);
    desktopSlot_ = new QVBoxLayout(slot);
    desktopSlot_->setContentsMargins(0, 0, 0, 0);
    auto* centred = new QVBoxLayout(content);
    centred->setContentsMargins(32, 32, 32, 32);
    centred->addStretch(1);
    centred->addLayout(makeCentredRow(slot));
    centred->addStretch(1);
    QScrollArea* formSide = makePlainScrollArea(content, page);

    // Ignored widths let the stretch factors alone share the row out.
    branding->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    formSide->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With stretches 5 and 4, a page 900 wide gives 500 to the branding and 400 to the form.
    row->addWidget(branding, desktopShare);
    row->addWidget(formSide, formShare);
    return page;
}

// Here the form has no maximum width and fills the page between the side margins. The stretch at
// the end keeps header and form at the top when the page is taller than they are.
QWidget* LoginScreen::buildMobileLayout() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(0);
    column->addWidget(new LoginMobileHeader(content));
    column->addSpacing(mobileHeaderGap);
    auto* slot = new QWidget(content);
    mobileSlot_ = new QVBoxLayout(slot);
    mobileSlot_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(slot);
    column->addStretch();
    return makePlainScrollArea(content, this);
}

bool LoginScreen::isDesktopLayout() const {
    return layouts_->currentWidget() == desktop_;
}

void LoginScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Takes the width from the event, and runs at every resize; useLayoutFor() moves the form only
    // when the width has crossed the limit.
    useLayoutFor(event->size().width());
}

// The form moves between the two layouts as it is, so what was typed and the focus stay.
void LoginScreen::useLayoutFor(int width) {
    // The limit itself counts as wide: 700 gives the desktop page, 699 the mobile one.
    const bool desktop = width >= desktopMinWidth;
    QVBoxLayout* target = desktop ? desktopSlot_ : mobileSlot_;
    // The parent of a slot's layout is the slot widget, so this asks whether the form already sits
    // in the wanted slot. On the first call the form's parent is still the screen, so it is moved
    // whichever page is chosen.
    if (form_->parentWidget() != target->parentWidget()) {
        // Noted before the move, because changing a widget's parent hides it and costs it the
        // focus; both are restored below.
        QWidget* focused = QApplication::focusWidget();
        const bool formHadFocus = focused && form_->isAncestorOf(focused);
        QVBoxLayout* source = desktop ? mobileSlot_ : desktopSlot_;
        source->removeWidget(form_);
        target->addWidget(form_);
        form_->show();
        if (formHadFocus) focused->setFocus(Qt::OtherFocusReason);
    }
    layouts_->setCurrentWidget(desktop ? desktop_ : mobile_);
}

LoginFormNotifier& LoginScreen::formNotifier() const {
    return container_.notifier(loginFormProvider);
}

// Clears the old error first and stops at invalid fields, before anything is sent. The request
// then captures copies of the values and the container, not the screen, so it does not read the
// fields again later.
void LoginScreen::handleSignIn() {
    formNotifier().clearError();
    if (!form_->validate()) return;
    const QString email = form_->email();
    const QString password = form_->password();
    const QString code = form_->schoolCodeOrTenantId().trimmed();
    const bool rememberMe = container_.read(loginFormProvider).rememberMe;
    ProviderContainer& container = container_;
    runRequest([&container, email, password, code, rememberMe] {
        // The school code was trimmed above: " ALPHA " is sent as "ALPHA", and a field of blanks
        // becomes no value at all rather than an empty text.
        return container.notifier(authProvider)
            .signIn(email, password, rememberMe, code.isEmpty() ? std::nullopt : std::optional<QString>(code));
    });
}

void LoginScreen::handleGoogleSignIn() {
    formNotifier().clearError();
    ProviderContainer& container = container_;
    runRequest([&container] {
        // signInWithGoogle() gives its answer directly, so it is wrapped in a finished future to
        // fit runRequest(). No field is validated, since this path uses none of them.
        return QtFuture::makeReadyFuture(std::optional<QString>(container.notifier(authProvider).signInWithGoogle()));
    });
}

void LoginScreen::runRequest(const std::function<QFuture<std::optional<QString>>()>& request) {
    // A second request while one runs is dropped silently, for instance Enter pressed twice in the
    // password field.
    if (container_.read(loginFormProvider).isLoading) return;
    const QPointer<LoginScreen> self(this);
    formNotifier().setLoading(true);
    // Also when the request raises; the error then goes on to the caller.
    auto idle = qScopeGuard([self] {
        if (self && self->isStillShown()) self->formNotifier().setLoading(false);
    });
    QFuture<std::optional<QString>> answer = request();
    // From here on the continuation below ends the busy state. Left armed, the guard would end it
    // when this function returns, while the answer may still be pending.
    idle.dismiss();
    answer.then(this, [self](const std::optional<QString>& text) {
        if (!self || !self->isStillShown()) return;
        if (text) self->showMessage(*text, errorColor);
        self->formNotifier().setLoading(false);
    });
}

// Needs only the e-mail, so it does not call validate(), which would also complain about an empty
// password. A blank address gives a hint for four seconds and sends nothing.
void LoginScreen::handleForgotPassword() {
    const QString email = form_->email().trimmed();
    if (email.isEmpty()) {
        SnackBar::showOn(*this, {.message = QStringLiteral("Enter your email address first, then tap Forgot Password."),
                                 .durationMs = forgotPasswordHintMs});
        return;
    }
    const QPointer<LoginScreen> self(this);
    const bool sent = formNotifier().sendPasswordReset(email);
    // Checked before the screen's members are used again, since the screen may have been replaced
    // during the request.
    if (!self || !self->isStillShown()) return;
    if (sent)
        showMessage(QStringLiteral("Password reset email sent to ") + email + u'.', successColor);
    else
        showMessage(QStringLiteral("Failed to send reset email. Please try again."), errorColor);
}

// A screen the router has replaced is hidden before it goes, and says nothing more.
bool LoginScreen::isStillShown() const {
    return isVisible();
}

// Passes no duration, so the snack bar's default applies; only the hint for a missing e-mail sets
// its own.
void LoginScreen::showMessage(const QString& text, const QColor& background) {
    SnackBar::showOn(*this, {.message = text, .background = background});
}

} // namespace morvik
