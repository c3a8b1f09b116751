#pragma once

#include "app/core/state/consumer_scope.h"
#include "morvik/platform/subscription.h"
#include "app/core/utils/json.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class ResponsiveTileGrid;
template <class T> class AsyncValue;

// The super administrator's console: the platform figures, the chips to the other console screens and
// an invitation while no school exists. Anyone else sees only a notice.
class SaasDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileHeight = 140;
    static constexpr int tileSpacing = 16;
    static constexpr int sectionGap = 28;
    static constexpr int chipSpacing = 12;
    static constexpr int chipIconSize = 18;

    explicit SaasDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The figure tiles while they show, else null.
    ResponsiveTileGrid* figureGrid() const;

private:
    void render();
    QWidget* buildConsole();
    QWidget* buildChips();
    void renderFigures(const AsyncValue<Json>& figures);

    ConsumerScope scope_;
    ContentSlot* body_;
    ContentSlot* figuresSlot_ = nullptr;
    ContentSlot* stateSlot_ = nullptr;
    Subscription figures_;
};

} // namespace morvik
