#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The settings hub: the tiles of the settings pages and neighbouring consoles, then "Data Management"
// with the backup tile. Each tile replaces the location with its route.
class SettingsDashboardScreen final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
