#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The communications hub: two headed groups of tiles, one per communications screen; a tap replaces the
// location with the tile's route. Every tile shows to whoever may open the hub; the router decides who
// may follow it.
class CommunicationDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit CommunicationDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
