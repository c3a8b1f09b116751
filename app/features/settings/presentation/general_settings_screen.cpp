/*
 * Lists settings as clickable rows and lets the user change one value at a time. The provider's
 * state goes through showAsyncContent, which uses listView() for the rows; a click passes the
 * row's index to openEditDialog(), which looks the setting up again in the provider. After a value
 * is stored the provider is invalidated, so that the list is read afresh.
 */
#include "app/features/settings/presentation/general_settings_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/settings/presentation/settings_edit_dialogs.h"
#include "app/features/settings/presentation/settings_providers.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int settingsListMaxWidth = 600;

} // namespace

GeneralSettingsScreen::GeneralSettingsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("generalSettingsScreen"));
    ScreenScaffold::fill(*this)->column()->addWidget(slot_, 1);
    // One lambda serves both the first drawing and the later changes, so the two cannot differ.
    const auto show = [this](const AsyncValue<std::vector<AppSetting>>& settings) {
        showAsyncContent(
            *slot_, settings, [this](const std::vector<AppSetting>& shown) { return listView(shown); },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(settingsListProvider(category), show);
    // Draws the state the provider has now, without waiting for a change.
    show(container.read(settingsListProvider(category)));
}

QWidget* GeneralSettingsScreen::listView(const std::vector<AppSetting>& settings) {
    if (settings.empty()) return centredMessage(QStringLiteral("No settings available."));
    auto* view = new QWidget;
    view->setMaximumWidth(settingsListMaxWidth);
    auto* column = new QVBoxLayout(view);
    const AppThemeData& theme = ActiveTheme::data();
    for (int i = 0; i < static_cast<int>(settings.size()); ++i) {
        const AppSetting& setting = settings[static_cast<std::size_t>(i)];
        // The whole row is one flat button: the labels inside do not handle mouse presses
        // themselves, so a click on the text counts as a click on the row.
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("settingRow_") + setting.key);
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        auto* layout = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* key = new QLabel(setting.key);
        key->setStyleSheet(QStringLiteral("font-weight: 600;"));
        auto* value = new QLabel(setting.value);
        value->setObjectName(QStringLiteral("settingValue"));
        texts->addWidget(key);
        texts->addWidget(value);
        layout->addLayout(texts, 1);
        auto* icon = new QLabel;
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("edit"), 20, theme.colors.primary));
        layout->addWidget(icon);
        row->setMinimumHeight(row->sizeHint().height() + 16);
        // Captures the index, not the setting, so the rows must keep the provider's order.
        connect(row, &QPushButton::clicked, this, [this, i] { openEditDialog(i); });
        column->addWidget(row);
        column->addWidget(themedDivider());
    }
    column->addStretch();
    return view;
}

// Works on the list the provider holds at the time of the call, which is why the index is checked
// again: with 3 settings, rows 0 to 2 open a dialog, while -1 and 3 give null.
SettingValueDialog* GeneralSettingsScreen::openEditDialog(int row) {
    ProviderContainer& container = scope_.container();
    const AsyncValue<std::vector<AppSetting>> shown = container.read(settingsListProvider(category));
    if (!shown.hasValue() || row < 0 || row >= static_cast<int>(shown.value().size())) return nullptr;
    // A copy, because the dialog outlives this function and the list read here.
    const AppSetting setting = shown.value()[static_cast<std::size_t>(row)];
    // Shared by the two lambdas below: the first writes the value once it is stored, the second
    // reads it for the message. Key "currency" with "EUR" gives "currency updated to EUR".
    auto typed = std::make_shared<QString>();
    auto* dialog = new SettingValueDialog(
        setting,
        [&container, setting, typed](const QString& value) -> FailureOr<void> {
            // Read when the user saves, not when the dialog opens, so a database that is absent by
            // then comes back to the dialog as a failure. The container is held by reference and
            // must outlive the dialog.
            const std::shared_ptr<SettingsRepository> repository = container.read(settingsRepositoryProvider);
            if (!repository) return documentDatabaseUnavailable();
            auto stored = repository->updateSettingValue(setting, value);
            if (!stored) return stored.failure();
            *typed = value;
            return {};
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, key = setting.key, typed] {
        showSnackBar(*this, key + QStringLiteral(" updated to ") + *typed);
        scope_.container().invalidate(settingsListProvider);
    });
    // Returns at once while the dialog stays open, so the result arrives through accepted and the
    // caller gets a live dialog.
    dialog->open();
    return dialog;
}

} // namespace morvik
