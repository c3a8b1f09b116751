#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class SettingValueDialog;
struct AppSetting;

// The settings of category "General": loading, "Error: <failure>", "No settings available." or one row
// per setting (key, value, edit icon) opening its edit dialog.
class GeneralSettingsScreen final : public QWidget {
    Q_OBJECT
public:
    static inline const QString category = QStringLiteral("General");

    explicit GeneralSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* content() const { return slot_; }
    // Opens the edit dialog of the shown setting at `row`; null when there is none.
    SettingValueDialog* openEditDialog(int row);

private:
    QWidget* listView(const std::vector<AppSetting>& settings);

    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
