/*
 * Shows a form that creates a user or edits an existing one. Given an id, the constructor starts a
 * load whose answer fills the fields and sets loadedUser_; from then on that member makes a save
 * an update instead of a creation. Saving validates the text fields, builds a ManagedUser from the
 * inputs and hands it to the userFormProvider notifier, whose saving state drives the button. A
 * successful save or a failed load shows a message and leaves the page, while a failed save keeps
 * it open.
 */
#include "app/features/users/presentation/user_form_screen.h"

#include "app/core/async/future_outcome.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/features/users/presentation/user_paths.h"
#include "app/features/users/presentation/user_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

std::optional<QString> required(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
}

std::optional<QString> emailCheck(const QString& text) {
    if (text.isEmpty() || !text.contains(QLatin1Char('@'))) return QStringLiteral("Invalid email");
    return std::nullopt;
}

// A finished answer as one result: the repository's failure, or the future's own (abandoned, thrown).
FailureOr<ManagedUser> answerOf(const QFuture<FailureOr<ManagedUser>>& done) {
    const FailureOr<FailureOr<ManagedUser>> outcome = futureOutcome(done);
    if (!outcome) return outcome.failure();
    return *outcome;
}

// The entries follow the order of allManagedUserRoles, so a role missing from that array can't be
// chosen here.
std::vector<DropdownItem<ManagedUserRole>> roleItems() {
    std::vector<DropdownItem<ManagedUserRole>> items;
    for (const ManagedUserRole role : allManagedUserRoles)
        items.push_back({role, managedUserRoleLabel(role)});
    return items;
}

} // namespace

// The three text fields are created without a parent; the layouts in buildForm() give them one.
// buildForm() also creates save_, roleField_ and activeSwitch_, so it has to run before the
// provider handler and the load that use them.
UserFormScreen::UserFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), id_(std::move(id)),
      _firstNameController(new MorvikTextField({.label = QStringLiteral("First Name"), .validator = required})),
      _lastNameController(new MorvikTextField({.label = QStringLiteral("Last Name"), .validator = required})),
      _emailController(new MorvikTextField(
          {.label = QStringLiteral("Email"), .validator = emailCheck, .inputHints = Qt::ImhEmailCharactersOnly})) {
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildForm());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll);

    // The list screen's repository and filters stay while the form is open, as if the list lay beneath it.
    scope_.watch(userRepositoryProvider, [](const std::shared_ptr<UserRepository>&) {});
    scope_.watch(userFiltersProvider, [](const UserQueryParams&) {});
    scope_.watch(userFormProvider, [this](bool saving) { save_->setLoading(saving); });
    // Takes over the present state, so the button is right even if a save is already running when
    // the form opens.
    save_->setLoading(container_.read(userFormProvider));
    // Without an id the form stays as built and describes a new user.
    if (id_) _loadUser();
}

// The page is returned without a parent; the scroll area takes ownership of it in setWidget(). The
// inner form widget stops growing at maxFormWidth, however wide the page gets.
QWidget* UserFormScreen::buildForm() {
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    auto* form = new QWidget(page);
    form->setMaximumWidth(maxFormWidth);
    centre->addWidget(form);

    auto* column = new QVBoxLayout(form);
    column->setSpacing(16);
    auto* names = new QHBoxLayout;
    names->setSpacing(16);
    names->addWidget(_firstNameController);
    names->addWidget(_lastNameController);
    column->addLayout(names);
    column->addWidget(_emailController);

    // The field starts from role_ and writes each choice back to it; userFromFields() reads role_,
    // not the field.
    roleField_ =
        new AppDropdownField<ManagedUserRole>({.label = QStringLiteral("Role"),
                                               .value = role_,
                                               .items = roleItems(),
                                               .onChanged = [this](const ManagedUserRole& role) { role_ = role; }},
                                              form);
    column->addWidget(roleField_);

    auto* activeRow = new QHBoxLayout;
    auto* activeText = new QVBoxLayout;
    activeText->addWidget(new QLabel(QStringLiteral("Active Account"), form));
    // The flag belongs to this demonstration record only; nothing at sign-in reads it.
    auto* subtitle = new QLabel(QStringLiteral("Demonstration record: this user does not sign in, so the flag "
                                               "does not change who can log in."),
                                form);
    subtitle->setObjectName(QStringLiteral("activeSubtitle"));
    subtitle->setWordWrap(true);
    activeText->addWidget(subtitle);
    activeRow->addLayout(activeText, 1);
    // A new user starts as active; for a loaded one showUser() sets the switch to the stored flag.
    activeSwitch_ = new ToggleSwitch(true, form);
    activeSwitch_->setObjectName(QStringLiteral("activeSwitch"));
    activeRow->addWidget(activeSwitch_);
    column->addLayout(activeRow);

    save_ = new MorvikPrimaryButton(QStringLiteral("Save User"), {.onPressed = [this] { _save(); }}, form);
    column->addWidget(save_);
    // Takes up the spare height, so the rows stay together at the top of a tall window.
    column->addStretch();
    return page;
}

