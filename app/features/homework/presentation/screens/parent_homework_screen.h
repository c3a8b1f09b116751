#pragma once

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

// The homework of the signed-in parent's children: one child's page alone, or one tab per child.
class ParentHomeworkScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ParentHomeworkScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* contentSlot() const { return slot_; }

private:
    void showChildren();

    ConsumerScope scope_;
    ContentSlot* slot_;
};

} // namespace morvik
