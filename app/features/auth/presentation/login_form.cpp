/*
 * Builds the sign-in form as one column and turns its clicks and submitted fields into calls of
 * the LoginFormActions callbacks. The form decides nothing itself: the owner reacts to a callback,
 * changes a LoginFormState and hands it back through render(), which sets the echo mode, the check
 * box and the busy look. Typed text lives in the fields and is read through the getters, with
 * validate() run first where it must be well formed. The constructor has to create the children
 * before applyTheme() and render() run, because both use them without null checks.
 */
#include "app/features/auth/presentation/login_form.h"

#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
constexpr int eyeIconSize = 20;
constexpr int googleIconSize = 30;
constexpr int fieldGap = 16;
constexpr int sectionGap = 24;

// An action left empty makes its control do nothing; calling an empty std::function directly would
// throw std::bad_function_call.
void callIfSet(const std::function<void()>& action) {
    if (action) action();
}

// The Google icon and the eye icon share this tint, onSurface at 38 percent opacity, for their
// disabled look.
QColor disabledColor(const AppThemeData& theme) {
    return withOpacity(theme.colors.onSurface, 0.38);
}
} // namespace

// Works on a trimmed copy, so blanks around a pasted address do no harm and a field holding only
// blanks counts as empty.
std::optional<QString> loginEmailError(const QString& text) {
    const QString email = text.trimmed();
    if (email.isEmpty()) return QStringLiteral("Email address is required.");
    // Only the beginning is tested: something, an at-sign, a domain with a dot.
    static const QRegularExpression shape(QStringLiteral("^[^@]+@[^@]+\\.[^@]+"));
    if (!shape.match(email).hasMatch()) return QStringLiteral("Please enter a valid email address.");
    return std::nullopt;
}

std::optional<QString> loginPasswordError(const QString& text) {
    // Blanks may be part of a password, so they count as content.
    if (text.isEmpty()) return QStringLiteral("Password is required.");
    return std::nullopt;
}

LoginForm::LoginForm(LoginFormActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), heading_(new QLabel(QStringLiteral("Sign In"), this)),
      subtitle_(new QLabel(QStringLiteral("Enter your credentials to access the dashboard."), this)) {
    setObjectName(QStringLiteral("loginForm"));
    subtitle_->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading_);
    column->addSpacing(8);
    column->addWidget(subtitle_);
    column->addSpacing(32);

    // Fills email_, school_ and password_, which are null until now, so it has to come before the
    // lines that add them to the column.
    buildFields();
    column->addWidget(email_);
    column->addSpacing(fieldGap);
    column->addWidget(school_);
    column->addSpacing(fieldGap);
    column->addWidget(password_);
    column->addSpacing(12);
    column->addWidget(buildOptionsRow());
    column->addSpacing(sectionGap);

    // The lambda looks up actions_ when the button is pressed. The button is a child of the form,
    // so it cannot outlive the captured pointer.
    signIn_ = new MorvikPrimaryButton(QStringLiteral("Sign In"),
                                      {.onPressed = [this] { callIfSet(actions_.onSignIn); }, .fullWidth = true}, this);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    column->addWidget(signIn_);
    column->addSpacing(sectionGap);
    column->addWidget(buildDivider());
    column->addSpacing(sectionGap);

    google_ = new QPushButton(QStringLiteral("Sign in with Google"), this);
    google_->setObjectName(QStringLiteral("googleSignInButton"));
    google_->setCursor(Qt::PointingHandCursor);
    google_->setIconSize(QSize(googleIconSize, googleIconSize));
    // Grows to the width of the column as the fields do, while its height stays at the size hint.
    google_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(google_, &QPushButton::clicked, this, [this] { callIfSet(actions_.onGoogleSignIn); });
    column->addWidget(google_);
    column->addSpacing(32);

    footer_ = new QLabel(QStringLiteral("© Morvik School ERP. All rights reserved."), this);
    footer_->setObjectName(QStringLiteral("loginFooter"));
    footer_->setAlignment(Qt::AlignCenter);
    footer_->setWordWrap(true);
    column->addWidget(footer_);

    // Connected and styled only now, because applyTheme() touches labels and buttons made
    // throughout the constructor, including dividerText_ from buildDivider().
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &LoginForm::applyTheme);
    applyTheme();
    // Brings the controls in line with the default state. visibilityIcon_ is still empty here, so
    // the comparison in render() finds a difference and draws the eye for the first time.
    render(LoginFormState{});
}

