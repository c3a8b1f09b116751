#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The six heuristic predictions of the decision-support snapshot as cards, under the advisory note; it shares
// the snapshot, and its loading, with the decision-support screen and keeps no state of its own.
class AiAnalyticsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit AiAnalyticsScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void render();

    ConsumerScope scope_;
    ContentSlot* body_;
};

} // namespace morvik
