#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The fee structures of the default year, each with its total.
class FeeStructureListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit FeeStructureListScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
