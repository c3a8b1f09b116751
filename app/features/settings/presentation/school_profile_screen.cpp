/*
 * Shows a school's details as read-only rows and opens a dialog to change them. The provider's
 * state reaches profileView() through showAsyncContent, both at construction and on later changes.
 * openEditDialog() fills the dialog from the provider's current profile and saves through the
 * settings repository; once the dialog is accepted, the provider is invalidated so that the rows
 * are read again.
 */
#include "app/features/settings/presentation/school_profile_screen.h"

#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/features/settings/presentation/settings_edit_dialogs.h"
#include "app/features/settings/presentation/settings_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int profileMaxWidth = 600;

// Adds a caption, its value and a divider. The caption also becomes the value label's object name,
// so the text under "Address" can be found by that name; changing a caption changes the name too.
void addProfileRow(QVBoxLayout* column, const QString& label, const QString& value) {
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* text = new QLabel(value);
    text->setObjectName(label);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    column->addWidget(caption);
    column->addWidget(text);
    column->addWidget(themedDivider());
}

} // namespace

SchoolProfileScreen::SchoolProfileScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("schoolProfileScreen"));
    ScreenScaffold::fill(*this)->column()->addWidget(slot_, 1);
    const auto show = [this](const AsyncValue<SchoolProfile>& profile) {
        showAsyncContent(
            *slot_, profile, [this](const SchoolProfile& shown) { return profileView(shown); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(schoolProfileProvider, show);
    // The watch covers later changes; this call draws what the provider holds already.
    show(container.read(schoolProfileProvider));
}

// Builds a new widget from the given profile on each call; no label is updated in place.
QWidget* SchoolProfileScreen::profileView(const SchoolProfile& profile) {
    auto* view = new QWidget;
    view->setMaximumWidth(profileMaxWidth);
    auto* column = new QVBoxLayout(view);
    addProfileRow(column, QStringLiteral("Institution Name"), profile.name);
    addProfileRow(column, QStringLiteral("Registration Number"), profile.registrationNumber);
    addProfileRow(column, QStringLiteral("Address"), profile.address);
    addProfileRow(column, QStringLiteral("Contact Email"), profile.contactEmail);
    addProfileRow(column, QStringLiteral("Contact Phone"), profile.contactPhone);
    column->addSpacing(16);
    auto* edit = new MorvikPrimaryButton(QStringLiteral("Edit Profile"),
                                         {.onPressed = [this] { openEditDialog(); }, .fullWidth = true});
    edit->setObjectName(QStringLiteral("editProfileButton"));
    column->addWidget(edit);
    column->addStretch();
    return view;
}

// Needs a loaded profile: while the provider has no value, as during the first load, nothing opens
// and the result is null.
SchoolProfileEditDialog* SchoolProfileScreen::openEditDialog() {
    const AsyncValue<SchoolProfile> shown = scope_.container().read(schoolProfileProvider);
    if (!shown.hasValue()) return nullptr;
    ProviderContainer& container = scope_.container();
    auto* dialog = new SchoolProfileEditDialog(
        shown.value(),
        [&container](const SchoolProfileEdit& edit) -> FailureOr<void> {
            const std::shared_ptr<SettingsRepository> repository = container.read(settingsRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            auto stored = repository->updateSchoolProfile(edit);
            if (!stored) return stored.failure();
            return {};
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // With the screen as context, the connection ends with the screen, so the handler cannot run
    // on a destroyed one.
    connect(dialog, &QDialog::accepted, this, [this] {
        showSnackBar(*this, QStringLiteral("Profile updated successfully."));
        scope_.container().invalidate(schoolProfileProvider);
    });
    // The dialog deletes itself on closing; dialog_ is a QPointer and becomes null then instead of
    // dangling.
    dialog_ = dialog;
    dialog->open();
    return dialog;
}

} // namespace morvik