// Sets up the path of the Enter key: e-mail and school both lead to the password, and the password
// starts the sign-in. Enter in the e-mail field passes over the school field because that one is
// optional. The lambdas read password_ when they run, not when they are made, so the first two
// fields can be built before it exists.
void LoginForm::buildFields() {
    email_ = new MorvikTextField(
        {.label = QStringLiteral("Email Address"),
         .hint = QStringLiteral("admin@yourschool.edu"),
         .validator = loginEmailError,
         .inputHints = Qt::ImhEmailCharactersOnly,
         .onSubmitted = [this](const QString&) { password_->editor()->setFocus(Qt::OtherFocusReason); },
         .prefixIcon = QStringLiteral("email"),
         .autocorrect = false},
        this);
    email_->setObjectName(QStringLiteral("emailField"));

    // Has no validator, and validate() does not ask it, so an empty school never blocks a sign-in.
    school_ = new MorvikTextField(
        {.label = QStringLiteral("School Code or Tenant ID (optional)"),
         .hint = QStringLiteral("e.g. ALPHA or tenant doc id"),
         .onSubmitted = [this](const QString&) { password_->editor()->setFocus(Qt::OtherFocusReason); },
         .prefixIcon = QStringLiteral("business"),
         .autocorrect = false},
        this);
    school_->setObjectName(QStringLiteral("schoolField"));

    // Must exist before the password field, whose options take this pointer as the suffix button.
    // It only reports the click; the echo mode changes when the new state comes back through
    // render().
    passwordVisibility_ = new QToolButton;
    passwordVisibility_->setObjectName(QStringLiteral("passwordVisibilityButton"));
    passwordVisibility_->setAutoRaise(true);
    passwordVisibility_->setCursor(Qt::PointingHandCursor);
    passwordVisibility_->setIconSize(QSize(eyeIconSize, eyeIconSize));
    connect(passwordVisibility_, &QToolButton::clicked, this,
            [this] { callIfSet(actions_.onTogglePasswordVisibility); });
    password_ = new MorvikTextField({.label = QStringLiteral("Password"),
                                     .validator = loginPasswordError,
                                     .obscureText = true,
                                     .onSubmitted = [this](const QString&) { callIfSet(actions_.onSignIn); },
                                     .prefixIcon = QStringLiteral("lock"),
                                     .suffixButton = passwordVisibility_,
                                     .autocorrect = false},
                                    this);
    password_->setObjectName(QStringLiteral("passwordField"));
    // No taller than the text line, so the password box keeps the height of the others.
    passwordVisibility_->setFixedSize(eyeIconSize + 8, password_->lineEdit()->sizeHint().height());
}

QWidget* LoginForm::buildOptionsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    rememberMe_ = new QCheckBox(QStringLiteral("Remember me"), row);
    rememberMe_->setObjectName(QStringLiteral("rememberMeBox"));
    // Listens to clicked, which Qt emits for a user's click but not for setChecked(). With
    // toggled, the setChecked() in render() would call the action again and flip the state back.
    connect(rememberMe_, &QCheckBox::clicked, this, [this] { callIfSet(actions_.onToggleRememberMe); });
    forgotPassword_ = new QPushButton(QStringLiteral("Forgot Password?"), row);
    forgotPassword_->setObjectName(QStringLiteral("forgotPasswordButton"));
    forgotPassword_->setProperty("buttonStyle", QStringLiteral("text"));
    forgotPassword_->setCursor(Qt::PointingHandCursor);
    connect(forgotPassword_, &QPushButton::clicked, this, [this] { callIfSet(actions_.onForgotPassword); });
    layout->addWidget(rememberMe_);
    layout->addStretch();
    layout->addWidget(forgotPassword_);
    return row;
}

