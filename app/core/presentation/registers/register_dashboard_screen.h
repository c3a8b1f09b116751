#pragma once

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ProviderContainer;

// One tile of a register's entry page: its title and icon, and the location a tap goes to.
struct RegisterHubTile {
    QString title;
    QString icon; // a Material icon name
    QString location;
};

// The entry page of a register: its tiles (the active list, the new-record form and the archived list)
// in a row that wraps. A tile shows only to those the route gate lets into its location.
class RegisterDashboardScreen : public QWidget {
    Q_OBJECT

protected:
    RegisterDashboardScreen(ProviderContainer& container, const std::vector<RegisterHubTile>& tiles, QWidget* parent);
};

} // namespace morvik
