#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The fee home: the dashboard figures of the default year and the tiles of the fee module.
class FeeDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FeeDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