QWidget* LoginForm::buildDivider() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Makes a new line at each call, since one widget can take only one place in a layout.
    const auto line = [row] {
        auto* rule = new QFrame(row);
        rule->setFrameShape(QFrame::HLine);
        return rule;
    };
    dividerText_ = new QLabel(QStringLiteral("Or continue with"), row);
    // Both lines have stretch 1 and the text has none, so the text keeps its own width in the
    // middle. In a row 420 wide with a text of 100, the two gaps of 16 leave 288, which is 144 for
    // each line.
    layout->addWidget(line(), 1);
    layout->addWidget(dividerText_);
    layout->addWidget(line(), 1);
    return row;
}

// Applies the whole state each time, so repeating a call with the same state changes nothing.
// Loading does not lock the text fields, so Enter in the password field can still ask for a
// sign-in; LoginScreen::runRequest() drops it while another request runs.
void LoginForm::render(const LoginFormState& state) {
    password_->lineEdit()->setEchoMode(state.isPasswordVisible ? QLineEdit::Normal : QLineEdit::Password);
    // The crossed eye while the password shows: pressing it hides the password again.
    const QString icon = state.isPasswordVisible ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
    // Draws the icon again only when its name changes, not at every change of state. A new theme
    // keeps the name but changes the colours, which is why applyTheme() calls
    // paintVisibilityIcon() directly.
    if (icon != visibilityIcon_) {
        visibilityIcon_ = icon;
        paintVisibilityIcon();
    }
    rememberMe_->setChecked(state.rememberMe);
    rememberMe_->setEnabled(!state.isLoading);
    forgotPassword_->setEnabled(!state.isLoading);
    google_->setEnabled(!state.isLoading);
    signIn_->setLoading(state.isLoading);
}

bool LoginForm::validate() {
    // Every field shows its message, not only the first invalid one.
    const bool emailValid = email_->validate();
    // Kept out of the && below, which would skip this call once the e-mail had failed.
    const bool passwordValid = password_->validate();
    return emailValid && passwordValid;
}

QString LoginForm::email() const {
    return email_->text();
}

QString LoginForm::password() const {
    return password_->text();
}

// Handed out without trimming; LoginScreen trims it and takes an empty result as no school given.
QString LoginForm::schoolCodeOrTenantId() const {
    return school_->text();
}

// Runs once from the constructor and again at each ActiveTheme change. It reads the theme afresh
// every time, so no font or colour is kept between calls.
void LoginForm::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont headingFont = theme.font(TextRole::headlineMedium);
    headingFont.setWeight(QFont::Bold);
    applyLabelStyle(*heading_, headingFont, theme.textColor);
    applyLabelStyle(*subtitle_, theme.font(TextRole::bodyMedium), theme.mutedText());
    applyLabelStyle(*dividerText_, theme.font(TextRole::bodySmall), theme.mutedText());
    applyLabelStyle(*footer_, theme.font(TextRole::bodySmall), theme.mutedText());
    rememberMe_->setFont(theme.font(TextRole::bodyMedium));

    google_->setIcon(MaterialIcons::icon(QStringLiteral("g_mobiledata"), googleIconSize,
                                         theme.outlinedButton.foreground, disabledColor(theme)));
    paintVisibilityIcon();
}

// Draws whichever icon render() chose last, in the colour of the input labels, so the eye matches
// the field around it.
void LoginForm::paintVisibilityIcon() {
    const AppThemeData& theme = ActiveTheme::data();
    passwordVisibility_->setIcon(
        MaterialIcons::icon(visibilityIcon_, eyeIconSize, theme.input.label, disabledColor(theme)));
}

} // namespace morvik
