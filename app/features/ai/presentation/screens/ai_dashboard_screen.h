#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;

// The hub of the assistant: three titled groups of tiles ("Core AI", "Quick generators",
// "Administration"), each tile a card that replaces the location with its screen's route. It reads no
// data; whether a destination admits the user is the route gate's decision.
class AiDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileWidth = 150;
    static constexpr int tileHeight = 110;

    explicit AiDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