// Needs id_ to be set, which the constructor checks before calling. The fields keep their initial
// content until the answer arrives.
void UserFormScreen::_loadUser() {
    const QFuture<FailureOr<ManagedUser>> loaded = container_.read(userRepositoryProvider)->getUserById(*id_);
    whenFinished<FailureOr<ManagedUser>>(loaded, this, [this](const QFuture<FailureOr<ManagedUser>>& done) {
        const FailureOr<ManagedUser> user = answerOf(done);
        if (!user) {
            // The message comes before leaving because showMessage() finds the window through this
            // page.
            showMessage(user.failure().message);
            leavePage();
            return;
        }
        showUser(*user);
    });
}

void UserFormScreen::showUser(const ManagedUser& user) {
    _firstNameController->setText(user.firstName);
    _lastNameController->setText(user.lastName);
    _emailController->setText(user.email);
    // Both the member and the field are set: the member is what gets saved, the field is what the
    // user sees.
    role_ = user.role;
    roleField_->setValue(user.role);
    activeSwitch_->setChecked(user.isActive);
    // From here on the form edits this record: _save() asks for an update, and userFromFields()
    // keeps its id, creation time and deleted flag.
    loadedUser_ = user;
}

// Builds the record to save from the inputs, with outer spaces removed from the texts: " Ann " is
// saved as "Ann". A new user gets a fresh id and the current time, though
// UserRepositoryImpl::createUser() replaces both in the copy it stores.
ManagedUser UserFormScreen::userFromFields() const {
    const bool isNew = !loadedUser_;
    return ManagedUser{
        .id = isNew ? newUuidV4() : loadedUser_->id,
        .email = _emailController->text().trimmed(),
        .firstName = _firstNameController->text().trimmed(),
        .lastName = _lastNameController->text().trimmed(),
        .role = role_,
        .isActive = activeSwitch_->isChecked(),
        .isDeleted = loadedUser_ ? loadedUser_->isDeleted : false,
        .createdAt = isNew ? std::optional(Clock::system().now()) : loadedUser_->createdAt,
    };
}

void UserFormScreen::_save() {
    // Every field shows its message, not only the first that fails.
    const bool firstValid = _firstNameController->validate();
    const bool lastValid = _lastNameController->validate();
    const bool emailValid = _emailController->validate();
    if (!firstValid || !lastValid || !emailValid) return;

    // Decided once and captured by the handler, so the closing message names the operation that
    // was actually requested.
    const bool isNew = !loadedUser_;
    const QFuture<FailureOr<ManagedUser>> saved =
        container_.notifier(userFormProvider).saveUser(userFromFields(), isNew);
    whenFinished<FailureOr<ManagedUser>>(saved, this, [this, isNew](const QFuture<FailureOr<ManagedUser>>& done) {
        const FailureOr<ManagedUser> stored = answerOf(done);
        // After a failure the page stays open with its inputs untouched, so the user can correct
        // them or try again.
        if (!stored) {
            showMessage(stored.failure().message);
            return;
        }
        showMessage(QStringLiteral("User ") + (isNew ? QStringLiteral("created") : QStringLiteral("updated")) +
                    QStringLiteral(" successfully."));
        leavePage();
    });
}

// Back to the page below, else to the list the form belongs to.
void UserFormScreen::leavePage() {
    AppRouter& router = *container_.read(appRouterProvider);
    // pop() returns false when there is no page to go back to, for example when the form was
    // opened directly by its path.
    if (!router.pop()) router.go(UserPaths::list);
}

// On the window, so the message outlasts this page when it is left.
void UserFormScreen::showMessage(const QString& message) {
    SnackBar::showOn(*window(), {.message = message});
}

} // namespace morvik
